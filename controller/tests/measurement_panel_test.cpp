// A measurement loaded for an output: kept with the settings, drawn on the
// chart with the prediction that follows the EQ as it is edited, refused
// whole when it is not a measurement, and fitted to a target: applied as
// one step that can be undone, or not at all.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "controller_fixture.h"
#include "device/dsp_subcommands.h"
#include "dsp_math/eq_fit.h"

namespace {

class MeasurementPanelTest : public test_support::ControllerTest {
protected:
    // 84 dB with a 9 dB hump at 120 Hz and a 6 dB dip an octave wide at
    // 2 kHz, 48 points per octave.
    void ChooseMeasurement(const std::string& text = {}) {
        const std::filesystem::path path = mDir.path() / "woofer.txt";
        std::ofstream out(path);
        if (!text.empty()) {
            out << text;
        } else {
            out << "* measured at the driver's seat\n";
            for (double f = 15.0; f < 22000.0; f *= std::pow(2.0, 1.0 / 48.0)) {
                const double db = 84.0 +
                                  9.0 * std::exp(-std::pow(std::log2(f / 120.0) / 0.4, 2.0)) -
                                  6.0 * std::exp(-std::pow(std::log2(f / 2000.0) / 0.5, 2.0));
                out << f << "\t" << db << "\n";
            }
        }
        mUi.mChosenFile = path.string();
    }
    const controller::MeasurementLayers& Layers() { return mUi.mChart.mLayers; }
    controller::MeasurementPanel& Panel() { return mManager->Measurements(); }
    const model::Profile& Profile() { return mManager->WorkingProfile(); }
    std::string Section() {
        return controller::MeasurementSectionOf(mManager->Device().SelectedName());
    }

    // Where the chart's prediction stands above the measurement, and where
    // the output's bands as the amplifier plays them would put it.
    void ExpectPredictionIsMeasurementPlusBands() {
        const int c = Profile().currOutChannel;
        const model::EqBand* bands = Profile().eqArray(c);
        const std::vector<model::EqBand> held(bands, bands + Profile().bandCount(c));
        const controller::CurveRow& grid = Profile().curveFreq[c];
        std::vector<double> played(grid.size());
        dsp::bandsMagnitudeDb(held, std::vector<double>(grid.begin(), grid.end() - 2), played);
        for (size_t k = 0; k + 2 < grid.size(); k += 9) {
            if (grid[k] > 40.0 && grid[k] < 16000.0) {
                EXPECT_NEAR(Layers().predicted[k] - Layers().measured[k], played[k], 0.02)
                    << grid[k] << " Hz";
            }
        }
    }
};

TEST_F(MeasurementPanelTest, AMeasurementIsKeptAndItsPredictionFollowsTheEq) {
    ASSERT_TRUE(ConnectAndSync());
    ChooseMeasurement();
    Panel().LoadForCurrentOutput();
    EXPECT_TRUE(mUi.mMessages.empty());
    ASSERT_TRUE(Layers().measuredShown && Layers().predictedShown && Layers().targetShown);
    EXPECT_NEAR(Layers().levelDb, 84.4, 0.5);
    ExpectPredictionIsMeasurementPlusBands();

    // A band dragged on the chart moves the prediction with it.
    model::EqBand band = Profile().eqArray(0)[2];
    band.eqGain = -7.5f;
    mManager->Eq().ApplyBand(0, 2, band, true);
    ExpectPredictionIsMeasurementPlusBands();

    // Kept beside the settings: a program started again finds it.
    const auto kept = controller::MeasurementStore(Section()).Read(0);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->fileName, "woofer.txt");
    EXPECT_EQ(kept->crossoverWhenLoaded, Profile().channels[0].crossover);

    Panel().ToggleLayer(controller::MeasurementLayer::Target);
    EXPECT_FALSE(Layers().targetShown);
    Panel().ForgetForCurrentOutput();
    EXPECT_FALSE(Layers().Any());
    EXPECT_FALSE(controller::MeasurementStore(Section()).Read(0));
}

TEST_F(MeasurementPanelTest, AFileThatIsNoMeasurementIsRefusedWithItsLine) {
    ASSERT_TRUE(ConnectAndSync());
    ChooseMeasurement();
    Panel().LoadForCurrentOutput();
    const controller::MeasurementLayers before = Layers();
    ChooseMeasurement("20 80.0\n25 81.0\n31.5 loud\n");
    Panel().LoadForCurrentOutput();
    ASSERT_EQ(mUi.mMessages.size(), 1u);
    EXPECT_EQ(mUi.mMessages[0].rfind("${tips}|${measurement_bad_line}\n", 0), 0u)
        << mUi.mMessages[0];
    EXPECT_EQ(Layers().measured, before.measured);  // the earlier one stays
}

TEST_F(MeasurementPanelTest, AFitIsAppliedAsOneStepOrNotAtAll) {
    ASSERT_TRUE(ConnectAndSync());
    ChooseMeasurement();
    Panel().LoadForCurrentOutput();
    const model::Profile before = Profile();
    ASSERT_TRUE(WaitQueueIdle());
    mDemo.amplifier->ClearReceived();

    Panel().FitCurrentOutput();  // "Apply nothing"
    ASSERT_EQ(mUi.mFitSummaries.size(), 1u);
    const controller::EqFitSummary& offered = mUi.mFitSummaries[0];
    EXPECT_EQ(offered.measurementFile, "woofer.txt");
    EXPECT_GT(offered.result.rmsBeforeDb, 2.5);
    EXPECT_LT(offered.result.rmsAfterDb, 1.0);
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_TRUE(SetsOf(device::DSP_EQ_CH).empty());
    EXPECT_EQ(Profile().eqBands, before.eqBands);

    // Fitted again over another range inside the window, then applied.
    mUi.mRefitWith = controller::EqFitSettings{60.0, 8000.0, 3.0};
    mUi.mApplyFit = true;
    Panel().FitCurrentOutput();
    ASSERT_EQ(mUi.mFitSummaries.size(), 2u);
    const dsp::EqFitResult& applied = mUi.mFitSummaries[1].result;
    EXPECT_EQ(applied.fromHz, 60.0);
    EXPECT_EQ(applied.toHz, 8000.0);
    ASSERT_TRUE(WaitQueueIdle());
    for (size_t b = 0; b < applied.bands.size(); ++b) {
        EXPECT_EQ(Profile().eqArray(0)[b], applied.bands[b]) << b;
        EXPECT_LE(applied.bands[b].eqGain, 3.0f) << b;
        EXPECT_EQ(Amp().channels[0].eq[b].frequency, applied.bands[b].freq) << b;
    }
    EXPECT_FALSE(SetsOf(device::DSP_EQ_CH).empty());

    mManager->Tuning().Undo();  // the whole fit at once
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Profile().eqBands, before.eqBands);
    for (int b = 0; b < before.bandCount(0); ++b) {
        EXPECT_EQ(Amp().channels[0].eq[b].frequency, before.eqArray(0)[b].freq) << b;
    }
}

}  // namespace
