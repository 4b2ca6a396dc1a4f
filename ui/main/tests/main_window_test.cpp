// The running program's main window against a virtual amplifier: what the
// user sees before and after connecting, and user actions on the real
// widgets down to the amplifier's state.
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "main_window_fixture.h"
#include "model/filter_import_summary.h"
#include "toolkit/text_resources.h"

namespace ui {
namespace {

using testing::MainWindowTest;
using testing::SaveScreenshot;
using testing::WaitFor;

TEST_F(MainWindowTest, ShowsTheAmplifiersStateAfterConnecting) {
    mDemo.amplifier->Unplug();
    ASSERT_TRUE(mWindow->Start());
    Idle();
    EXPECT_EQ(Control("btnConnect").Text(), "${btn_disconnected}");
    EXPECT_FALSE(Control("btn_rename_device").Enabled()) << "no amplifier to name";
    SaveScreenshot(*mWindow, "main_before_connecting");

    mDemo.amplifier->Plug();
    mWindow->Manager().Device().UpdateDeviceList();
    mWindow->Manager().Device().SelectFirstDevice();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Control("btnConnect").Widget()->isVisible(); }));
    static_cast<QAbstractButton*>(Control("btnConnect").Widget())->click();
    ASSERT_TRUE(WaitFor([&] {
        return mWindow->Manager().Context().IsSynchronised() && !mWindow->IsLoadingShown();
    }));
    EXPECT_EQ(Control("btnConnect").Text(), "${btn_connected}");
    EXPECT_EQ(Control("edit_ch_volume_4").Text(), "-3dB");
    SaveScreenshot(*mWindow, "main_connected");
    // The pencil beside the list gives the amplifier a name of the user's.
    ASSERT_TRUE(Control("btn_rename_device").Enabled());
    static_cast<QAbstractButton*>(Control("btn_rename_device").Widget())->click();
    EXPECT_TRUE(Control("edit_device_name").Visible());
    EXPECT_FALSE(Control("btn_devices").Visible());
    auto* edit = qobject_cast<QLineEdit*>(Control("edit_device_name").Widget());
    ASSERT_NE(edit, nullptr);
    const std::string before = Control("btn_devices").ItemText(0);
    // Esc leaves the name as it was.
    edit->setText("Blue van");
    QTest::keyClick(edit, Qt::Key_Escape);
    Idle();
    EXPECT_FALSE(Control("edit_device_name").Visible());
    EXPECT_TRUE(Control("btn_devices").Visible());
    EXPECT_EQ(Control("btn_devices").ItemText(0), before);
    // A click beside the edit takes the name typed, as Enter does.
    static_cast<QAbstractButton*>(Control("btn_rename_device").Widget())->click();
    edit->setText("Blue van");
    QTest::mouseClick(mWindow->Widget(), Qt::LeftButton, {}, QPoint(400, 400));
    Idle();
    EXPECT_FALSE(Control("edit_device_name").Visible());
    EXPECT_EQ(Control("btn_devices").ItemText(0), "Blue van");
}

TEST_F(MainWindowTest, UserActionsOnTheOutputStripReachTheAmplifier) {
    ASSERT_TRUE(StartAndSync());
    // Mute output 3 with its button.
    auto* mute = qobject_cast<QAbstractButton*>(Control("ch_mute_3").Widget());
    ASSERT_NE(mute, nullptr);
    mute->click();
    // Type a trim for output 6 and press Enter.
    auto* trim = qobject_cast<QLineEdit*>(Control("edit_ch_volume_6").Widget());
    ASSERT_NE(trim, nullptr);
    trim->setFocus();
    trim->selectAll();
    QTest::keyClicks(trim, "-9");
    QTest::keyClick(trim, Qt::Key_Return);
    // Drag the delay slider of output 2.
    auto* delay = qobject_cast<QAbstractSlider*>(Control("slider_ch_delay_2").Widget());
    ASSERT_NE(delay, nullptr);
    delay->setSliderDown(true);
    delay->setValue(3500);
    delay->setSliderDown(false);
    ASSERT_TRUE(WaitQueueIdle());
    Idle();
    ASSERT_TRUE(WaitQueueIdle());

    virtual_device::AmplifierState amp = Amp();
    EXPECT_EQ(amp.channels[3].mute, 1);
    EXPECT_EQ(amp.channels[6].trimAttenuation, 9);
    EXPECT_EQ(amp.channels[2].delayMs, 3);
    EXPECT_EQ(amp.channels[2].delayThousandths, 500);
    EXPECT_EQ(Control("edit_ch_volume_6").Text(), "-9dB");
    SaveScreenshot(*mWindow, "main_after_editing");
}

