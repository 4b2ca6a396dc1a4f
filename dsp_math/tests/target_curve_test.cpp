// Target responses: the house curves' shapes, a target file read at other
// frequencies, and the target moved to the measurement's level.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp_math/target_curve.h"

namespace dsp {
namespace {

TEST(TargetCurve, HouseCurvesRiseInTheBassAndFallGentlyInTheTreble) {
    const std::vector<double> hz = {20.0, 100.0, 1000.0, 2000.0, 16000.0};
    EXPECT_EQ(houseCurveDb(HouseCurve::Flat, hz), std::vector<double>(hz.size(), 0.0));
    for (HouseCurve curve : {HouseCurve::CarMild, HouseCurve::CarStrong}) {
        const HouseCurveShape shape = houseCurveShape(curve);
        const std::vector<double> db = houseCurveDb(curve, hz);
        EXPECT_GT(db[0], 0.9 * shape.bassRiseDb);
        EXPECT_GT(db[0], db[1]);
        EXPECT_NEAR(db[2], 0.0, 0.1 * shape.bassRiseDb);
        EXPECT_NEAR(db[3] - db[2], -shape.trebleFallDbPerOctave, 0.1);  // the bass tail too
        EXPECT_NEAR(db[4], -4.0 * shape.trebleFallDbPerOctave, 0.01);
    }
}

TEST(TargetCurve, AResponseIsReadAtOtherFrequenciesAlongLogFrequency) {
    const std::vector<double> fileHz = {100.0, 400.0, 1600.0};
    const std::vector<double> fileDb = {0.0, 6.0, 6.0};
    const std::vector<double> hz = {50.0, 100.0, 200.0, 800.0, 3200.0};
    const std::vector<double> db = responseAt(fileHz, fileDb, hz);
    EXPECT_DOUBLE_EQ(db[0], 0.0);  // below the file: its first value
    EXPECT_DOUBLE_EQ(db[1], 0.0);
    EXPECT_NEAR(db[2], 3.0, 1e-12);  // halfway in octaves
    EXPECT_NEAR(db[3], 6.0, 1e-12);
    EXPECT_DOUBLE_EQ(db[4], 6.0);  // above the file: its last value
}

// Shapes are compared, not levels: a measurement that is the target 7 dB
// louder inside the range (whatever it does outside) moves the target 7 dB.
TEST(TargetCurve, TheTargetMovesToTheMeasurementsLevelOverTheRange) {
    const std::vector<double> hz = {20.0, 40.0, 1000.0, 16000.0, 20000.0};
    const std::vector<double> target = houseCurveDb(HouseCurve::CarMild, hz);
    std::vector<double> measured(hz.size());
    for (size_t i = 0; i < hz.size(); ++i) {
        measured[i] = target[i] + 7.0;
    }
    measured[0] = -40.0;  // below the range
    measured[4] = 99.0;   // above it
    EXPECT_NEAR(targetOffsetDb(hz, measured, target, 40.0, 16000.0), 7.0, 1e-12);
    EXPECT_EQ(targetOffsetDb(hz, measured, target, 30000.0, 40000.0), 0.0);
}

}  // namespace
}  // namespace dsp
