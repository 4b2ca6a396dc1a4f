// A measurement loaded for an output: kept with the settings, drawn on the
// chart with the prediction that follows the EQ as it is edited, refused
// whole when it is not a measurement, and fitted to a target: applied as
// one step that can be undone, or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "controller_fixture.h"
#include "device/dsp_subcommands.h"
#include "dsp_math/eq_fit.h"
#include "testkit/build_paths.h"
#include "testkit/environment.h"
#include "virtual_device/state_file.h"

namespace {

// The loading question's answers.
constexpr int kMeasuredThroughEq = 1;
constexpr int kMeasuredWithEqFlat = 2;

// A measurement written as a program exports it: a point a line, the level
// with three decimals.
std::string PointsText(double fromHz, double toHz, int perOctave,
                       const std::function<double(double)>& db) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(3) << "* Freq(Hz)\tSPL(dB)\n";
    for (int k = 0; fromHz * std::exp2(static_cast<double>(k) / perOctave) <= toHz; ++k) {
        const double f = fromHz * std::exp2(static_cast<double>(k) / perOctave);
        out << f << "\t" << db(f) << "\n";
    }
    return out.str();
}

// A subwoofer measured through an 80 Hz low-pass of 24 dB/oct: 90 dB in its
// pass band, down to the microphone's noise at 30 dB.
double SubwooferThrough80HzLowPassDb(double hz) {
    return std::max(30.0, 90.0 - 10.0 * std::log10(1.0 + std::pow(hz / 80.0, 8.0)));
}

// The level a file holds at a frequency, as written there.
double Written(const std::function<double(double)>& db, double hz) {
    return std::round(db(hz) * 1000.0) / 1000.0;
}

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
    // Loads the file chosen onto the current output, whose EQ plays in the
    // demo tune: answered as measured with the EQ flat.
    void Load() {
        mUi.mChoices = {kMeasuredWithEqFlat};
        Panel().LoadForCurrentOutput();
    }
    const controller::MeasurementLayers& Layers() { return mUi.mChart.mLayers; }
    controller::MeasurementPanel& Panel() { return mManager->Measurements(); }
    const model::Profile& Profile() { return mManager->WorkingProfile(); }
    std::string Section() {
        return controller::MeasurementSectionOf(mManager->Device().SelectedName());
    }
    // What the chart is given of the measurement at a frequency the file
    // has (written to the millihertz), on the file's own level scale.
    double MeasuredAt(double hz) {
        const std::vector<double>& shown = Layers().hz;
        const auto at = std::lower_bound(shown.begin(), shown.end(), hz * (1.0 - 1e-4));
        const bool given = at != shown.end() && std::abs(*at / hz - 1.0) < 1e-4;
        EXPECT_TRUE(given) << hz << " Hz not given";
        return given ? Layers().measured[static_cast<size_t>(at - shown.begin())] + Layers().levelDb
                     : NAN;
    }
    // The output's low-pass at 80 Hz, 24 dB/oct, as the page sets it.
    void SetLowPassTo80Hz() {
        for (int i = 0; i <= 8; ++i) {
            mPage.Get("lp_slop").AddItem(std::to_string(i * 6) + " dB/oct", std::to_string(i));
        }
        mPage.Get("lp_slop").SelectItem(4, false);
        mManager->Eq().SetCrossoverSlope(false);
        SetLowPassTo(80);
    }
    void SetLowPassTo(int hz) {
        mPage.Get("lp_freq").SetText(std::to_string(hz));
        mManager->Eq().SetCrossoverFreqEdit(false);
        ASSERT_EQ(Profile().channels[0].crossover.lp.fs, hz);
    }

    // Where the chart's prediction stands above the measurement, and where
    // the output's bands as the amplifier plays them would put it, at every
    // point the chart is given.
    void ExpectPredictionIsMeasurementPlusBands() {
        const int c = Profile().currOutChannel;
        const model::EqBand* bands = Profile().eqArray(c);
        const std::vector<model::EqBand> held(bands, bands + Profile().bandCount(c));
        ASSERT_FALSE(Layers().hz.empty());
        std::vector<double> played(Layers().hz.size());
        dsp::bandsMagnitudeDb(held, Layers().hz, played);
        for (size_t k = 0; k < Layers().hz.size(); ++k) {
            EXPECT_NEAR(Layers().predicted[k] - Layers().measured[k], played[k], 0.02)
                << Layers().hz[k] << " Hz";
        }
    }
};