TEST_F(MainWindowTest, PullingTheCableShowsTheUnplugNoticeAndReplugReconnects) {
    ASSERT_TRUE(StartAndSync());
    bool noticeSeen = false;
    // The notice is a modal box: close it as soon as it is up.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (toolkit::Window* window : toolkit::window_registry::All()) {
            if (window != mWindow.get() && window->IsRunningModal()) {
                noticeSeen = true;
                window->Close(0);
            }
        }
    });
    closer.start(20);
    mDemo.amplifier->Unplug();
    ASSERT_TRUE(WaitFor([&] { return noticeSeen; }, 5000));
    EXPECT_EQ(Control("btnConnect").Text(), "${btn_disconnected}");
    mDemo.amplifier->Plug();
    ASSERT_TRUE(WaitFor([&] {
        return mWindow->Manager().Context().IsSynchronised() && !mWindow->IsLoadingShown();
    }));
    EXPECT_EQ(Control("edit_ch_volume_4").Text(), "-3dB");
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST_F(MainWindowTest, ASecondInstanceTellsTheUserAndLeavesTheFirstAlone) {
    std::string shownText;
    std::vector<std::string> windowsWithAWidget;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (toolkit::Window* window : toolkit::window_registry::All()) {
            if (window->Widget() != nullptr) {
                windowsWithAWidget.push_back(window->ClassName());
            }
            if (window->IsRunningModal()) {
                if (toolkit::Control* text = window->Find("MessageText")) {
                    shownText = text->Text();
                }
                window->Close(1);
            }
        }
    });
    closer.start(20);
    TellSecondInstance("");
    EXPECT_EQ(shownText, "${mutex_tips}");
    // Only the message box stood on the screen: no main window behind it.
    for (const std::string& className : windowsWithAWidget) {
        EXPECT_NE(className, "MainWnd");
    }
    EXPECT_FALSE(windowsWithAWidget.empty());
    // The refused instance never touched the amplifier.
    EXPECT_EQ(mDemo.amplifier->ReceivedCount(), 0u);

    // Started with a tune file, it says how to open the file in the first.
    TellSecondInstance((std::filesystem::path("tunes") / "Golf.wpf").string());
    EXPECT_EQ(shownText,
              model::FillInValues(toolkit::Translate("${file_open_in_running}"), {"Golf.wpf"}));
}

