// Fractional-octave smoothing of a measured response.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dsp_math/fractional_octave.h"

namespace dsp {
namespace {

// 20 Hz to 20 kHz at 48 points per octave, as a measurement export has it.
std::vector<double> Grid() {
    std::vector<double> hz;
    for (double f = 20.0; f <= 20000.0; f *= std::exp2(1.0 / 48.0)) {
        hz.push_back(f);
    }
    return hz;
}

std::vector<double> Smoothed(const std::vector<double>& hz, const std::vector<double>& db,
                             int fraction) {
    std::vector<double> out(hz.size(), -999.0);
    smoothFractionalOctave(hz, db, fraction, out);
    return out;
}

size_t At(const std::vector<double>& hz, double f) {
    return static_cast<size_t>(std::lower_bound(hz.begin(), hz.end(), f) - hz.begin());
}

TEST(FractionalOctave, AFlatResponseStaysFlatAtEverySmoothing) {
    const std::vector<double> hz = Grid();
    const std::vector<double> db(hz.size(), 82.0);
    for (int fraction : kOctaveFractions) {
        for (double value : Smoothed(hz, db, fraction)) {
            ASSERT_NEAR(value, 82.0, 1e-9) << fraction;
        }
    }
}

// A reflection's notch one point wide: kept as measured without smoothing,
// shallower with each wider smoothing, and almost gone at a third of an
// octave; a broad shelf two octaves away is untouched.
TEST(FractionalOctave, ANarrowNotchFadesAndABroadShelfStays) {
    const std::vector<double> hz = Grid();
    std::vector<double> db(hz.size(), 0.0);
    const size_t notch = At(hz, 1000.0);
    db[notch] = -30.0;
    for (size_t k = At(hz, 8000.0); k < hz.size(); ++k) {
        db[k] = 6.0;
    }
    EXPECT_DOUBLE_EQ(Smoothed(hz, db, 0)[notch], -30.0);
    double previous = -30.0;
    for (int fraction : {24, 12, 6, 3}) {
        const std::vector<double> out = Smoothed(hz, db, fraction);
        EXPECT_GT(out[notch], previous) << fraction;
        previous = out[notch];
        EXPECT_NEAR(out[At(hz, 2000.0)], 0.0, 1e-9) << fraction;
        EXPECT_NEAR(out[At(hz, 16000.0)], 6.0, 1e-9) << fraction;
    }
    EXPECT_GT(previous, -0.5) << "a third of an octave all but fills a one-point notch";
    // The points of a window: a third of an octave is 16 points at 48 per
    // octave, and the notch is one of 17 around it.
    EXPECT_NEAR(previous, 10.0 * std::log10((16.0 + 1e-3) / 17.0), 1e-6);
}

// A slope of 6 dB per octave exported with its frequencies rounded to six
// significant digits: every window holds as many points as the exact grid
// would, so the smoothed curve runs parallel to the slope, without steps.
TEST(FractionalOctave, FrequenciesRoundedByTheExportKeepTheirWindows) {
    std::vector<double> hz;
    std::vector<double> db;
    for (double f : Grid()) {
        char written[32];
        std::snprintf(written, sizeof written, "%g", f);
        hz.push_back(std::stod(written));
        db.push_back(-6.0 * std::log2(f / 20.0));
    }
    for (int fraction : {24, 12, 6}) {
        const std::vector<double> out = Smoothed(hz, db, fraction);
        const size_t edge = static_cast<size_t>(48 / fraction);  // a half window from each end
        double low = 1e9;
        double high = -1e9;
        for (size_t k = edge; k + edge < hz.size(); ++k) {
            low = std::min(low, out[k] - db[k]);
            high = std::max(high, out[k] - db[k]);
        }
        EXPECT_LT(high - low, 0.01) << fraction;
    }
}

TEST(FractionalOctave, WritesNothingIntoAnOutputOfAnotherLength) {
    const std::vector<double> hz = {100.0, 200.0, 400.0};
    const std::vector<double> db = {1.0, 2.0, 3.0};
    std::vector<double> out(2, -999.0);
    smoothFractionalOctave(hz, db, 3, out);
    EXPECT_EQ(out, (std::vector<double>{-999.0, -999.0}));
}

}  // namespace
}  // namespace dsp
