// A filter file the bands cannot take one to one, approximated as a whole:
// the file's boost is met at its height, the level where the file is flat
// stays, and the result comes closer to the file than the one-to-one import.
#include "dsp_math/filter_approximation.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/filter_file.h"

namespace dsp {
namespace {

TEST(FilterApproximation, ShelvesAreMetAtTheirHeightAndTheLevelBetweenStays) {
    const auto read = model::ParseFilterText(
        "Filter 1: ON LSC Fc 80 Hz Gain 9.0 dB Q 0.71\n"
        "Filter 2: ON HSC Fc 8000 Hz Gain -4.0 dB Q 0.71\n");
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
}

}  // namespace
}  // namespace dsp