TEST_F(MainWindowTest, ADeviceNoticeOfAnotherProductIsIgnored) {
    ASSERT_TRUE(StartAndSync());
    DeviceNotice other{"/dev/hidraw9", 0x046D, 0xC52B, true};
    platform::PostMessage(mWindow->Handle(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0,
                          platform::MakeRecord(other));
    Idle();
    EXPECT_TRUE(mWindow->Manager().Context().IsSynchronised());
    EXPECT_TRUE(mWindow->Manager().Link().IsConnected());
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST_F(MainWindowTest, ConnectedInChineseAndRussian) {
    ASSERT_TRUE(StartAndSync());
    for (const auto& [language, stored] : {std::pair<const char*, const char*>{"cn_zh", "1"},
                                           {"ru", "2"},
                                           {"de", "3"},
                                           {"en", "0"}}) {
        SwitchLanguage(language, stored);
        Idle();
        SaveScreenshot(*mWindow, std::string("main_connected_") + language);
    }
    // Output names are shown in the language chosen.
    SwitchLanguage("ru", "2");
    EXPECT_EQ(mWindow->Find("ch_output_btn_8")->Text(), "${output_menu_subwoof_left}");
    auto* button = qobject_cast<QAbstractButton*>(mWindow->Find("ch_output_btn_8")->Widget());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text().toStdString(), toolkit::Translate("${output_menu_subwoof_left}"));
    EXPECT_NE(button->text().toStdString().find("Сабвуфер"), std::string::npos);
    SwitchLanguage("en", "0");
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST_F(MainWindowTest, TheOutputMenuSetsTheTypeOfTheOutputAndItsBridgePartner) {
    ASSERT_TRUE(StartAndSync());
    auto* button = qobject_cast<QAbstractButton*>(Control("ch_output_btn_6").Widget());
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_NE(mWindow->OpenMenu(), nullptr);
    EXPECT_TRUE(mWindow->OpenMenu()->IsOpen());
    EXPECT_EQ(mWindow->MenuChannel(), 6);
    toolkit::ControlHandle* taken = mWindow->OpenMenu()->FindItem("output_menu_subwoof_left");
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(taken->Enabled());  // a type in use stays selectable in this build
    mWindow->OpenMenu()->CloseMenu();

    // Bridge outputs 6 and 7, then choose a type for 6 from the menu.
    mWindow->Manager().Bridging().ToggleBridge(3);
    WaitFor([&] { return !mWindow->IsLoadingShown(); }, 5000);
    toolkit::MenuClick click{"output_menu_center_low_freq", "20", "${center_woofer}"};
    platform::PostMessage(mWindow->Handle(), toolkit::WM_MENU_CLICK, 0, 0,
                          platform::MakeRecord(click));
    Idle();
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().channels[6].type, 20);
    EXPECT_EQ(Amp().channels[7].type, 20);
    EXPECT_EQ(Control("ch_output_btn_7").Text(), "${output_menu_center_low_freq}");
}

// Un-bridging empties both outputs in this model: the user is told so before
// it happens, a refusal changes nothing, and undo takes the whole change
// back, bridge included, as one step.
TEST_F(MainWindowTest, UnbridgingAsksFirstAndUndoTakesTheWholeChangeBack) {
    StartActive();
    testing::BoxAnswerer boxes(mWindow.get());
    auto* box = qobject_cast<QAbstractButton*>(Control("bridge_checkbox_2").Widget());
    ASSERT_NE(box, nullptr);
    const virtual_device::AmplifierState unbridged = Amp();
    box->click();  // outputs 5 and 6
    ASSERT_TRUE(WaitFor([&] { return Amp().bridges[2] != 0 && !mWindow->IsLoadingShown(); }));
    Idle();
    const virtual_device::AmplifierState bridged = Amp();

    boxes.Expect(0, {"cancel_btn"});
    mDemo.amplifier->ClearReceived();
    box->click();
    ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }));
    Idle();
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find(toolkit::Translate("${unbridge_empty_tips}")),
              std::string::npos);
    char head[128];
    std::snprintf(head, sizeof head, toolkit::Translate("${unbridge_tips}").c_str(), 5, 6);
    EXPECT_NE(boxes.Texts()[0].find(head), std::string::npos) << boxes.Texts()[0];
    EXPECT_TRUE(mDemo.amplifier->ReceivedReports().empty()) << "a refusal sends nothing";
    EXPECT_TRUE(box->isChecked());

    boxes.Expect(0, {"confirm_btn"});
    box->click();
    ASSERT_TRUE(WaitFor(
        [&] { return boxes.Answered(2) && Amp().bridges[2] == 0 && !mWindow->IsLoadingShown(); }));
    Idle();
    EXPECT_FALSE(box->isChecked());

    const auto undo = [&] {
        QApplication::setActiveWindow(mWindow->Widget());
        Keys(Qt::Key_Z, Qt::ControlModifier);
    };
    undo();
    EXPECT_TRUE(WaitFor([&] { return Amp() == bridged && !mWindow->IsLoadingShown(); }))
        << "undo brings back the bridge and both outputs";
    EXPECT_TRUE(box->isChecked());
    undo();
    // (The amplifier keeps the count of pairs its first bridge command gave.)
    EXPECT_TRUE(WaitFor([&] {
        const virtual_device::AmplifierState now = Amp();
        return now.channels == unbridged.channels && now.sources == unbridged.sources &&
               now.bridges == unbridged.bridges && !mWindow->IsLoadingShown();
    })) << "undo of the bridging splits the pair again";
    EXPECT_FALSE(box->isChecked());
}

