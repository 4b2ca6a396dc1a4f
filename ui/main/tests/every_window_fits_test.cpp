// Every window of the running program in every language at every display
// scale (the table is in every_window_fits.h); the rows of the main window.
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <string>
#include <tuple>

#include "every_window_fits.h"

namespace ui::fit_table {
namespace {

using namespace testing::dialog;
using testing::WaitFor;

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

}  // namespace

// A row is named after the tests of its window ("NoiseWindows"), so that a
// test filter or a mutation list that picks a window's tests picks its row.
std::vector<Row> EveryTextFits::MainWindowRows() {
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
        {"TopPanelSwitchesOn", [](EveryTextFits& t) { t.Switches(true); }},
        {"TopPanelSwitchesOff", [](EveryTextFits& t) { t.Switches(false); }},
        {"LinksWindowLinked", [](EveryTextFits& t) { t.Links(false); }},
        {"LinksWindowGroups", [](EveryTextFits& t) { t.Links(true); }},
        {"EqEditingPeq", [](EveryTextFits& t) { t.Chart(true); }},
        {"EqEditingGeq", [](EveryTextFits& t) { t.Chart(false); }},
        // It names the amplifier's firmware.
        {"OptionMenuAbout",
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
        // A tune made with no amplifier connected, then the amplifier again.
        {"OfflineTuneQuestion",
         [](EveryTextFits& t) {
             if (t.NewMainWindow()) {
                 t.mWindow->Manager().AutoSaves().SetAutoSaveFolder(t.mDir.path().string() + "/");
             }
             t.Activate();
             Click(*t.mWindow, "btnConnect");
             ASSERT_TRUE(
                 WaitFor([&] { return !t.mWindow->Manager().Context().IsSynchronised(); }, 5000));
             Type(*t.mWindow, "edit_ch_volume_3", "-9");
             ASSERT_TRUE(t.mWindow->Manager().Tuning().HasOfflineTune());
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
        // The question before a bridged pair is split: what happens to both outputs.
        {"UnbridgeQuestion",
         [](EveryTextFits& t) {
             t.NewMainWindow();
             t.Activate();
             if (t.mWindow->Manager().WorkingProfile().bridgeOutputs[2] == 0) {
                 Click(*t.mWindow, "bridge_checkbox_2");
                 t.Idle();
                 ASSERT_NE(t.mWindow->Manager().WorkingProfile().bridgeOutputs[2], 0);
             }
             EXPECT_TRUE(testing::InModalWindow(
                 "msgwnd", [&] { Click(*t.mWindow, "bridge_checkbox_2"); },
                 [&](toolkit::Window& box) {
                     t.Look(box, "unbridge_question_" + t.Full());
                     box.Close(0);  // the pair stays bridged
                 }));
             t.Idle();
             EXPECT_NE(t.mWindow->Manager().WorkingProfile().bridgeOutputs[2], 0);
         }},
        // The reset of the outputs: what each answer does.
        {"ResetOutputsQuestion",
         [](EveryTextFits& t) {
             t.NewMainWindow();
             t.Activate();
             EXPECT_TRUE(testing::InModalWindow(
                 "msgwnd", [&] { Click(*t.mWindow, "btn_reset_output"); },
                 [&](toolkit::Window& box) {
                     t.Look(box, "reset_outputs_question_" + t.Full());
                     box.Close(0);  // nothing is reset
                 }));
             t.Idle();
         }},
        // The EQ reset and the lock say what they do.
        {"EqEditingResetQuestion",
         [](EveryTextFits& t) {
             t.NewMainWindow();
             t.Activate();
             EXPECT_TRUE(testing::InModalWindow(
                 "msgwnd", [&] { Click(*t.mWindow, "btn_reset_eq"); },
                 [&](toolkit::Window& box) {
                     t.Look(box, "reset_eq_question_" + t.Full());
                     box.Close(0);
                 }));
             EXPECT_TRUE(testing::InModalWindow(
                 "msgwnd", [&] { Click(*t.mWindow, "btn_lock_output"); },
                 [&](toolkit::Window& box) {
                     t.Look(box, "lock_question_" + t.Full());
                     box.Close(0);
                 }));
             t.Idle();
         }},
        // The option menu at the display scale, with its scale choices open.
        // Outputs named by the installer, 24 characters long in each script:
        // the strip's name row and the current output's label cut them to fit; the
        // strip's menu, the name box and the mixer's column titles.
        {"OutputNames",
         [](EveryTextFits& t) {
             const bool fresh = t.NewMainWindow();
             controller::EqualizerManager& manager = t.mWindow->Manager();  // of the new window
             if (fresh && manager.OutputName(1).empty()) {
                 const char* names[] = {"Door woofer left front A", "Дверной НЧ левый передни",
                                        "左前门低音扬声器与高音单元组合测试名称一二三四五",
                                        "Türlautsprecher links vo"};
                 for (int c = 0; c < 4; ++c) {
                     manager.RenameOutput(c, names[c]);
                 }
             }
             // The current output's label in each script in turn.
             manager.View().SetCurChannelChange(t.mRound % 4);
             t.Idle();
             ASSERT_EQ(t.Control("ch_name_1").Text(), "Дверной НЧ левый передни");
             t.Look(*t.mWindow, "main_names_" + t.Full());
             t.SaveControl("card_outputs", "strip_names_" + t.Full());
             t.SaveControl("xover_panel", "current_output_names_" + t.Full());
             QWidget* button = t.Control("ch_enable_1").Widget();
             const QPoint at(button->width() / 2, button->height() / 2);
             QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, button->mapToGlobal(at));
             bool looked = false;
             EXPECT_TRUE(testing::InModalWindow(
                 "outputnamewnd",
                 [&] {
                     QApplication::sendEvent(button, &rightClick);
                     toolkit::PopupMenu* menu = t.mWindow->OpenMenu();
                     ASSERT_TRUE(menu != nullptr && menu->IsOpen());
                     QApplication::processEvents();
                     EXPECT_GE(menu->Menu()->font().pixelSize(), 12 * t.mScale / 100);
                     menu->Menu()->grab().save(QString::fromStdString(
                         testkit::ScreenshotPath("strip_menu_" + t.Full() + ".png")));
                     menu->FindItem("strip_item_name")->Activate();
                     menu->CloseMenu();
                     WaitFor([&] { return looked && testing::TopModalWindow() == nullptr; }, 5000);
                 },
                 [&](toolkit::Window& box) {
                     t.Look(box, "output_name_box_" + t.Full());
                     // A name too long: the box says why and stays open.
                     qobject_cast<QLineEdit*>(Widget(box, "name_edt"))->setText(QString(25, 'x'));
                     Click(box, "confirm_btn");
                     t.Look(box, "output_name_box_too_long_" + t.Full());
                     looked = true;
                     box.Close(0);
                 }));
             EXPECT_TRUE(testing::InModalWindow(
                 "MixerWnd", [&] { t.Choose("btn_advance", "advance_item_mixer"); },
                 [&](toolkit::Window& mixer) {
                     EXPECT_EQ(mixer.Find("column_title_2")->Text(),
                               "CH3 \u00B7 " + manager.OutputName(2));
                     t.Look(mixer, "mixer_names_" + t.Full());
                     Click(mixer, "closebtn");
                 }));
             // The windows that list the outputs: the distances and the
             // subwoofer alignment (its list is the chart's legend).
             for (const auto& [title, item, shot] :
                  {std::tuple{"distanceswnd", "advance_item_distances", "distances_names_"},
                   std::tuple{"alignwnd", "advance_item_sub_align", "alignment_names_"}}) {
                 EXPECT_TRUE(testing::InModalWindow(
                     title, [&] { t.Choose("btn_advance", item); },
                     [&](toolkit::Window& window) {
                         t.Look(window, shot + t.Full());
                         Click(window, "cancel_btn");
                     }));
             }
         }},
        // A measurement on the chart with its prediction and the target,
        // the level scale at the right; and the measurement menu.
        {"MeasuredChart",
         [](EveryTextFits& t) {
             t.LoadWooferMeasurement();
             auto* chart = dynamic_cast<UIEqualizer*>(t.mWindow->Chart());
             ASSERT_NE(chart, nullptr);
             EXPECT_TRUE(chart->Layers().measuredShown && chart->Layers().predictedShown);
             t.Look(*t.mWindow, "main_measured_" + t.Full());
             t.SaveControl("card_eq", "eq_card_measured_" + t.Full());
             Click(*t.mWindow, "btn_measurement");
             toolkit::PopupMenu* menu = t.mWindow->OpenMenu();
             ASSERT_TRUE(menu != nullptr && menu->IsOpen());
             QApplication::processEvents();
             EXPECT_GE(menu->Menu()->font().pixelSize(), 12 * t.mScale / 100);
             menu->Menu()->grab().save(QString::fromStdString(
                 testkit::ScreenshotPath("measurement_menu_" + t.Full() + ".png")));
             menu->CloseMenu();
         }},
        // A subwoofer's measurement on CH9 (its low-pass at 80 Hz), after
        // the question whether it was measured through CH9's EQ: its pass
        // band on the 0 dB line; then an FRD file that ends at 500 Hz.
        {"MeasuredChartSubwoofer",
         [](EveryTextFits& t) {
             t.NewMainWindow();
             if (t.mWindow->Manager().WorkingProfile().currOutChannel != 8) {
                 Click(*t.mWindow, "ch_enable_8");
                 t.Control("lp_slop").SelectItem(4, true);  // 24 dB/oct
                 t.TypeAndEnter("lp_freq", "80");
                 t.Idle();
             }
             t.LoadMeasurement(testing::WriteSubwooferMeasurement(t.mDir.path()), "check_box_0",
                               "measurement_eq_question_" + t.Full());
             auto* chart = dynamic_cast<UIEqualizer*>(t.mWindow->Chart());
             ASSERT_NE(chart, nullptr);
             EXPECT_NEAR(chart->Layers().levelDb, 89.3, 0.3);
             t.Look(*t.mWindow, "");
             t.SaveControl("card_eq", "eq_card_subwoofer_" + t.Full());
             t.LoadMeasurement(testing::WriteSubwooferTo500Hz(t.mDir.path()), "check_box_1");
             ASSERT_FALSE(chart->Layers().hz.empty());
             EXPECT_NEAR(chart->Layers().hz.back(), 500.0, 0.01);
             t.SaveControl("card_eq", "eq_card_subwoofer_500hz_" + t.Full());
         }},
        {"OptionMenuScale",
         [](EveryTextFits& t) {
             t.NewMainWindow();
             Click(*t.mWindow, "btn_option");
             toolkit::PopupMenu* menu = t.mWindow->OpenMenu();
             ASSERT_TRUE(menu != nullptr && menu->IsOpen());
             QApplication::processEvents();
             QMenu* options = menu->Menu();
             EXPECT_GE(options->font().pixelSize(), 12 * t.mScale / 100);
             options->grab().save(QString::fromStdString(
                 testkit::ScreenshotPath("option_menu_" + t.Full() + ".png")));
             menu->CloseMenu();
             // The file dialog's text, size and name column follow the scale.
             QTimer::singleShot(300, [&] {
                 auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                 ASSERT_NE(dialog, nullptr);
                 EXPECT_GE(dialog->font().pixelSize(), 12 * t.mScale / 100);
                 EXPECT_GE(dialog->width(), 860 * t.mScale / 100);
                 dialog->grab().save(QString::fromStdString(
                     testkit::ScreenshotPath("file_dialog_" + t.Full() + ".png")));
                 dialog->reject();
             });
             controller::FileDialogRequest request;
             request.filters = {{"Profiles (*.json)", "*.json"}};
             EXPECT_EQ(t.mWindow->ChooseFile(request), "");
             t.Look(*t.mWindow, "");
         }},
        // The link question names the pairs and what each answer copies.
        {"LinkQuestion",
         [](EveryTextFits& t) {
             t.NewMainWindow();
             t.Activate();
             EXPECT_TRUE(testing::InModalWindow(
                 "msgcbwnd", [&] { Click(*t.mWindow, "btn_link_output"); },
                 [&](toolkit::Window& box) {
                     t.Look(box, "link_question_" + t.Full());
                     box.Close(0);  // nothing is linked
                 }));
             t.Idle();
             EXPECT_EQ(t.mWindow->Manager().WorkingProfile().linkMode, 0);
         }},
        // Another tune found on connecting: the steps of the old one are gone.
        {"UndoClearedNotice",
         [](EveryTextFits& t) {
             t.NewMainWindow();
             t.Activate();
             const bool nine = t.mWindow->Manager().WorkingProfile().channels[4].gain == -9.0f;
             Type(*t.mWindow, "edit_ch_volume_4", nine ? "-8" : "-9");
             t.Idle();
             virtual_device::AmplifierState changed = t.Amp();
             changed.channels[4].trimAttenuation = 3;  // another program changed the tune
             t.mDemo.protocol->SetState(0, changed);
             // The notice comes once the connection has read the other tune.
             testing::BoxAnswerer boxes(t.mWindow.get());
             boxes.Expect(1, {"confirm_btn"}, [&] {
                 toolkit::Window* box = testing::TopModalWindow();
                 if (box == nullptr) {
                     return false;
                 }
                 t.Look(*box, "undo_cleared_" + t.Full());
                 return true;
             });
             ASSERT_TRUE(t.Reconnect());
             ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }));
             EXPECT_TRUE(boxes.Saw(toolkit::Translate("${undo_cleared_tips}")));
         }},
        // Closing after tuning with no amplifier: where the tune is kept.
        {"OfflineTuneKeptNotice",
         [](EveryTextFits& t) {
             if (t.NewMainWindow()) {
                 t.mWindow->Manager().AutoSaves().SetAutoSaveFolder(t.mDir.path().string() + "/");
             }
             t.Activate();
             if (t.mWindow->Manager().Context().IsSynchronised()) {
                 Click(*t.mWindow, "btnConnect");
                 ASSERT_TRUE(
                     WaitFor([&] { return !t.mWindow->Manager().Context().IsSynchronised(); }));
             }
             const bool nine = t.mWindow->Manager().WorkingProfile().channels[3].gain == -9.0f;
             Type(*t.mWindow, "edit_ch_volume_3", nine ? "-8" : "-9");
             ASSERT_TRUE(t.mWindow->Manager().Tuning().HasOfflineTune());
             EXPECT_TRUE(testing::InModalWindow(
                 "msgwnd", [&] { EXPECT_TRUE(t.mWindow->KeepOfflineTuneBeforeClosing()); },
                 [&](toolkit::Window& box) {
                     t.Look(box, "offline_kept_" + t.Full());
                     box.Close(1);
                 }));
         }},
        // A new copy of the program that cannot start after a display change.
        {"DisplayRestartFailureBox",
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
    };
}

namespace {

std::vector<Row> EveryRow() {
    std::vector<Row> rows = EveryTextFits::MainWindowRows();
    for (Row& row : EveryTextFits::DialogRows()) {
        rows.push_back(std::move(row));
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, EveryTextFits, ::testing::ValuesIn(EveryRow()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
}  // namespace ui::fit_table
