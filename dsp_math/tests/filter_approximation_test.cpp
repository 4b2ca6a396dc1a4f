// A filter file the bands cannot take one to one, approximated as a whole:
// the file's boost is met at its height, the level where the file is flat
// stays, and the result comes closer to the file than the one-to-one import.
#include "dsp_math/filter_approximation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/filter_file.h"

namespace dsp {
namespace {

TEST(FilterApproximation, ShelvesAreMetAtTheirHeightAndTheLevelBetweenStays) {
    const auto read = model::ParseFilterText(
        "Filter 1: ON LSC Fc 80 Hz Gain 9.0 dB Q 0.71\n"
        "Filter 2: ON HSC Fc 8000 Hz Gain -4.0 dB Q 0.71\n"
        "Filter 3: OFF PK Fc 300 Hz Gain 5.0 dB Q 2.00\n");
    ASSERT_EQ(read.error, model::FilterFileError::None);
    const FilterImport oneToOne = importFilters(read.list, 21);
    const auto approximated = approximateFilters(read.list, oneToOne, 21);
    ASSERT_TRUE(approximated.has_value());
    EXPECT_LT(approximated->remainingDb, oneToOne.remainingDb);
    const std::vector<double> hz = {25.0, 1000.0, 18000.0};
    std::vector<double> played(hz.size());
    playedMagnitudeDb(approximated->fit.bands, hz, played);
    EXPECT_NEAR(played[0], 8.8, 0.75) << "the low shelf's boost, beyond the fit's usual lift";
    EXPECT_NEAR(played[1], 0.0, 0.3) << "where the file is flat the level stays";
    EXPECT_NEAR(played[2], -4.1, 0.75) << "the high shelf's cut";
    // The shelves are no longer refused; the switched-off filter still is.
    ASSERT_EQ(approximated->fit.refusals.size(), 1u);
    EXPECT_EQ(approximated->fit.refusals[0].reason, model::FitRefusalReason::Off);
    // Only the bands the fit needed are written: the output's others stay.
    EXPECT_LT(approximated->fit.bands.size(), 21u);
    for (const model::EqBand& band : approximated->fit.bands) {
        EXPECT_NE(band.eqGain, 0.0f) << band.freq << " Hz";
    }
}

// A file the bands take almost wholly one to one is not offered an
// approximation that comes less close to it.
TEST(FilterApproximation, IsNotOfferedWhenTheOneToOneImportComesCloser) {
    std::string text;
    for (int i = 0; i < 12; ++i) {
        text += "Filter " + std::to_string(i + 1) + ": ON PK Fc " +
                std::to_string(static_cast<int>(50.0 * std::exp2(i / 2.0))) + " Hz Gain " +
                (i % 2 == 0 ? "-9.0" : "6.0") + " dB Q 5.00\n";
    }
    text += "Filter 13: ON HSC Fc 12000 Hz Gain 0.2 dB Q 0.71\n";
    const auto read = model::ParseFilterText(text);
    ASSERT_EQ(read.error, model::FilterFileError::None);
    const FilterImport oneToOne = importFilters(read.list, 21);
    ASSERT_EQ(oneToOne.fit.refusals.size(), 1u) << "the shelf";
    const auto approximated = approximateFilters(read.list, oneToOne, 21);
    EXPECT_FALSE(approximated.has_value())
        << "one to one leaves " << oneToOne.remainingDb << " dB, the approximation "
        << (approximated ? approximated->remainingDb : 0.0) << " dB";
}

}  // namespace
}  // namespace dsp