// A new connection that finds the tune the window showed keeps the undo
// history; one that finds another tune clears it and says so.
TEST_F(MainWindowTest, AReconnectionKeepsTheUndoHistoryWhileTheAmplifierHoldsTheSameTune) {
    StartActive();
    testing::BoxAnswerer boxes(mWindow.get());
    const int trimBefore = Amp().channels[4].trimAttenuation;
    TypeAndEnter("edit_ch_volume_4", "-7");
    Idle();
    ASSERT_EQ(Amp().channels[4].trimAttenuation, 7);

    ASSERT_TRUE(Reconnect());
    QApplication::setActiveWindow(mWindow->Widget());
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Amp().channels[4].trimAttenuation, trimBefore)
        << "the step survived the reconnection";
    Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(Amp().channels[4].trimAttenuation, 7);

    virtual_device::AmplifierState changed = Amp();
    changed.channels[4].trimAttenuation = 3;  // another program changed the tune
    mDemo.protocol->SetState(0, changed);
    boxes.Expect(1, {"confirm_btn"});
    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }));
    EXPECT_EQ(boxes.Texts()[0], toolkit::Translate("${undo_cleared_tips}"));
    QApplication::setActiveWindow(mWindow->Widget());
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Amp().channels[4].trimAttenuation, 3) << "no step of another tune is undone";
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST_F(MainWindowTest, ArrowKeysWalkTheRingOfNumericEdits) {
    ASSERT_TRUE(StartAndSync());
    auto notify = [&](const char* from, const char* type) {
        toolkit::Notification n;
        n.type = type;
        n.name = from;
        n.sender = mWindow->Find(from);
        mWindow->SendNotify(n);
        QApplication::processEvents();
    };
    auto focused = [&](const char* name) {
        toolkit::Control* control = mWindow->Find(name);
        return control != nullptr && control->HasFocus();
    };
    mWindow->Widget()->activateWindow();
    // The last band's gain goes on to the first output's trim ...
    notify("eq_gain_20", toolkit::kNotifyValueChangedRight);
    EXPECT_TRUE(focused("edit_ch_volume_0"));
    // ... the last output's delay wraps to the high-pass frequency ...
    notify("edit_ch_delay_9", toolkit::kNotifyValueChangedRight);
    EXPECT_TRUE(focused("hp_freq"));
    // ... and back again.
    notify("hp_freq", toolkit::kNotifyValueChangedLeft);
    EXPECT_TRUE(focused("edit_ch_delay_9"));
    notify("eq_freq_0", toolkit::kNotifyValueChangedLeft);
    EXPECT_TRUE(focused("edit_main_volume"));
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST_F(MainWindowTest, LeavingAnEditCommitsItAndTheFocusStaysWhereTheUserWent) {
    ASSERT_TRUE(StartAndSync());
    // Focus events reach only the active window.
    QApplication::setActiveWindow(mWindow->Widget());
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow->Widget()));
    auto* trim = qobject_cast<QLineEdit*>(Control("edit_ch_volume_6").Widget());
    ASSERT_NE(trim, nullptr);
    trim->setFocus();
    trim->selectAll();
    QTest::keyClicks(trim, "-11");
    auto* delay = qobject_cast<QLineEdit*>(Control("edit_ch_delay_2").Widget());
    delay->setFocus();  // as a click or Tab would
    QApplication::processEvents();
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().channels[6].trimAttenuation, 11);
    EXPECT_TRUE(delay->hasFocus());
}

}  // namespace
}  // namespace ui
