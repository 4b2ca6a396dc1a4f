// Every window of the running program, and the main window in the states that
// change its texts, in every language at every display scale: every text fits
// its control and no two controls overlap. A screenshot of each is kept, under
// the names the people and tools that look at them know.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/settings.h"
#include "app/tests/features_on_record.h"
#include "auto_cal_fixture.h"
#include "controller/mixer.h"
#include "dialog_driving.h"
#include "firmware_windows_fixture.h"
#include "model/units.h"
#include "testkit/temp_dir.h"
#include "toolkit/popup_menu.h"
#include "toolkit/skin_widgets.h"
#include "ui/controls/ui_equalizer.h"
#include "ui/dialogs/compressor_window.h"
#include "ui/dialogs/compressors_on_window.h"
#include "ui/dialogs/cs_auto_window.h"
#include "ui/dialogs/force_update_window.h"
#include "ui/dialogs/ktv_window.h"
#include "ui/dialogs/loading_window.h"
#include "ui/dialogs/memory_window.h"
#include "ui/dialogs/noise_gate_window.h"
#include "ui/dialogs/noise_threshold_window.h"
#include "ui/dialogs/poweroff_delay_window.h"
#include "ui/dialogs/preference_window.h"
#include "ui/dialogs/update_fw_window.h"

namespace ui {
namespace {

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
    static std::vector<Row> Rows();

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
        return WaitFor(
            [&] { return mWindow->Manager().IsSynchronised() && !mWindow->IsLoadingShown(); });
    }

