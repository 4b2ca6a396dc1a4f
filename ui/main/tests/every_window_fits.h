// The table that walks every window of the running program, and the main
// window in the states that change its texts, through every language at
// every display scale: every text fits its control and no two controls
// overlap. A screenshot of each is kept, under the names the people and
// tools that look at them know. The rows are in every_window_fits_test.cpp
// (the main window) and every_dialog_fits.cpp (the other windows).
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMouseEvent>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/features_on_record.h"
#include "dialog_driving.h"
#include "main_window_fixture.h"
#include "measurement_files.h"
#include "testkit/temp_dir.h"
#include "toolkit/popup_menu.h"
#include "ui/controls/ui_equalizer.h"

namespace ui::fit_table {

using namespace testing::dialog;

using testing::WaitFor;

class EveryTextFits;

// One window, or one state of the main window: `show` opens it at the
// display scale in the current language, hands it to Look and closes it.
struct Row {
    std::string name;
    std::function<void(EveryTextFits&)> show;
    // A model record that switches the compressors, karaoke and upmix on.
    bool featuresOn = false;
    friend void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }
};

class EveryTextFits : public testing::MainWindowTest, public ::testing::WithParamInterface<Row> {
public:
    // The main window's states and the boxes over it; every other window.
    static std::vector<Row> MainWindowRows();
    static std::vector<Row> DialogRows();

protected:
    void SetUp() override {
        if (GetParam().featuresOn) {
            mRecord.emplace(test_support::FeaturesOnRecord());
        }
        MainWindowTest::SetUp();
        ASSERT_TRUE(StartAndSync());
        Activate();
    }
    void TearDown() override {
        SetDisplayScale(100);
        SwitchLanguage("en", "0");
        MainWindowTest::TearDown();
        mRecord.reset();
    }

    // The scale and language the row is shown at, as the screenshots name
    // them ("cn_125", "cn_zh_125"); the first and the last of them.
    std::string Short() const { return mLanguage.substr(0, 2) + "_" + std::to_string(mScale); }
    std::string Full() const { return mLanguage + "_" + std::to_string(mScale); }
    bool First() const { return mRound == 0; }
    bool Last() const { return mRound + 1 == kRounds; }

    // Every text of the window fits at the scale it is looked at; the
    // screenshot is kept under `shot` (none when empty).
    void Look(toolkit::Window& window, const std::string& shot) {
        QApplication::processEvents();
        ++mLooked;
        EXPECT_EQ(window.Scale(), mScale) << window.ClassName();
        testing::ExpectEverythingFits(window, window.ClassName() + " " + Full());
        if (!shot.empty()) {
            testing::SaveScreenshot(window, shot);
        }
    }
    void LookAtShown(toolkit::Window& window, const std::string& shot) {
        window.Show();
        Look(window, shot);
        window.Close(0);
    }
    void SaveControl(const std::string& name, const std::string& shot) {
        Control(name).Widget()->grab().save(
            QString::fromStdString(testkit::ScreenshotPath(shot + ".png")));
    }

