// The rows of every window besides the main one, for the table of
// every_window_fits.h.
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QScrollBar>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "alignment_measurements.h"
#include "app/settings.h"
#include "auto_cal_fixture.h"
#include "controller/mixer.h"
#include "every_window_fits.h"
#include "firmware_windows_fixture.h"
#include "model/profile_file.h"
#include "model/units.h"
#include "toolkit/skin_widgets.h"
#include "ui/dialogs/compressor_window.h"
#include "ui/dialogs/compressors_on_window.h"
#include "ui/dialogs/cs_auto_window.h"
#include "ui/dialogs/force_update_window.h"
#include "ui/dialogs/ktv_window.h"
#include "ui/dialogs/load_fail_text.h"
#include "ui/dialogs/loading_window.h"
#include "ui/dialogs/memory_window.h"
#include "ui/dialogs/noise_gate_window.h"
#include "ui/dialogs/noise_threshold_window.h"
#include "ui/dialogs/poweroff_delay_window.h"
#include "ui/dialogs/preference_window.h"
#include "ui/dialogs/update_fw_window.h"

namespace ui::fit_table {

using namespace testing::dialog;
using testing::WaitFor;

// Builds the rows of the fit table for the windows other than the main one, in order. Each row
// pairs a name with a lambda run against the shared fixture, and some carry a trailing flag. The
// lambdas use t.First() to write files and set state once, so later rounds reuse them, and
// t.Last() for checks over every round. Screenshots are named with t.Full() or t.Short(), and
// t.Look records what a window shows. Static data and files under t.mDir outlive a single round,
// so a row must not assume it runs only once.
std::vector<Row> EveryTextFits::DialogRows() {
    return {
        // The fit of a loaded measurement with a narrow dip it leaves, before
        // anything is sent.
        {"EqFitWindow",
         [](EveryTextFits& t) {
             // The 13.0 argument makes the measurement with the narrow dip. The fit window then
             // has more to list than bands alone, which is what the row count below needs.
             t.LoadWooferMeasurement(13.0);
             EXPECT_TRUE(testing::InModalWindow(
                 "msgwnd", [&] { t.Choose("btn_measurement", "measure_item_fit"); },
                 [&](toolkit::Window& window) {
                     // The window is looked at before any button is pressed, so the shot shows the
                     // first fit and nothing has been sent to the amplifier.
                     t.Look(window, "eq_fit_" + t.Full());
                     auto* list = qobject_cast<QListWidget*>(Widget(window, "fit_list"));
                     ASSERT_NE(list, nullptr);
                     // At least two rows are needed: a single row could not show that the dip is
                     // listed next to the bands.
                     EXPECT_GE(list->count(), 2);
                     for (int i = 0; i < list->count(); ++i) {
                         const QString row = list->item(i)->text();
                         // A "${" left in a row means a text key was never translated. A "%" means
                         // a printf place was never filled. Both are checked on every row,
                         // whatever the language of the round.
                         EXPECT_EQ(row.indexOf("${"), -1) << row.toStdString();
                         EXPECT_EQ(row.indexOf("%"), -1) << row.toStdString();
                     }
                     EXPECT_EQ(Text(window, "fit_rms").find("%"), std::string::npos);
                     Click(window, "cancel_btn");
                 }));
         }},
        // The paste window over outputs named with 24 characters in each
        // script: the subwoofer CH9 copied and pasted onto CH2..CH4, whose
        // crossovers differ from its own, the preview full.
        {"OutputPaste",
         [](EveryTextFits& t) {
             // The renames go through the manager, so the output strips, the copy and the paste
             // window all read the same names.
             controller::EqualizerManager& manager = t.mWindow->Manager();
             const char* names[] = {"Door woofer left front A", "Дверной НЧ левый передни",
                                    "左前门低音扬声器与高音单元组合测试名称一二三四五",
                                    "Türlautsprecher links vo"};
             // Only indices 0 to 3, that is CH1 to CH4, get one fixed name each. CH9, at index 8,
             // is renamed on the next line.
             for (int c = 0; c < 4; ++c) {
                 manager.RenameOutput(c, names[c]);
             }
             // CH9's name cycles with the round: round 5 gives names[1]. Over four rounds the
             // copied subwoofer carries each script once.
             manager.RenameOutput(8, names[t.mRound % 4]);
             // Opens a strip's context menu the way a right click would. A context-menu event goes
             // to the centre of the channel's enable button, and the item found by name is
             // activated. A menu still open after the item runs is closed, so the next call starts
             // with none open.
             const auto fromMenu = [&](int channel, const std::string& item) {
                 QWidget* button = t.Control("ch_enable_" + std::to_string(channel)).Widget();
                 const QPoint at(button->width() / 2, button->height() / 2);
                 // The event carries both the local centre point and its global position, since a
                 // popup is placed from the global one.
                 QContextMenuEvent click(QContextMenuEvent::Mouse, at, button->mapToGlobal(at));
                 QApplication::sendEvent(button, &click);
                 toolkit::PopupMenu* menu = t.mWindow->OpenMenu();
                 // If the right click opened no menu, the lambda stops here. FindItem would
                 // otherwise run on a null menu.
                 ASSERT_TRUE(menu != nullptr && menu->IsOpen());
                 menu->FindItem(item)->Activate();
                 if (toolkit::PopupMenu* open = t.mWindow->OpenMenu(); open && open->IsOpen()) {
                     open->CloseMenu();
                 }
             };
             // CH9 (index 8) is copied first, so the paste below has a source whose crossovers
             // differ from the targets.
             fromMenu(8, "strip_item_copy");
             t.Idle();
             // Set by the handler when the paste window has been seen. The opener waits on it
             // together with the absence of a modal window.
             bool looked = false;
             EXPECT_TRUE(testing::InModalWindow(
                 "pastewnd",
                 [&] {
                     fromMenu(1, "strip_item_paste");
                     // The paste comes from a menu item, so the opener waits here, for at most
                     // 10000 ms, until the handler has run and no modal window is left. Without
                     // this the opener could return before the paste window had been handled.
                     WaitFor([&] { return looked && testing::TopModalWindow() == nullptr; }, 10000);
                 },
                 [&](toolkit::Window& window) {
                     looked = true;
                     // Two more targets are ticked, so the preview lists what the paste would
                     // change on several outputs, not only the one the paste began from.
                     for (const char* target : {"target_2", "target_3"}) {
                         Click(window, target);
                     }
                     t.Look(window, "paste_output_" + t.Full());
                     auto* list = qobject_cast<QListWidget*>(Widget(window, "paste_preview"));
                     ASSERT_NE(list, nullptr);
                     // Six rows is the least a preview over several targets with differing
                     // crossovers is expected to need. Fewer would mean targets or changes were
                     // left out.
                     EXPECT_GE(list->count(), 6);
                     for (int i = 0; i < list->count(); ++i) {
                         const QString row = list->item(i)->text();
                         EXPECT_EQ(row.indexOf("${"), -1) << row.toStdString();
                         EXPECT_EQ(row.indexOf("%"), -1) << row.toStdString();
                     }
                     Click(window, "cancel_btn");
                 }));
             // CH1's 21 bands onto CH7 of 11, bridged with CH8: the bands left
             // out and the bridge partner that follows.
             if (manager.WorkingProfile().bridgeOutputs[3] == 0) {
                 Click(*t.mWindow, "bridge_checkbox_3");
                 ASSERT_TRUE(WaitFor(
                     [&] { return t.Amp().bridges[3] != 0 && !t.mWindow->IsLoadingShown(); },
                     10000));
                 t.Idle();
             }
             // CH1 is copied as the source of the second paste, onto CH7 at index 6.
             fromMenu(0, "strip_item_copy");
             t.Idle();
             // Reset, so the wait in the second opener cannot return at once on the flag left by
             // the first paste window.
             looked = false;
             EXPECT_TRUE(testing::InModalWindow(
                 "pastewnd",
                 [&] {
                     fromMenu(6, "strip_item_paste");
                     WaitFor([&] { return looked && testing::TopModalWindow() == nullptr; }, 10000);
                 },
                 [&](toolkit::Window& window) {
                     looked = true;
                     t.Look(window, "paste_output_bridge_" + t.Full());
                     auto* list = qobject_cast<QListWidget*>(Widget(window, "paste_preview"));
                     ASSERT_NE(list, nullptr);
                     // Four rows are asked for: the bands left out and the bridge partner that
                     // follows take rows of their own.
                     EXPECT_GE(list->count(), 4);
                     for (int i = 0; i < list->count(); ++i) {
                         const QString row = list->item(i)->text();
                         EXPECT_EQ(row.indexOf("${"), -1) << row.toStdString();
                         EXPECT_EQ(row.indexOf("%"), -1) << row.toStdString();
                     }
                     Click(window, "cancel_btn");
                 }));
         }},
        // The tune report's window, before a report is asked for.
        {"ReportWindow",
         [](EveryTextFits& t) {
             EXPECT_TRUE(testing::InModalWindow(
                 "reportwnd", [&] { t.Choose("btn_scene", "scene_item_tune_report"); },
                 [&](toolkit::Window& window) {
                     // Looked at as it opens, before anything in it is pressed.
                     t.Look(window, "report_" + t.Full());
                     Click(window, "cancel_btn");
                 }));
         }},
        // The A/B compare with the snapshot as B and B playing; the two tunes
        // are alike, so the window says so too.
        {"AbCompareWindow",
         [](EveryTextFits& t) {
             // The snapshot is taken first, so the compare window opens with a B to play.
             t.Choose("btn_scene", "scene_item_ab_snapshot");
             EXPECT_TRUE(testing::InModalWindow(
                 "abcomparewnd", [&] { t.Choose("btn_scene", "scene_item_ab_compare"); },
                 [&](toolkit::Window& window) {
                     // B is set playing before the shot, so the window shows B as the tune heard.
                     // It is left through ab_keep_a.
                     Click(window, "ab_play_b");
                     t.Look(window, "ab_compare_" + t.Full());
                     Click(window, "ab_keep_a");
                 }));
         }},
        // A long mixed file: more filters than the output has bands, refusals
        // of every kind, a preamp and unread lines. The list scrolls and wraps.
        // Then a file of shelves, approximated.
        {"FilterImportSummary",
         [](EveryTextFits& t) {
             // Static, so the file chooser, installed only when a new main window is made, reads
             // whichever name this row set last. Later windows of the same round then open other
             // files through the same chooser.
             static std::string chosen;  // the file the chooser gives
             chosen = "long.txt";
             // The files are written once, on the first round, into the fixture's folder. Later
             // rounds open the same files.
             if (t.First()) {
                 // Shelves the bands meet closer approximated, and a lift the
                 // trim cannot give: the longest preamp text.
                 std::ofstream(t.mDir / "shelves.txt", std::ios::binary)
                     << "Preamp: 4 dB\n"
                        "Filter 1: ON LS Fc 105 Hz Gain 5.0 dB Q 0.71\n"
                        "Filter 2: ON PK Fc 1000 Hz Gain -4.0 dB Q 2.00\n"
                        "Filter 3: ON HS Fc 6000 Hz Gain -3.0 dB Q 0.71\n";
                 // Builds 24 peaking filters at 40·k Hz, from 40 to 960 Hz, all with Q 1.20. The
                 // gain is minus (k mod 9) and a half dB, so k = 10 gives 400 Hz at −1.5 dB and k
                 // = 9 gives 900 Hz at −0.5 dB.
                 std::string text = "Preamp: -7.2 dB\n";
                 for (int k = 1; k <= 24; ++k) {
                     text += "Filter " + std::to_string(k) + ": ON PK Fc " +
                             std::to_string(40 * k) + " Hz Gain -" + std::to_string(k % 9) +
                             ".5 dB Q 1.20\n";
                 }
                 // After the 24 peaks come two shelves and a filter marked OFF. Then peaks at 5
                 // Hz, at 25 dB and at Q 40, a peak with no Q, a high-pass, a line of prose and
                 // two lines missing parts of the filter syntax. Between them the refusal rows and
                 // the unread-line rows are all filled.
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
             // The chooser is installed only when a new main window is made. A window kept from an
             // earlier round still holds the lambda, which reads chosen when it is called.
             if (t.NewMainWindow()) {
                 t.mWindow->SetFileChooser([&t](const controller::FileDialogRequest&) {
                     return (t.mDir / chosen).string();
                 });
             }
             EXPECT_TRUE(testing::InModalWindow(
                 "msgwnd", [&] { t.Choose("btn_scene", "scene_item_import_filters"); },
                 [&](toolkit::Window& window) {
                     t.Look(window, "filter_import_" + t.Full());
                     auto* list = qobject_cast<QListWidget*>(Widget(window, "import_list"));
                     ASSERT_NE(list, nullptr);
                     // 30 rows is the least the long file must give, with its 33 filters, preamp
                     // and unread lines.
                     EXPECT_GE(list->count(), 30);
                     // A vertical maximum above zero proves the rows do not fit the view. A
                     // horizontal maximum of zero proves none is wider than it.
                     EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the list scrolls";
                     EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0)
                         << "no row runs out of the list sideways";
                     // A row wider than the list is wrapped onto more lines, not cut.
                     for (int i = 0; i < list->count(); ++i) {
                         const QString row = list->item(i)->text();
                         const QFontMetrics metrics(list->item(i)->font());
                         // A row whose text is wider than the viewport is counted in t.mCount. Its
                         // rectangle must be taller than one and a half text lines: a height of 16
                         // gives a bound of 24, so it must have wrapped onto a second line.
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
                     // The end of the list holds the refusals and the unread lines, so it is saved
                     // as a second screenshot next to the one at the top.
                     list->scrollToBottom();  // the refusals and the unread lines
                     testing::SaveScreenshot(window, "filter_import_" + t.Full() + "_end");
                     // The preamp put onto the trim says more.
                     Click(window, "preamp_check");
                     t.Look(window, "filter_import_preamp_" + t.Full());
                     Click(window, "cancel_btn");
                 }));
             // The same chooser now returns the shelves file for the next import window.
             chosen = "shelves.txt";
             EXPECT_TRUE(testing::InModalWindow(
                 "msgwnd", [&] { t.Choose("btn_scene", "scene_item_import_filters"); },
                 [&](toolkit::Window& window) {
                     // The approximate option is asserted visible before it is clicked, so a click
                     // on a hidden control cannot pass silently.
                     ASSERT_TRUE(window.Find("approximate_check")->Visible());
                     Click(window, "approximate_check");
                     Click(window, "preamp_check");
                     // The headline is checked for an unfilled "%" once both options have changed
                     // it.
                     EXPECT_EQ(Text(window, "import_headline").find("%"), std::string::npos);
                     t.Look(window, "filter_import_approximated_" + t.Full());
                     Click(window, "cancel_btn");
                 }));
             // Lifts that fit among deep cuts that do not: alone they play
             // further from the file than a flat EQ, which the window says.
             chosen = "cuts.txt";
             if (t.First()) {
                 std::ofstream(t.mDir / "cuts.txt", std::ios::binary)
                     << "Filter 1: ON PK Fc 50 Hz Gain -20.0 dB Q 2.00\n"
                        "Filter 2: ON PK Fc 80 Hz Gain 4.0 dB Q 2.00\n"
                        "Filter 3: ON PK Fc 120 Hz Gain -19.0 dB Q 2.50\n"
                        "Filter 4: ON PK Fc 190 Hz Gain 4.0 dB Q 2.00\n"
                        "Filter 5: ON PK Fc 300 Hz Gain -20.0 dB Q 3.00\n"
                        "Filter 6: ON PK Fc 1200 Hz Gain -18.5 dB Q 2.00\n"
                        "Filter 7: ON PK Fc 2500 Hz Gain 3.0 dB Q 1.50\n"
                        "Filter 8: ON PK Fc 5000 Hz Gain -19.5 dB Q 2.00\n";
             }
             EXPECT_TRUE(testing::InModalWindow(
                 "msgwnd", [&] { t.Choose("btn_scene", "scene_item_import_filters"); },
                 [&](toolkit::Window& window) {
                     // For this file approximation begins selected. Clicking it off leaves the
                     // lifts alone, which is when import_worse must appear.
                     ASSERT_TRUE(window.Find("approximate_check")->Selected());
                     Click(window, "approximate_check");
                     EXPECT_TRUE(window.Find("import_worse")->Visible());
                     t.Look(window, "filter_import_worse_" + t.Full());
                     // Left through nothing_btn, so nothing from the file is imported.
                     Click(window, "nothing_btn");
                 }));
             // t.mCount adds up over every round, so only the last one can check that the long
             // file had at least one row too wide for a single line.
             if (t.Last()) {
                 EXPECT_GT(t.mCount, 0) << "the file has rows too long for one line";
             }
         }},
        {"MixerWindow",
         [](EveryTextFits& t) {
             // A fresh main window for the mixer. The returned flag is not needed here.
             t.NewMainWindow();
             EXPECT_TRUE(testing::InModalWindow(
                 "MixerWnd", [&] { t.Choose("btn_advance", "advance_item_mixer"); },
                 [&](toolkit::Window& mixer) {
                     // The first input's lamp lit by the amplifier's clip report.
                     EXPECT_TRUE(WaitFor([&] {
                         // Polled until the first input's clip lamp shows the lit text colour. The
                         // clip report reaches the window only through the amplifier.
                         return mixer.Find("in_distort_0")->TextColor() == controller::kLampLitText;
                     }));
                     t.Look(mixer, "mixer_" + t.Full());
                     // Clearing the whole mix asks first.
                     EXPECT_TRUE(testing::InModalWindow(
                         "msgwnd", [&] { Click(mixer, "btn_reset_input"); },
                         [&](toolkit::Window& box) {
                             t.Look(box, "mixer_clear_question_" + t.Full());
                             // The question is looked at, then closed with 0.
                             box.Close(0);
                         }));
                     Click(mixer, "closebtn");
                 }));
         }},
        // Before, during and after a run over the simulated car, and applied.
        {"AutoCalScreens",
         [](EveryTextFits& t) {
             // Set up on the first round only: the calibration clock returns the elapsed
             // milliseconds times 20. After 500 ms of real time the amplifier sees 10000.
             if (t.First()) {
                 // The amplifier's run goes twenty times faster than a real one.
                 t.mClock.start();
                 t.mDemo.protocol->SetCalibrationClock(
                     [&t] { return static_cast<int64_t>(t.mClock.elapsed()) * 20; });
                 t.mWindow->SetAutoCalTimings({20, 20});
             }
             // Cleared before each run, since the run reads back into PEQ mode later in this row.
             t.mWindow->Manager().WorkingProfile().peqMode = false;  // as before each run
             // Made before the window opens, so the confirmation asked for at the start of the run
             // can be answered.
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
                         // A box is clicked only where its state differs from the wanted set {0,
                         // 1, 4, 5}. The click goes through the button as a user's would, not by
                         // setting its state.
                         if (box->isChecked() != (c < 2 || c == 4 || c == 5)) {
                             box->click();
                         }
                     }
                     // Answers one message box with confirm_btn, and only while a box is up. It is
                     // armed before start_auto_cal, whose confirmation would otherwise block the
                     // run.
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
                     // The second channel alone, with its target.
                     auto* shown = qobject_cast<QComboBox*>(Widget(window, "display_channel"));
                     ASSERT_NE(shown, nullptr);
                     // setCurrentIndex alone does not emit QComboBox::activated, which is emitted
                     // for user choices. The test emits it so the window reacts as to a user's
                     // choice.
                     shown->setCurrentIndex(2);
                     emit shown->activated(2);
                     t.Look(window, "auto_cal_one_channel_" + t.Short());
                     // Channel 0 is restored the same way, so the applied screen shows the same
                     // view as before.
                     shown->setCurrentIndex(0);
                     emit shown->activated(0);
                     // Applied: the text names the outputs the run left alone.
                     Click(window, "irc_save_data");
                     t.Look(window, "auto_cal_applied_" + t.Short());
                     Click(window, "closebtn");
                 }));
             // Read again, the correction's bands go to PEQ mode, which the
             // user is told.
             bool told = false;
             // Polls every 15 ms for the top modal window. The loading window shows first, so only
             // one titled msgwnd is looked at. The told flag makes this happen once.
             QTimer watch;  // the loading window comes first
             QObject::connect(&watch, &QTimer::timeout, [&] {
                 toolkit::Window* top = testing::TopModalWindow();
                 if (!told && top != nullptr && top->Title() == "msgwnd") {
                     told = true;
                     t.Look(*top, "auto_cal_peq_mode_" + t.Full());
                     // Closed with 1, which ends the wait below.
                     top->Close(1);
                 }
             });
             watch.start(15);
             EXPECT_TRUE(WaitFor([&] { return told; }));
             // After the notice is closed, the working tune and the amplifier must agree.
             ASSERT_TRUE(t.Synchronised());
         }},
        {"CompressorWindows",
         [](EveryTextFits& t) {
             // Output 1 is made current and its compressor fields are set on the first round, so
             // both compressor windows open on those values.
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
             // Both windows are built and prepared directly on the manager, not opened from a
             // menu, and then shown for their shots.
             CCompressorWnd compressor(t.mWindow->Manager());
             compressor.Prepare(t.mWindow.get());
             CCompressorsOnWnd columns(t.mWindow->Manager());
             columns.Prepare(t.mWindow.get());
             t.LookAtShown(compressor, "compressor_" + t.Short());
             t.LookAtShown(columns, "compressors_on_" + t.Short());
         },
         true},
        {"KtvCsAutoWindows",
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
        {"NoiseWindows",
         [](EveryTextFits& t) {
             if (t.First()) {
                 // A fixed clock, so each reading of the input noise is taken at the same time and
                 // the waited-for values stay put.
                 t.mDemo.protocol->SetNoiseClock([] { return int64_t{2000}; });
             }
             CNoiseGateWnd gate(t.mWindow->Manager());
             gate.Prepare(t.mWindow.get());
             CNoiseThresholdWnd noise(t.mWindow->Manager(), *t.mWindow);
             noise.Prepare(t.mWindow.get());
             noise.Show();
             // Waits until all 8 bars equal the rounded level and each text equals " %.1f" of it.
             // A level of −61.26 dB needs a bar of −61 and the text " -61.3".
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
                     // Ten distances in mixed spellings: bare numbers in the chosen unit, "102
                     // cm", "1.31 m" and "6.5 m". Each edit is typed over what the window holds.
                     const char* car[] = {"95",  "118", "102 cm", "1.31 m", "6.5 m",
                                          "152", "210", "205",    "260",    "248"};
                     for (int c = 0; c < 10; ++c) {
                         Type(window, "dist_edit_" + std::to_string(c), car[c]);
                     }
                     t.Look(window, "distances_" + t.Full());
                     Click(window, "cancel_btn");
                 }));
         }},
        // The subwoofer and the centre woofer chosen: both curves, both sums
        // and the proposal shown; the subwoofer with a full-range output: the
        // proposal's warning and Apply anyway; two full-range outputs: refused.
        {"AlignmentWindow",
         [](EveryTextFits& t) {
             // The alignment measurements are kept once, in the section of the selected device, so
             // the window has curves to show.
             if (t.First()) {
                 controller::EqualizerManager& manager = t.mWindow->Manager();
                 testing::KeepAlignmentMeasurements(
                     controller::MeasurementSectionOf(manager.Device().SelectedName()),
                     manager.WorkingProfile());
             }
             EXPECT_TRUE(testing::InModalWindow(
                 "alignwnd", [&] { t.Choose("btn_advance", "advance_item_sub_align"); },
                 [&](toolkit::Window& window) {
                     // Clicking an output's use button toggles it. Each second click on the same
                     // output takes it out again before the next one is added.
                     auto use = [&](int output) {
                         Click(window, "align_use_" + std::to_string(output));
                     };
                     // Midbass with the subwoofer comes first. The midbass is then swapped for the
                     // rear full-range output, and the subwoofer for the front one.
                     use(testing::kMidbass);
                     use(testing::kSubwoofer);
                     t.Look(window, "alignment_" + t.Full());
                     use(testing::kMidbass);
                     use(testing::kRearFullRange);
                     t.Look(window, "alignment_warned_" + t.Full());
                     use(testing::kSubwoofer);
                     use(testing::kFrontFullRange);
                     t.Look(window, "alignment_refused_" + t.Full());
                     Click(window, "cancel_btn");
                 }));
         }},
        // Each window while an update runs and at its end.
        {"FirmwareWindows",
         [](EveryTextFits& t) {
             // Where the forced update writes them: a folder of its own.
             const std::filesystem::path folder = t.mDir / "tmp" / "tq-dsp-firmware-q3Xv9A";
             // Both images lie in the same folder, and both paths go to the forced window.
             const std::string mcu = (folder / "MCU_UPG.bin").string();
             const std::string flash = (folder / "FLASH_UPG.bin").string();
             CForceUpdateWnd forced(t.mWindow->Manager());
             forced.Prepare(t.mWindow.get(), mcu, flash);
             CUpdateFwWnd manual(t.mWindow->Manager(), *t.mWindow);
             // The manual window shows a file the user chose.
             manual.Prepare(t.mWindow.get(), (t.mDir / "MCU_UPG.bin").string());
             // Two passes: the first shows a transfer at 42 %, the second its end at 100 % with
             // the OK message posted.
             for (const std::string state : {"during", "after"}) {
                 const bool during = state == "during";
                 // The forced window shows what its messages would: the
                 // microcontroller image done, the DSP image at 42 %.
                 char text[256];
                 // The progress line is built from the translated template with 42 filled in. The
                 // finished state uses the key itself.
                 std::snprintf(text, sizeof text,
                               toolkit::Translate("${update_progress_flash}").c_str(), 42);
                 forced.Find("update_tips")->SetText(during ? text : "${update_finish}");
                 forced.Find("mcu_progress")->SetValue(100);
                 forced.Find("flash_progress")->SetValue(during ? 42 : 100);
                 forced.Find("check_box_facotry")->SetSelected(true, false);
                 // The manual window gets its progress as a posted message, as during a real
                 // update, not by setting its controls.
                 platform::PostMessage(manual.Handle(), controller::WM_UPG_PROGRESS,
                                       during ? 42 : 100, 0);
                 if (!during) {
                     platform::PostMessage(manual.Handle(), controller::WM_UPG_OK, 0, 0);
                 }
                 // While a transfer runs, its buttons are disabled.
                 for (const char* name : {"update_btn", "cancel_btn", "closebtn"}) {
                     forced.Find(name)->SetEnabled(!during);
                 }
                 // The manual window's five controls are disabled while the transfer runs.
                 for (const char* name : kFiveControls) {
                     manual.Find(name)->SetEnabled(!during);
                 }
                 forced.Show();
                 manual.Show();
                 t.Look(forced, "ForceUpdateWnd_" + state + "_" + t.Short());
                 t.Look(manual, "UpdateFwWnd_" + state + "_" + t.Short());
             }
             // After the "after" pass the manual window's status holds the OK key the posted
             // message set.
             EXPECT_EQ(Text(manual, "update_tips"), "${update_ok}");
             // A refused file with its reason: the manual window with a file
             // for another model; the forced one, whose status line is as
             // wide and as tall, with the longest reason there is.
             manual.Find("update_tips")
                 ->SetText(LoadFailText({firmware::ImageFault::kOtherModel, 0xCE, 0x5E}));
             // The same status line on the forced window gets the unknown-name reason, so both
             // windows are shown with a refusal.
             forced.Find("update_tips")
                 ->SetText(LoadFailText({firmware::ImageFault::kUnknownName}));
             t.Look(forced, "ForceUpdateWnd_refused_" + t.Short());
             t.Look(manual, "UpdateFwWnd_refused_" + t.Short());
             // Closed with 0 once both refusal shots are taken.
             forced.Close(0);
             manual.Close(0);
         }},
        // With their messages shown, so that those are measured too.
        {"ServiceWindows",
         [](EveryTextFits& t) {
             if (t.First()) {
                 // Both memory settings are written on the first round, so the memory window opens
                 // from stored values.
                 app::WriteSetting("config", "mem_addr", "0");
                 app::WriteSetting("config", "mem_data", "0");
             }
             CPreferenceWnd preference(t.mWindow->Manager());
             preference.Prepare(t.mWindow.get());
             CMemWrWnd memory(t.mWindow->Manager().Link());
             memory.Prepare(t.mWindow.get());
             CPowerOffDelayWnd delay(t.mWindow->Manager());
             delay.Prepare(t.mWindow.get());
             // The bad-address message is set and shown, and so is the delay window's problem
             // line, so the sizes are measured with the messages visible.
             memory.Find("mem_problem")->SetText("${mem_bad_address}");
             memory.Find("mem_problem")->SetVisible(true);
             delay.Find("value_problem")->SetVisible(true);
             t.LookAtShown(preference, "PreferenceWnd_" + t.Short());
             t.LookAtShown(memory, "MemWrWnd_" + t.Short());
             t.LookAtShown(delay, "PowerOffDelayWnd_" + t.Short());
         }},
        // A job under way: the ring, the count and the bar show its share.
        {"SceneFilesLoadingWindow",
         [](EveryTextFits& t) {
             CLoadingWnd loading;
             loading.Prepare(t.mWindow.get());
             loading.Show();
             auto* spinner =
                 dynamic_cast<toolkit::CircleProgress*>(Widget(loading, "loading_progress"));
             ASSERT_NE(spinner, nullptr);
             // The ring spins until a share is reported.
             EXPECT_TRUE(spinner->Spinning()) << "no share is shown before the job reports one";
             // 127 of 340 done. The ring shows 127 × 100 / 340 = 37 in integer division, and the
             // bar shows 127 of 340.
             loading.SetProgress(127, 340);
             EXPECT_FALSE(spinner->Spinning());
             t.Idle();
             toolkit::Control* count = loading.Find("loading_count");
             toolkit::Control* bar = loading.Find("loading_bar");
             ASSERT_TRUE(count != nullptr && bar != nullptr && count->Visible());
             char expected[64];
             // The expected count text is built from the same translated template, with the same
             // two numbers.
             std::snprintf(expected, sizeof expected,
                           toolkit::Translate("${ui_loading_progress}").c_str(), 127, 340);
             EXPECT_EQ(count->Text(), expected);
             EXPECT_EQ(bar->Value(), 127);
             EXPECT_EQ(bar->Maximum(), 340);
             EXPECT_EQ(loading.Find("loading_progress")->Value(), 127 * 100 / 340);
             t.Look(loading, "loading_progress_" + t.Short());
             // The amplifier storing the scenes of a whole configuration.
             loading.SetDeviceWait("${whole_load_storing}", 14, 20);
             t.Idle();
             std::snprintf(expected, sizeof expected,
                           toolkit::Translate("${ui_seconds_left}").c_str(), 14);
             EXPECT_EQ(count->Text(), expected);
             EXPECT_EQ(bar->Value(), 6);
             EXPECT_EQ(bar->Maximum(), 20);
             t.Look(loading, "loading_storing_" + t.Short());
             loading.Close(0);
         }},
        // The question before a whole configuration replaces the amplifier's
        // scenes, answered no.
        {"SceneFilesWholeLoadQuestion",
         [](EveryTextFits& t) {
             // Written once, with ten copies of the working tune as scenes and ten default scene
             // names.
             const std::filesystem::path file = t.mDir / "all.wpf";
             if (t.First()) {
                 const model::Profile& tune = t.mWindow->Manager().WorkingProfile();
                 std::vector<model::Profile> scenes(10, tune);
                 std::vector<model::SceneName> names(10);
                 ASSERT_TRUE(model::ProfileFile().writeWholeConfig(
                     tune, std::span<const model::Profile, 10>(scenes.data(), 10),
                     std::span<const model::SceneName, 10>(names.data(), 10), file));
             }
             if (t.NewMainWindow()) {
                 t.mWindow->SetFileChooser(
                     [file](const controller::FileDialogRequest&) { return file.string(); });
             }
             testing::BoxAnswerer boxes(t.mWindow.get());
             // The predicate holds only when the top modal window is the message box. It looks at
             // the box before cancel_btn answers it.
             boxes.Expect(0, {"cancel_btn"}, [&] {
                 toolkit::Window* box = testing::TopModalWindow();
                 if (box == nullptr || box->ClassName() != "MsgWnd") {
                     return false;
                 }
                 t.Look(*box, "whole_load_question_" + t.Full());
                 return true;
             });
             t.Choose("btn_scene", "scene_item_load_whole");
             // Up to 5000 ms for the one answer, after which the amplifier's scenes stay as they
             // were.
             ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }, 5000));
         }},
    };
}

}  // namespace ui::fit_table