    // Picks the item from the menu of the main page's button, as the user does.
    void Choose(const std::string& button, const std::string& item) {
        Click(*mWindow, button);
        toolkit::PopupMenu* menu = mWindow->OpenMenu();
        ASSERT_TRUE(menu != nullptr && menu->IsOpen()) << button;
        toolkit::ControlHandle* entry = menu->FindItem(item);
        ASSERT_TRUE(entry != nullptr && entry->Enabled()) << item;
        entry->Activate();
        if (toolkit::PopupMenu* open = mWindow->OpenMenu()) {
            open->CloseMenu();
        }
        QApplication::processEvents();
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
                manager.SetOutputLink();  // groups need the link off
                Idle();
                Click(*mWindow, "ch_synchronize_2");
                Click(*mWindow, "ch_synchronize_3");
                manager.SetDelayLinkGroup(4, 1);
                manager.SetDelayLinkGroup(5, 1);
                manager.SetDelayLinkGroup(8, 2);
                manager.SetDelayLinkGroup(9, 2);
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
        manager.UpdateEqualizer(-1);
        for (int c = 0; c < 10; ++c) {
            manager.UpdateCurveOf(c);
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

TEST_P(EveryTextFits, InEveryLanguageAtEveryScale) {
    for (int scale : testkit::kEveryScale) {
        for (const testkit::Language& language : testkit::kEveryLanguage) {
            mScale = scale;
            mLanguage = language.code;
            SCOPED_TRACE(Full());
            // As the user chooses it.
            Choose("btn_option", "option_item_language_" + mLanguage.substr(0, 2));
            ASSERT_EQ(toolkit::Texts().CurrentLanguage(), mLanguage);
            mLooked = 0;
            SetDisplayScale(scale);  // the windows the row opens take it
            GetParam().show(*this);
            SetDisplayScale(100);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_GT(mLooked, 0) << "the row showed no window";
            ++mRound;
        }
    }
}

std::vector<Row> EveryTextFits::Rows() {
    return {
        // The texts the program sets while it runs: output 1's phase reversed.
        {"MainWindow",
         [](EveryTextFits& t) {
             if (t.NewMainWindow() && t.Control("ch_phase_1").Text() != "${reverse phase}") {
                 Click(*t.mWindow, "ch_phase_1");
             }
             ASSERT_EQ(t.Control("ch_phase_1").Text(), "${reverse phase}");
             ASSERT_EQ(t.Control("ch_phase_2").Text(), "${positive_phase}");
             // The values show the language's own units.
             const std::string delay =
                 qobject_cast<QLineEdit*>(Widget(*t.mWindow, "edit_ch_delay_0"))
                     ->text()
                     .toStdString();
             EXPECT_TRUE(delay.ends_with(toolkit::Translate("${unit_ms}"))) << delay;
             t.Look(*t.mWindow, "main_" + t.Full());
             testing::SaveScreenshot(*t.mWindow, "language_main_" + t.Full());
             t.SaveControl("card_outputs", "strip_" + t.Full());
         }},
        {"MainWindowSwitchesOn", [](EveryTextFits& t) { t.Switches(true); }},
        {"MainWindowSwitchesOff", [](EveryTextFits& t) { t.Switches(false); }},
        {"MainWindowLinked", [](EveryTextFits& t) { t.Links(false); }},
        {"MainWindowLinkGroups", [](EveryTextFits& t) { t.Links(true); }},
        {"MainWindowPeq", [](EveryTextFits& t) { t.Chart(true); }},
        {"MainWindowGeq", [](EveryTextFits& t) { t.Chart(false); }},
        // It names the amplifier's firmware.
        {"About",
         [](EveryTextFits& t) {
             const auto fw = t.mDemo.protocol->FirmwareVersion();
             const std::string version = toolkit::Translate("${version}") + " v" +
                                         std::to_string(fw.major) + "." + std::to_string(fw.minor);
             EXPECT_TRUE(testing::InModalWindow(
                 "msgwnd", [&] { t.Choose("btn_option", "option_item_about"); },
                 [&](toolkit::Window& about) {
                     EXPECT_NE(Text(about, "fw_version").find(version), std::string::npos)
                         << Text(about, "fw_version");
                     t.Look(about, "language_about_" + t.Full());
                     about.Close(0);
                 }));
         }},
        // A long mixed file: more filters than the output has bands, refusals
        // of every kind, a preamp and unread lines. The list scrolls and wraps.
        {"FilterImportSummary",
         [](EveryTextFits& t) {
             if (t.First()) {
                 std::string text = "Preamp: -7.2 dB\n";
                 for (int k = 1; k <= 24; ++k) {
                     text += "Filter " + std::to_string(k) + ": ON PK Fc " +
                             std::to_string(40 * k) + " Hz Gain -" + std::to_string(k % 9) +
                             ".5 dB Q 1.20\n";
                 }
                 std::ofstream(t.mDir / "long.txt", std::ios::binary)
                     << text
                     << "Filter 25: ON LS Fc 105 Hz Gain -4.0 dB Q 0.71\n"
                        "Filter 26: ON HS Fc 9000 Hz Gain 2.0 dB Q 0.71\n"
                        "Filter 27: OFF PK Fc 300 Hz Gain 1.0 dB Q 2.00\n"
                        "Filter 28: ON PK Fc 5 Hz Gain 1.0 dB Q 2.00\n"
                        "Filter 29: ON PK Fc 400 Hz Gain 25.0 dB Q 2.00\n"
                        "Filter 30: ON PK Fc 500 Hz Gain 1.0 dB Q 40.00\n"
                        "Filter 31: ON PK Fc 600 Hz Gain 1.0 dB\n"
                        "Filter 32: ON HP Fc 30 Hz\n"
                        "Room measured at the driver's seat\n"
                        "Filter 33 ON PK 700 Hz\n"
                        "Fc 1000 Hz\n";
             }
             if (t.NewMainWindow()) {
                 t.mWindow->SetFileChooser([&t](const controller::FileDialogRequest&) {
                     return (t.mDir / "long.txt").string();
                 });
             }
             EXPECT_TRUE(testing::InModalWindow(
                 "msgwnd", [&] { t.Choose("btn_scene", "scene_item_import_filters"); },
                 [&](toolkit::Window& window) {
                     t.Look(window, "filter_import_" + t.Full());
                     auto* list = qobject_cast<QListWidget*>(Widget(window, "import_list"));
                     ASSERT_NE(list, nullptr);
                     EXPECT_GE(list->count(), 30);
                     EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the list scrolls";
                     EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0)
                         << "no row runs out of the list sideways";
                     // A row wider than the list is wrapped onto more lines, not cut.
                     for (int i = 0; i < list->count(); ++i) {
                         const QString row = list->item(i)->text();
                         const QFontMetrics metrics(list->item(i)->font());
                         if (metrics.horizontalAdvance(row) > list->viewport()->width()) {
                             ++t.mCount;
                             EXPECT_GT(list->visualItemRect(list->item(i)).height(),
                                       metrics.height() * 3 / 2)
                                 << "cut " << row.toStdString();
                         }
                         EXPECT_EQ(row.indexOf("${"), -1) << "untranslated " << row.toStdString();
                         EXPECT_EQ(row.indexOf("%"), -1)
                             << "a place not filled " << row.toStdString();
                     }
                     list->scrollToBottom();  // the refusals and the unread lines
                     testing::SaveScreenshot(window, "filter_import_" + t.Full() + "_end");
                     Click(window, "cancel_btn");
                 }));
             if (t.Last()) {
                 EXPECT_GT(t.mCount, 0) << "the file has rows too long for one line";
             }
         }},
        {"Mixer",
         [](EveryTextFits& t) {
             t.NewMainWindow();
             EXPECT_TRUE(testing::InModalWindow(
                 "MixerWnd", [&] { t.Choose("btn_advance", "advance_item_mixer"); },
                 [&](toolkit::Window& mixer) {
                     // The first input's lamp lit by the amplifier's clip report.
                     EXPECT_TRUE(WaitFor([&] {
                         return mixer.Find("in_distort_0")->TextColor() == controller::kLampLitText;
                     }));
                     t.Look(mixer, "mixer_" + t.Full());
                     Click(mixer, "closebtn");
                 }));
         }},
        // A tune made with no amplifier connected, then the amplifier again.
        {"OfflineTuneQuestion",
         [](EveryTextFits& t) {
             if (t.NewMainWindow()) {
                 t.mWindow->Manager().SetAutoSaveFolder(t.mDir.path().string() + "/");
             }
             t.Activate();
             Click(*t.mWindow, "btnConnect");
             ASSERT_TRUE(WaitFor([&] { return !t.mWindow->Manager().IsSynchronised(); }, 5000));
             Type(*t.mWindow, "edit_ch_volume_3", "-9");
             ASSERT_TRUE(t.mWindow->Manager().HasOfflineTune());
             // The question comes while the program connects, over its loading window.
             testing::BoxAnswerer boxes(t.mWindow.get());
             boxes.Expect(0, {"check_box_1", "confirm_btn"}, [&] {  // the amplifier's tune
                 toolkit::Window* box = testing::TopModalWindow();
                 if (box == nullptr || box->ClassName() != "MsgCheckBoxWnd") {
                     return false;
                 }
                 t.Look(*box, "offline_question_" + t.Full());
                 return true;
             });
             Click(*t.mWindow, "btnConnect");
             ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }));
             ASSERT_TRUE(t.Synchronised());
         }},
        // A new copy of the program that cannot start after a display change.
        {"RestartFailureBox",
         [](EveryTextFits& t) {
             if (t.First()) {
                 t.mWindow->SetRestartStarter([](std::string* error) {
                     *error = "no such file";
                     return false;
                 });
             }
             EXPECT_TRUE(testing::InModalWindow(
                 "msgwnd", [&] { t.mWindow->OnDisplayChanged(t.mScale == 150 ? 100 : 150); },
                 [&](toolkit::Window& box) {
                     t.Look(box, "restart_failed_" + t.Short());
                     box.Close(1);
                 }));
             EXPECT_TRUE(t.mWindow->Widget()->isVisible());
         }},
        // Before, during and after a run over the simulated car.
        {"AutoCalibration",
         [](EveryTextFits& t) {
             if (t.First()) {
                 // The amplifier's run goes twenty times faster than a real one.
                 t.mClock.start();
                 t.mDemo.protocol->SetCalibrationClock(
                     [&t] { return static_cast<int64_t>(t.mClock.elapsed()) * 20; });
                 t.mWindow->SetAutoCalTimings({20, 20});
             }
             testing::BoxAnswerer boxes(t.mWindow.get());
             EXPECT_TRUE(testing::InModalWindow(
                 "updatefwwnd", [&] { Click(*t.mWindow, "btn_irc"); },
                 [&](toolkit::Window& window) {
                     auto& calibration = dynamic_cast<CAutoCalWnd&>(window);
                     t.Look(window, "auto_cal_before_" + t.Short());
                     // Four channels: the front speakers and the rear pair.
                     for (int c = 0; c < 8; ++c) {
                         auto* box = qobject_cast<QAbstractButton*>(
                             Widget(window, "ch_checkbox_" + std::to_string(c)));
                         ASSERT_NE(box, nullptr);
                         if (box->isChecked() != (c < 2 || c == 4 || c == 5)) {
                             box->click();
                         }
                     }
                     boxes.Expect(1, {"confirm_btn"}, testing::AMessageBoxIsUp);
                     Click(window, "start_auto_cal");
                     // Two channels measured, the others still to come.
                     ASSERT_TRUE(
                         WaitFor([&] { return calibration.Panel()->Curves().Measured(1); }));
                     t.Look(window, "auto_cal_during_" + t.Short());
                     ASSERT_TRUE(
                         WaitFor([&] { return !calibration.Panel()->State().mIrcRunning.load(); }));
                     t.Idle();  // the last progress report
                     t.Look(window, "auto_cal_after_" + t.Short());
                     Click(window, "irc_cancel_data");
                     Click(window, "closebtn");
                 }));
             ASSERT_TRUE(t.Synchronised());
         }},
        {"Compressors",
         [](EveryTextFits& t) {
             if (t.First()) {
                 model::Profile& profile = t.mWindow->Manager().WorkingProfile();
                 profile.currOutChannel = 1;
                 profile.compressorBypass[1] = 0;
                 profile.compressorNoise[1] = -24.0f;
                 profile.compressorRatio[1] = 4.0f;
                 profile.compressorAttack[1] = 30;
                 profile.compressorRelease[1] = 800;
                 profile.compressorSoftKnee[1] = 12.0f;
             }
             CCompressorWnd compressor(t.mWindow->Manager());
             compressor.Prepare(t.mWindow.get());
             CCompressorsOnWnd columns(t.mWindow->Manager());
             columns.Prepare(t.mWindow.get());
             t.LookAtShown(compressor, "compressor_" + t.Short());
             t.LookAtShown(columns, "compressors_on_" + t.Short());
         },
         true},
        {"KaraokeAndUpmix",
         [](EveryTextFits& t) {
             CKtvWnd ktv(t.mWindow->Manager());
             ktv.Prepare(t.mWindow.get());
             CSAutoWnd cs(t.mWindow->Manager(), *t.mWindow);
             cs.Prepare(t.mWindow.get());
             t.LookAtShown(ktv, "ktv_" + t.Short());
             t.LookAtShown(cs, "cs_auto_" + t.Short());
         },
         true},
        // The threshold window's bars show what the amplifier measures.
        {"NoiseGateAndThreshold",
         [](EveryTextFits& t) {
             if (t.First()) {
                 t.mDemo.protocol->SetNoiseClock([] { return int64_t{2000}; });
             }
             CNoiseGateWnd gate(t.mWindow->Manager());
             gate.Prepare(t.mWindow.get());
             CNoiseThresholdWnd noise(t.mWindow->Manager(), *t.mWindow);
             noise.Prepare(t.mWindow.get());
             noise.Show();
             EXPECT_TRUE(WaitFor([&] {
                 for (int i = 0; i < 8; ++i) {
                     const float level = t.mDemo.protocol->InputNoiseDb(i);
                     char text[16];
                     std::snprintf(text, sizeof text, " %.1f", level);
                     if (Value(noise, "progress_" + std::to_string(i)) != std::lround(level) ||
                         Text(noise, "noise_" + std::to_string(i)) != text) {
                         return false;
                     }
                 }
                 return true;
             }));
             t.LookAtShown(gate, "noise_gate_" + t.Short());
             t.LookAtShown(noise, "noise_threshold_" + t.Short());
         }},
        // Filled in with a cut delay showing: outputs 1 to 3 cut by output 4.
        {"Distances",
         [](EveryTextFits& t) {
             if (t.First()) {
                 // Every distance is typed over what the window keeps.
                 t.Control("comb_ch_unit").SelectItem(model::kDelayUnitCm, true);
                 QApplication::processEvents();
             }
             EXPECT_TRUE(testing::InModalWindow(
                 "distanceswnd", [&] { t.Choose("btn_advance", "advance_item_distances"); },
                 [&](toolkit::Window& window) {
                     const char* car[] = {"95",  "118", "102 cm", "1.31 m", "6.5 m",
                                          "152", "210", "205",    "260",    "248"};
                     for (int c = 0; c < 10; ++c) {
                         Type(window, "dist_edit_" + std::to_string(c), car[c]);
                     }
                     t.Look(window, "distances_" + t.Full());
                     Click(window, "cancel_btn");
                 }));
         }},
        // Each window while an update runs and at its end.
        {"FirmwareUpdate",
         [](EveryTextFits& t) {
             const std::string mcu = (t.mDir / "tmp" / "MCU_UPG.bin").string();
             const std::string flash = (t.mDir / "tmp" / "FLASH_UPG.bin").string();
             CForceUpdateWnd forced(t.mWindow->Manager());
             forced.Prepare(t.mWindow.get(), mcu, flash);
             CUpdateFwWnd manual(t.mWindow->Manager(), *t.mWindow);
             manual.Prepare(t.mWindow.get(), mcu);
             for (const std::string state : {"during", "after"}) {
                 const bool during = state == "during";
                 // The forced window shows what its messages would: the
                 // microcontroller image done, the DSP image at 42 %.
                 char text[256];
                 std::snprintf(text, sizeof text,
                               toolkit::Translate("${update_progress_flash}").c_str(), 42);
                 forced.Find("update_tips")->SetText(during ? text : "${update_finish}");
                 forced.Find("mcu_progress")->SetValue(100);
                 forced.Find("flash_progress")->SetValue(during ? 42 : 100);
                 forced.Find("check_box_facotry")->SetSelected(true, false);
                 platform::PostMessage(manual.Handle(), controller::WM_UPG_PROGRESS,
                                       during ? 42 : 100, 0);
                 if (!during) {
                     platform::PostMessage(manual.Handle(), controller::WM_UPG_OK, 0, 0);
                 }
                 // While a transfer runs, its buttons are disabled.
                 for (const char* name : {"update_btn", "cancel_btn", "closebtn"}) {
                     forced.Find(name)->SetEnabled(!during);
                 }
                 for (const char* name : kFiveControls) {
                     manual.Find(name)->SetEnabled(!during);
                 }
                 forced.Show();
                 manual.Show();
                 t.Look(forced, "ForceUpdateWnd_" + state + "_" + t.Short());
                 t.Look(manual, "UpdateFwWnd_" + state + "_" + t.Short());
             }
             EXPECT_EQ(Text(manual, "update_tips"), "${update_ok}");
             forced.Close(0);
             manual.Close(0);
         }},
        // With their messages shown, so that those are measured too.
        {"ServiceWindows",
         [](EveryTextFits& t) {
             if (t.First()) {
                 app::WriteSetting("config", "mem_addr", "0");
                 app::WriteSetting("config", "mem_data", "0");
             }
             CPreferenceWnd preference(t.mWindow->Manager());
             preference.Prepare(t.mWindow.get());
             CMemWrWnd memory(t.mWindow->Manager().Link());
             memory.Prepare(t.mWindow.get());
             CPowerOffDelayWnd delay(t.mWindow->Manager());
             delay.Prepare(t.mWindow.get());
             memory.Find("mem_problem")->SetText("${mem_bad_address}");
             memory.Find("mem_problem")->SetVisible(true);
             delay.Find("value_problem")->SetVisible(true);
             t.LookAtShown(preference, "PreferenceWnd_" + t.Short());
             t.LookAtShown(memory, "MemWrWnd_" + t.Short());
             t.LookAtShown(delay, "PowerOffDelayWnd_" + t.Short());
         }},
        // A job under way: the ring, the count and the bar show its share.
        {"LoadingWindow",
         [](EveryTextFits& t) {
             CLoadingWnd loading;
             loading.Prepare(t.mWindow.get());
             loading.Show();
             auto* spinner =
                 dynamic_cast<toolkit::CircleProgress*>(Widget(loading, "loading_progress"));
             ASSERT_NE(spinner, nullptr);
             EXPECT_TRUE(spinner->Spinning()) << "no share is shown before the job reports one";
             loading.SetProgress(127, 340);
             EXPECT_FALSE(spinner->Spinning());
             t.Idle();
             toolkit::Control* count = loading.Find("loading_count");
             toolkit::Control* bar = loading.Find("loading_bar");
             ASSERT_TRUE(count != nullptr && bar != nullptr && count->Visible());
             char expected[64];
             std::snprintf(expected, sizeof expected,
                           toolkit::Translate("${ui_loading_progress}").c_str(), 127, 340);
             EXPECT_EQ(count->Text(), expected);
             EXPECT_EQ(bar->Value(), 127);
             EXPECT_EQ(bar->Maximum(), 340);
             EXPECT_EQ(loading.Find("loading_progress")->Value(), 127 * 100 / 340);
             t.Look(loading, "loading_progress_" + t.Short());
             loading.Close(0);
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, EveryTextFits, ::testing::ValuesIn(EveryTextFits::Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
}  // namespace ui
