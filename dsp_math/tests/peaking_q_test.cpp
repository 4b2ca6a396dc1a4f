// A file's peaking filter and the amplifier's band of the converted Q play
// one response: the textbook filter and the band are written out in the
// test (textbook_reference.h), not taken from the conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "dsp_math/peaking_q.h"
#include "dsp_math/tests/textbook_reference.h"

namespace {

using dsp_test::Textbook;

TEST(PeakingQ, TheBandOfTheConvertedQPlaysTheTextbookFilterAndBack) {
    int compared = 0;
    for (double hz : {20.0, 63.0, 1000.0, 6300.0, 16000.0, 20000.0}) {
        for (double gain : {-18.0, -7.5, -0.1, 0.0, 3.0, 12.0}) {
            for (double q : {0.3, 0.71, 1.41, 4.0, 8.0}) {
                SCOPED_TRACE(testing::Message() << hz << " Hz " << gain << " dB Q " << q);
                const double bandQ = dsp::bandQOfTextbookPeaking(hz, gain, q);
                ASSERT_TRUE(std::isfinite(bandQ));
                for (double f = 10.0; f < 24000.0; f *= 1.19) {
                    EXPECT_NEAR(dsp_test::playedDb({{hz, gain, bandQ}}, f),
                                dsp_test::textbookDb({{Textbook::Peaking, hz, gain, q}}, f), 1e-6);
                    ++compared;
                }
                EXPECT_NEAR(dsp::textbookQOfBandPeaking(hz, gain, bandQ), q, 1e-9 * q);
            }
        }
    }
    EXPECT_GT(compared, 1000);
    // The textbook band of the same Q is narrower: the band needs a higher Q.
    EXPECT_GT(dsp::bandQOfTextbookPeaking(1000.0, -12.0, 1.41), 1.9 * 1.41);
    for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        EXPECT_TRUE(std::isnan(dsp::bandQOfTextbookPeaking(1000.0, 3.0, bad))) << bad;
        EXPECT_TRUE(std::isnan(dsp::textbookQOfBandPeaking(bad, 3.0, 1.0))) << bad;
    }
    EXPECT_TRUE(std::isnan(dsp::bandQOfTextbookPeaking(24000.0, 3.0, 1.0))) << "at half the rate";
}

}  // namespace