    // The main window at the row's scale, a new one when the one open runs at
    // another; true the first time the row asks for this scale.
    bool NewMainWindow() {
        if (mMainWindowAt == mScale) {
            return false;
        }
        mMainWindowAt = mScale;
        if (mWindow->Scale() != mScale) {
            EXPECT_TRUE(RestartAt(mScale)) << mScale;
            SetDisplayScale(mScale);  // RestartAt leaves 100 for the next window
            Activate();
        }
        return true;
    }
    // An answered box took the activation; typing needs it back.
    void Activate() {
        QApplication::setActiveWindow(mWindow->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow->Widget()));
    }
    bool Synchronised() {
        return WaitFor([&] {
            return mWindow->Manager().Context().IsSynchronised() && !mWindow->IsLoadingShown();
        });
    }

    void Choose(const std::string& button, const std::string& item) {
        ChooseFromMenu(button, item);
    }
    // The woofer's measurement loaded for output 1 through the chart's
    // measurement menu, once per main window; output 1's EQ plays in the
    // demo tune: the file was measured with the EQ flat.
    void LoadWooferMeasurement(double nullDb = 0.0) {
        if (NewMainWindow()) {
            LoadMeasurement(testing::WriteWooferMeasurement(mDir.path(), nullDb), "check_box_1");
        }
    }
    // The file loaded for the current output through the measurement menu;
    // the question whether it was measured through the output's EQ, when
    // asked, answered with the option given.
    void LoadMeasurement(const std::string& file, const std::string& answer,
                         const std::string& questionShot = "") {
        mWindow->SetFileChooser([file](const controller::FileDialogRequest&) { return file; });
        testing::BoxAnswerer boxes(mWindow.get());
        boxes.Expect(0, {answer, "confirm_btn"}, [&] {
            toolkit::Window* box = testing::TopModalWindow();
            if (box == nullptr || box->ClassName() != "MsgCheckBoxWnd") {
                return false;
            }
            if (!questionShot.empty()) {
                Look(*box, questionShot);
            }
            return true;
        });
        Choose("btn_measurement", "measure_item_load");
        Activate();
    }
    // The outputs linked, copying left to right, through the link button's
    // box (the amplifier keeps them linked for a new main window); or, with
    // the link off again, a link group and two delay-link groups.
    void Links(bool groups) {
        if (NewMainWindow()) {
            controller::EqualizerManager& manager = mWindow->Manager();  // of the new window
            if (manager.WorkingProfile().linkMode != 1) {
                testing::BoxAnswerer boxes(mWindow.get());
                boxes.Expect(1, {"check_box_0", "confirm_btn"});
                Click(*mWindow, "btn_link_output");
                ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }, 5000));
                Idle();
            }
            ASSERT_EQ(manager.WorkingProfile().linkMode, 1);
            if (groups) {
                manager.Linking().SetOutputLink();  // groups need the link off
                Idle();
                Click(*mWindow, "ch_synchronize_2");
                Click(*mWindow, "ch_synchronize_3");
                manager.Linking().SetDelayLinkGroup(4, 1);
                manager.Linking().SetDelayLinkGroup(5, 1);
                manager.Linking().SetDelayLinkGroup(8, 2);
                manager.Linking().SetDelayLinkGroup(9, 2);
                Idle();
                ASSERT_EQ(manager.WorkingProfile().linkGroup[3], 1);
                ASSERT_EQ(manager.WorkingProfile().delayLinkGroup[9], 2);
            }
        }
        Look(*mWindow, "main_" + Full() + (groups ? "_link_groups" : "_linked"));
    }
    // Every switch of the top panel on, or every one off.
    void Switches(bool on) {
        const bool fresh = NewMainWindow();
        for (const char* name :
             {"btn_amp_onoff", "btn_rem_out1_onoff", "btn_rem_out2_onoff", "btn_2ohm_spk",
              "btn_2ohm_spk_13", "btn_2ohm_spk_21", "btn_noise_gate"}) {
            if (fresh && Control(name).Selected() != on) {
                Click(*mWindow, name);
                ASSERT_EQ(Control(name).Selected(), on) << name;
            }
        }
        Idle();
        const std::string shot = "main_" + Full() + (on ? "_switches_on" : "_switches_off");
        Look(*mWindow, mScale == 100 ? shot : "");
    }
    // Every EQ curve shown, in PEQ or GEQ mode, band 5 under the mouse; the
    // screenshots in the first language, English.
    void Chart(bool peq) {
        const std::string what = (peq ? "peq_" : "geq_") + std::to_string(mScale);
        if (!NewMainWindow()) {
            Look(*mWindow, "");
            return;
        }
        controller::EqualizerManager& manager = mWindow->Manager();
        manager.WorkingProfile().showOutChEqualizer.fill(1);
        manager.Chart().UpdateEqualizer(-1);
        for (int c = 0; c < 10; ++c) {
            manager.Chart().UpdateCurveOf(c);
        }
        if (manager.WorkingProfile().peqMode != peq) {
            EXPECT_TRUE(testing::InModalWindow(
                "msgwnd", [&] { Click(*mWindow, "btn_arg_eq"); },
                [](toolkit::Window& box) { box.Close(1); }));
        }
        auto* chart = dynamic_cast<UIEqualizer*>(mWindow->Chart());
        ASSERT_NE(chart, nullptr);
        const QPoint band = chart->BandPoint(4);
        QMouseEvent move(QEvent::MouseMove, QPointF(band), QPointF(chart->mapToGlobal(band)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &move);
        Look(*mWindow, "main_chart_" + what);
        SaveControl("card_eq", "eq_card_" + what);
    }

    int mScale = 100;
    std::string mLanguage;
    int mLooked = 0;
    int mRound = 0;
    static inline const int kRounds =
        static_cast<int>(testkit::kEveryScale.size() * testkit::kEveryLanguage.size());
    int mMainWindowAt = 0;
    int mCount = 0;  // what a row counts over every scale and language
    std::optional<app::ScopedModelCfg> mRecord;
    testkit::TempDir mDir;
    QElapsedTimer mClock;
};

}  // namespace ui::fit_table