TEST_F(MeasurementPanelTest, AMeasurementIsKeptAndItsPredictionFollowsTheEq) {
    ASSERT_TRUE(ConnectAndSync());
    ChooseMeasurement();
    Load();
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
    Load();
    const controller::MeasurementLayers before = Layers();
    ChooseMeasurement("20 80.0\n25 81.0\n31.5 loud\n");
    Load();
    ASSERT_EQ(mUi.mMessages.size(), 1u);
    EXPECT_EQ(mUi.mMessages[0].rfind("${tips}|${measurement_bad_line}\n", 0), 0u)
        << mUi.mMessages[0];
    EXPECT_EQ(Layers().measured, before.measured);  // the earlier one stays
}

TEST_F(MeasurementPanelTest, AFitIsAppliedAsOneStepOrNotAtAll) {
    ASSERT_TRUE(ConnectAndSync());
    ChooseMeasurement();
    Load();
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

// A subwoofer measured through its 80 Hz low-pass: its pass band is the
// chart's 0 dB line, not a mean that the roll-off drags 50 dB down; the
// prediction with that crossover unchanged is the measurement plus the EQ
// at every point, up to where the microphone heard only noise; a file that
// ends at 500 Hz is drawn up to 500 Hz.
TEST_F(MeasurementPanelTest, ASubwoofersMeasurementIsLevelledOnItsPassBandAndDrawnWhereItHasData) {
    ASSERT_TRUE(ConnectAndSync());
    SetLowPassTo80Hz();
    ChooseMeasurement(PointsText(10.0, 20000.0, 48, SubwooferThrough80HzLowPassDb));
    Load();
    ASSERT_TRUE(Layers().measuredShown && Layers().predictedShown);
    EXPECT_NEAR(Layers().levelDb, 89.3, 0.3);
    for (size_t k = 0; k < Layers().hz.size(); ++k) {
        if (Layers().hz[k] >= 40.0 && Layers().hz[k] <= 60.0) {
            EXPECT_NEAR(Layers().measured[k], 0.0, 1.0) << Layers().hz[k] << " Hz";
        }
    }
    ExpectPredictionIsMeasurementPlusBands();

    ChooseMeasurement(PointsText(500.0 / 16.0, 500.0, 24, SubwooferThrough80HzLowPassDb));
    Load();
    ASSERT_FALSE(Layers().hz.empty());
    EXPECT_NEAR(Layers().hz.front(), 31.25, 1e-3);
    EXPECT_NEAR(Layers().hz.back(), 500.0, 1e-3);
    EXPECT_NEAR(MeasuredAt(500.0), Written(SubwooferThrough80HzLowPassDb, 500.0), 1e-3);
}

// One fit whichever way it is asked for: the fit window's Apply and
// `tq-dsp eq fit --apply`, given the same measurement of an output that
// plays below 1 kHz, leave the amplifier holding the same bands.
TEST_F(MeasurementPanelTest, TheToolAndTheWindowGiveTheAmplifierTheSameFit) {
    ASSERT_TRUE(ConnectAndSync());
    SetLowPassTo80Hz();
    SetLowPassTo(1000);
    ChooseMeasurement();
    Load();
    ASSERT_TRUE(WaitQueueIdle());
    const std::filesystem::path state = mDir.path() / "amp.json";
    ASSERT_TRUE(virtual_device::SaveAmplifierState(state, *mDemo.protocol));

    mUi.mApplyFit = true;
    Panel().FitCurrentOutput();
    ASSERT_TRUE(WaitQueueIdle());
    ASSERT_EQ(mUi.mFitSummaries.size(), 1u);
    EXPECT_EQ(mUi.mFitSummaries[0].result.toHz, 1000.0);

    // The tool runs against the amplifier as it was before the window's fit.
    testkit::SetEnv("XDG_RUNTIME_DIR", mDir.path().string());
    const std::string command = testkit::BuildPath("TOOL") + " --virtual-device=" + state.string() +
                                " eq fit 1 " + mUi.mChosenFile + " --mode " +
                                (Profile().peqMode ? "peq" : "geq") + " --apply > " +
                                (mDir.path() / "tool.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    virtual_device::AmplifierProtocol byTool;
    virtual_device::ScriptedFaults faults;
    bool found = false;
    std::string error;
    ASSERT_TRUE(virtual_device::LoadAmplifierState(state, byTool, found, faults, error)) << error;
    const virtual_device::AmplifierState window = Amp();
    const virtual_device::AmplifierState tool = byTool.State(0);
    int gains = 0;
    for (int b = 0; b < Profile().bandCount(0); ++b) {
        EXPECT_EQ(tool.channels[0].eq[b], window.channels[0].eq[b]) << "band " << b + 1;
        gains += (window.channels[0].eq[b].gainByte & 0x1F) != 18 ? 1 : 0;
    }
    EXPECT_GT(gains, 0);
}

// A subwoofer measured through its 80 Hz low-pass, whose low-pass is then
// opened to 2 kHz: above 80 Hz the file holds the microphone's noise, 60 dB
// under the pass band. Neither the chart's prediction nor the fit's "now"
// lifts that noise into a peak above the pass band.
TEST_F(MeasurementPanelTest, NoiseWhereTheOldCrossoverSilencedTheSpeakerIsNoPeak) {
    ASSERT_TRUE(ConnectAndSync());
    SetLowPassTo80Hz();
    ChooseMeasurement(PointsText(10.0, 20000.0, 48, SubwooferThrough80HzLowPassDb));
    Load();
    SetLowPassTo(2000);
    ASSERT_FALSE(Layers().predicted.empty());
    const double passBand = *std::max_element(Layers().measured.begin(), Layers().measured.end());
    EXPECT_LT(*std::max_element(Layers().predicted.begin(), Layers().predicted.end()),
              passBand + 12.0);

    Panel().FitCurrentOutput();  // "Apply nothing"
    ASSERT_EQ(mUi.mFitSummaries.size(), 1u);
    const std::vector<double>& now = mUi.mFitSummaries[0].result.nowDb;
    ASSERT_FALSE(now.empty());
    EXPECT_LT(*std::max_element(now.begin(), now.end()), 90.0 + 12.0);
}

// With smoothing "None" the chart is given the file's own values at the
// file's own frequencies: a null a fifth of an octave wide keeps its
// -12.8 dB.
TEST_F(MeasurementPanelTest, WithoutSmoothingTheChartIsGivenWhatTheFileHolds) {
    ASSERT_TRUE(ConnectAndSync());
    const auto nulled = [](double f) {
        return 85.0 - 12.8 * std::exp(-std::pow(std::log2(f / 450.0) / 0.06, 2.0));
    };
    ChooseMeasurement(PointsText(450.0 / 16.0, 450.0 * 32.0, 96, nulled));
    Load();
    Panel().ChooseSmoothing(0);
    ASSERT_EQ(Layers().hz.size(), 96u * 9 + 1) << "every point of the file";
    EXPECT_NEAR(MeasuredAt(450.0), 72.2, 1e-3);
    for (int k = -96 * 4; k <= 96 * 5; k += 5) {
        const double hz = 450.0 * std::exp2(k / 96.0);
        EXPECT_NEAR(MeasuredAt(hz), Written(nulled, hz), 1e-3) << hz << " Hz";
    }
}

// Loading onto an output whose EQ plays asks whether the file was measured
// through that EQ: if so the prediction takes it out again (the same EQ
// now: the prediction is the measurement), if not the prediction adds it.
// Cancelled, nothing is loaded. The legend's tooltip says which.
TEST_F(MeasurementPanelTest, LoadingOntoAnOutputWithEqAsksWhetherTheFileWasMeasuredThroughIt) {
    ASSERT_TRUE(ConnectAndSync());
    ASSERT_FALSE(Profile().channels[0].bypass);
    ChooseMeasurement();
    mUi.mChoices = {kMeasuredThroughEq};
    Panel().LoadForCurrentOutput();
    ASSERT_EQ(mUi.mAsked.size(), 1u);
    EXPECT_EQ(mUi.mAsked[0],
              "${tips}|${measurement_eq_question}|${measurement_eq_through}|"
              "${measurement_eq_flat}");
    ASSERT_FALSE(Layers().hz.empty());
    for (size_t k = 0; k < Layers().hz.size(); ++k) {
        EXPECT_NEAR(Layers().predicted[k], Layers().measured[k], 0.01) << Layers().hz[k];
    }
    EXPECT_EQ(Layers().assumption, "${measurement_assumes_this_eq}");
    EXPECT_EQ(Layers().fileName, "woofer.txt");
    const auto kept = controller::MeasurementStore(Section()).Read(0);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->eqWhenLoaded.size(), 3u) << "the demo tune's three bands";

    // A band changed since: only the change shows in the prediction.
    model::EqBand band = Profile().eqArray(0)[13];
    const float loaded = band.eqGain;
    band.eqGain = loaded + 6.0f;
    mManager->Eq().ApplyBand(0, 13, band, true);
    std::vector<double> change(Layers().hz.size());
    dsp::bandsMagnitudeDb(std::vector<model::EqBand>{band}, Layers().hz, change);
    band.eqGain = loaded;
    std::vector<double> before(Layers().hz.size());
    dsp::bandsMagnitudeDb(std::vector<model::EqBand>{band}, Layers().hz, before);
    for (size_t k = 0; k < Layers().hz.size(); k += 7) {
        EXPECT_NEAR(Layers().predicted[k] - Layers().measured[k], change[k] - before[k], 0.02)
            << Layers().hz[k];
    }

    Load();  // measured with the EQ flat
    EXPECT_EQ(Layers().assumption, "${measurement_assumes_flat_eq}");
    ExpectPredictionIsMeasurementPlusBands();
    EXPECT_TRUE(controller::MeasurementStore(Section()).Read(0)->eqWhenLoaded.empty());

    const controller::MeasurementLayers shown = Layers();
    ChooseMeasurement(PointsText(20.0, 20000.0, 24, [](double) { return 80.0; }));
    mUi.mChoices.clear();  // the question cancelled: the earlier file stays
    Panel().LoadForCurrentOutput();
    EXPECT_EQ(Layers().measured, shown.measured);
    EXPECT_EQ(controller::MeasurementStore(Section()).Read(0)->measurement.hz.size(),
              shown.hz.size());
}

// What a program started again finds of a kept measurement is what was kept:
// the phase of every point, the delay to the hundredth of a millisecond, the
// polarity, and a file name whose line break cannot end the header early.
TEST_F(MeasurementPanelTest, AKeptMeasurementReadsBackAsItWasKept) {
    controller::OutputMeasurement kept;
    kept.measurement = {{100.0, 1000.0, 10000.0}, {80.5, 84.25, 79.0}, {-12.5, 45.25, 170.0}};
    kept.fileName = "seat\nleft.txt";
    kept.crossoverWhenLoaded.hp = {80, 2, 4, 0};
    kept.delayMsWhenLoaded = 1.27f;
    kept.phaseWhenLoaded = 1;
    const controller::MeasurementStore store(Section());
    ASSERT_TRUE(store.Keep(3, kept));

    const auto read = store.Read(3);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->measurement.phaseDeg, kept.measurement.phaseDeg);
    EXPECT_EQ(read->measurement.db, kept.measurement.db);
    EXPECT_NEAR(read->delayMsWhenLoaded, 1.27f, 1e-4);
    EXPECT_EQ(read->phaseWhenLoaded, 1);
    EXPECT_EQ(read->fileName, "seat left.txt");
    EXPECT_EQ(read->crossoverWhenLoaded, kept.crossoverWhenLoaded);
}

}  // namespace
