// A measurement loaded and fitted through the running main window: the
// measurement menu with the file the test picks, the fit window with its
// range changed and fitted again, then applied, down to the bands the
// virtual amplifier holds; the undo button takes the whole fit back.
#include <gtest/gtest.h>

#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "device/dsp_subcommands.h"
#include "dialog_driving.h"
#include "main_window_fixture.h"
#include "measurement_files.h"
#include "testkit/temp_dir.h"
#include "toolkit/popup_menu.h"
#include "ui/controls/ui_equalizer.h"

namespace ui {
namespace {

using testing::MainWindowTest;
using namespace testing::dialog;

class EqFitWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        StartActive();
        const std::string file = testing::WriteWooferMeasurement(mDir.path());
        mWindow->SetFileChooser([file](const controller::FileDialogRequest&) { return file; });
    }
    static void Type(toolkit::Window& window, const char* edit, const char* text) {
        auto* line = qobject_cast<QLineEdit*>(Widget(window, edit));
        ASSERT_NE(line, nullptr) << edit;
        line->setText(QString::fromLatin1(text));
    }
    static std::vector<std::string> Rows(toolkit::Window& window) {
        std::vector<std::string> rows;
        auto* list = qobject_cast<QListWidget*>(Widget(window, "fit_list"));
        for (int i = 0; list != nullptr && i < list->count(); ++i) {
            rows.push_back(list->item(i)->text().toStdString());
        }
        return rows;
    }
    const model::Profile& Profile() { return mWindow->Manager().WorkingProfile(); }
    static double AmpGain(const virtual_device::EqBandState& band) {
        return ((band.gainByte & 0x1F) * 10 + band.gainTenths) / 10.0 - 18.0;
    }

    testkit::TempDir mDir;
};

TEST_F(EqFitWindowTest, TheFitShownIsWhatTheAmplifierGetsAndOneUndoTakesItBack) {
    {
        testing::BoxAnswerer boxes(mWindow.get());
        boxes.Expect(0, {"check_box_1", "confirm_btn"});  // measured with CH1's EQ flat
        ChooseFromMenu("btn_measurement", "measure_item_load");
        ASSERT_TRUE(boxes.Answered(1));
    }
    auto* chart = dynamic_cast<UIEqualizer*>(mWindow->Chart());
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(chart->Layers().predictedShown);
    const model::Profile before = Profile();
    Idle();
    mDemo.amplifier->ClearReceived();

    // "Apply nothing": nothing is sent.
    EXPECT_TRUE(testing::InModalWindow(
        "msgwnd", [&] { ChooseFromMenu("btn_measurement", "measure_item_fit"); },
        [&](toolkit::Window& window) {
            EXPECT_EQ(Text(window, "fit_source"),
                      "Output CH1 · measurement woofer.txt · target Flat");
            Click(window, "cancel_btn");
        }));
    Idle();
    EXPECT_EQ(SetsOf(device::DSP_EQ_CH), 0u);
    EXPECT_EQ(Profile().eqBands, before.eqBands);

    // A range that is no range is refused in place; a good one fits again.
    std::vector<std::string> applied;
    EXPECT_TRUE(testing::InModalWindow(
        "msgwnd", [&] { ChooseFromMenu("btn_measurement", "measure_item_fit"); },
        [&](toolkit::Window& window) {
            const std::string first = Text(window, "fit_rms");
            EXPECT_EQ(first.rfind("RMS error 40–16000 Hz: ", 0), 0u) << first;
            Type(window, "fit_from", "900");
            Type(window, "fit_to", "300");
            EXPECT_TRUE(testing::InModalWindow(
                "msgwnd", [&] { Click(window, "fit_again_btn"); },
                [](toolkit::Window& box) { box.Close(1); }));
            EXPECT_EQ(Text(window, "fit_rms"), first);
            Type(window, "fit_from", "60");
            Type(window, "fit_to", "5000");
            Click(window, "fit_again_btn");
            EXPECT_EQ(Text(window, "fit_rms").rfind("RMS error 60–5000 Hz: ", 0), 0u);
            applied = Rows(window);
            Click(window, "apply_btn");
        }));
    Idle();
    ASSERT_FALSE(applied.empty());
    // Every band the window listed is on the amplifier as listed.
    const virtual_device::AmplifierState amp = Amp();
    int listed = 0;
    for (int b = 0; b < Profile().bandCount(0); ++b) {
        const model::EqBand& band = Profile().eqArray(0)[b];
        if (band.eqGain == 0.0f) {
            continue;
        }
        char row[96];
        std::snprintf(row, sizeof row, "Band %d: %d Hz, %.1f dB, Q %.2f", b + 1, band.freq,
                      band.eqGain, band.eqFactor);
        EXPECT_NE(std::find(applied.begin(), applied.end(), row), applied.end()) << row;
        EXPECT_EQ(amp.channels[0].eq[b].frequency, band.freq) << b;
        EXPECT_NEAR(AmpGain(amp.channels[0].eq[b]), band.eqGain, 0.001) << b;
        EXPECT_NEAR(amp.channels[0].eq[b].qInteger + amp.channels[0].eq[b].qFraction / 10.0,
                    band.eqFactor, 0.001)
            << "the Q on the amplifier's own grid, " << b;
        ++listed;
    }
    EXPECT_GT(listed, 1);

    Click(*mWindow, "btn_undo");
    Idle();
    EXPECT_EQ(Profile().eqBands, before.eqBands);
    for (int b = 0; b < before.bandCount(0); ++b) {
        EXPECT_EQ(Amp().channels[0].eq[b].frequency, before.eqArray(0)[b].freq) << b;
        EXPECT_NEAR(AmpGain(Amp().channels[0].eq[b]), before.eqArray(0)[b].eqGain, 0.001) << b;
    }
}

}  // namespace
}  // namespace ui
