// The option menu on the real main window, and the factory default it offers:
// asked, run behind the loading window, the amplifier's restart with its
// departure from the bus and return, and the program connecting again and
// showing the amplifier's defaults. Also what the user sees when the cable is
// pulled during the factory default or during the reset of the outputs.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <string>

#include "app/settings.h"
#include "device/dsp_subcommands.h"
#include "device/mcu_subcommands.h"
#include "device/packet.h"
#include "dialog_driving.h"
#include "main_window_fixture.h"
#include "testkit/build_paths.h"
#include "toolkit/popup_menu.h"
#include "toolkit/text_resources.h"
#include "ui/skin/display_scale.h"

namespace ui {
namespace {

using testing::BoxAnswerer;
using testing::MainWindowTest;
using testing::WaitFor;

class OptionMenuTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(StartAndSync());
        QApplication::setActiveWindow(mWindow->Widget());
        mBoxes = std::make_unique<BoxAnswerer>(mWindow.get());
    }
    void TearDown() override {
        mBoxes.reset();
        MainWindowTest::TearDown();
    }
    void Click(const std::string& name) {
        auto* button = qobject_cast<QAbstractButton*>(Control(name).Widget());
        ASSERT_NE(button, nullptr) << name;
        button->click();
        QApplication::processEvents();
    }
    // Opens the option menu with its button; the action of the item, or
    // nullptr.
    QAction* OptionItem(const std::string& item) { return MenuItem("btn_option", item); }
    QAction* MenuItem(const std::string& button, const std::string& item) {
        Click(button);
        toolkit::PopupMenu* menu = mWindow->OpenMenu();
        if (menu == nullptr || !menu->IsOpen()) {
            ADD_FAILURE() << "the menu of " << button << " did not open";
            return nullptr;
        }
        return FindAction(menu->Menu(), item);
    }
    static QAction* FindAction(QMenu* menu, const std::string& name) {
        for (QAction* action : menu->actions()) {
            if (action->objectName().toStdString() == name) {
                return action;
            }
            if (action->menu() != nullptr) {
                if (QAction* inner = FindAction(action->menu(), name)) {
                    return inner;
                }
            }
        }
        return nullptr;
    }
    void ChooseOption(const std::string& item) {
        QAction* action = OptionItem(item);
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
        mWindow->OpenMenu()->CloseMenu();
        QApplication::processEvents();
    }
    void TuneOutputFour() {
        mWindow->Manager().View().SetCurChannelChange(4);
        TypeAndEnter("edit_ch_volume_4", "-7");
        ASSERT_TRUE(WaitQueueIdle());
        ASSERT_EQ(Amp().channels[4].trimAttenuation, 7);
    }
    // Whether a box told the user that the device was unplugged: the
    // notice's text around the device's name.
    bool SawUnplugNotice() const {
        const std::string format = toolkit::Translate("${device_plugout}");
        const size_t name = format.find("%s");
        const std::string before = format.substr(0, name);
        const std::string after = format.substr(name + 2);
        for (const std::string& text : mBoxes->Texts()) {
            if (text.size() >= before.size() + after.size() && text.rfind(before, 0) == 0 &&
                text.compare(text.size() - after.size(), after.size(), after) == 0) {
                return true;
            }
        }
        return false;
    }
    bool Reconnected() {
        return mWindow->Manager().Context().IsSynchronised() &&
               mWindow->Manager().Link().IsConnected() && !mWindow->IsLoadingShown();
    }

    std::unique_ptr<BoxAnswerer> mBoxes;
};

TEST_F(OptionMenuTest, OffersOnlyWhatItCanDo) {
    for (const char* item : {"option_item_reset_default", "option_item_about",
                             "option_item_preference", "option_item_firmware_upgrade"}) {
        QAction* action = OptionItem(item);
        ASSERT_NE(action, nullptr) << item;
        EXPECT_TRUE(action->isEnabled()) << item;
        mWindow->OpenMenu()->CloseMenu();
    }
    mBoxes->Expect(0);
    ChooseOption("option_item_about");
    ASSERT_TRUE(WaitFor([&] { return mBoxes->Answered(1); }, 5000)) << "no about window";

    mWindow->Manager().Device().DisconnectDevice();
    QAction* reset = OptionItem("option_item_reset_default");
    ASSERT_NE(reset, nullptr);
    EXPECT_FALSE(reset->isEnabled()) << "no amplifier, no factory default";
    mWindow->OpenMenu()->CloseMenu();
    QAction* about = OptionItem("option_item_about");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isEnabled());
    mWindow->OpenMenu()->CloseMenu();
}

// The advanced menu shows what this model's record switches on, and offers
// only what is built; what the record switches off is not shown at all.
TEST_F(OptionMenuTest, TheAdvancedMenuShowsWhatTheModelHas) {
    QAction* mixer = MenuItem("btn_advance", "advance_item_mixer");
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(mixer->isVisible());
    EXPECT_TRUE(mixer->isEnabled()) << "the mixer is offered";
    mWindow->OpenMenu()->CloseMenu();
    QAction* calibration = MenuItem("btn_advance", "advance_item_autocal");
    ASSERT_NE(calibration, nullptr);
    EXPECT_TRUE(calibration->isVisible());
    EXPECT_TRUE(calibration->isEnabled()) << "the calibration is offered";
    mWindow->OpenMenu()->CloseMenu();
    for (const char* item :
         {"advance_item_noise_threshold", "advance_item_poweroff_delay", "advance_item_ktv",
          "advance_item_compressor", "advance_item_compressors_on", "advance_item_cs_auto"}) {
        QAction* action = MenuItem("btn_advance", item);
        ASSERT_NE(action, nullptr) << item;
        EXPECT_FALSE(action->isVisible()) << item << " is switched off for this model";
        mWindow->OpenMenu()->CloseMenu();
    }
}

// The language items through the real menu: every open window shows the
// language at once, the choice is kept, and choosing the current one again
// writes nothing.
TEST_F(OptionMenuTest, ChoosingALanguageRedrawsTheWindowsAndIsKept) {
    auto* connect = qobject_cast<QAbstractButton*>(Control("btnConnect").Widget());
    ASSERT_NE(connect, nullptr);
    const QString english = connect->text();
    QAction* languages = OptionItem("option_item_language_menu");
    ASSERT_NE(languages, nullptr);
    EXPECT_TRUE(languages->isEnabled());
    mWindow->OpenMenu()->CloseMenu();

    ChooseOption("option_item_language_ru");
    EXPECT_EQ(toolkit::Texts().CurrentLanguage(), "ru");
    EXPECT_EQ(app::ReadSettingString("config", "lan", ""), "2");
    EXPECT_NE(connect->text(), english);
    EXPECT_EQ(connect->text().toStdString(), toolkit::Translate("${btn_connected}"));
    // Qt's own dialogs and buttons speak it too.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Отмена"));

    // The menu ticks the language shown, and only that one.
    ASSERT_NE(OptionItem("option_item_language_ru"), nullptr);
    EXPECT_TRUE(OptionItem("option_item_language_ru")->isChecked());
    EXPECT_FALSE(OptionItem("option_item_language_en")->isChecked());
    mWindow->OpenMenu()->CloseMenu();

    ChooseOption("option_item_language_de");
    EXPECT_EQ(toolkit::Texts().CurrentLanguage(), "de");
    EXPECT_EQ(app::ReadSettingString("config", "lan", ""), "3");
    EXPECT_EQ(connect->text().toStdString(), toolkit::Translate("${btn_connected}"));
    ChooseOption("option_item_language_ru");

    app::WriteSetting("config", "lan", "unchanged");
    ChooseOption("option_item_language_ru");
    EXPECT_EQ(app::ReadSettingString("config", "lan", ""), "unchanged") << "already current";

    // The toggle (an item of other layouts) goes to Chinese from any other
    // language, then to English.
    const auto toggle = [&] {
        platform::PostMessage(
            mWindow->Handle(), toolkit::WM_MENU_CLICK, 0, 0,
            platform::MakeRecord(toolkit::MenuClick{"option_item_language", "", ""}));
        QApplication::processEvents();
    };
    toggle();
    EXPECT_EQ(toolkit::Texts().CurrentLanguage(), "cn_zh");
    EXPECT_EQ(app::ReadSettingString("config", "lan", ""), "1");
    toggle();
    EXPECT_EQ(toolkit::Texts().CurrentLanguage(), "en");
    EXPECT_EQ(app::ReadSettingString("config", "lan", ""), "0");
    EXPECT_EQ(connect->text(), english);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

// A value typed with the unit the window shows reads as that value.
TEST_F(OptionMenuTest, AValueTypedWithTheLanguagesUnitIsTaken) {
    ChooseOption("option_item_language_ru");
    EXPECT_EQ(Control("edit_ch_volume_4").Widget()->property("text").toString().right(2),
              QString::fromUtf8("дБ"));
    mWindow->Manager().View().SetCurChannelChange(4);
    auto* edit = qobject_cast<QLineEdit*>(Control("edit_ch_volume_4").Widget());
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->setText(QString::fromUtf8("-6 дБ"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().channels[4].trimAttenuation, 6);
    ChooseOption("option_item_language_en");
}

// A scale is offered only when every window fits the screen at it, a kept
// scale the screen cannot hold gives way, and no window starts off the screen.
TEST_F(OptionMenuTest, OnlyTheScalesWhoseWindowsFitTheScreenAreOffered) {
    const auto offered = [&](int scale) {
        QAction* item = OptionItem("option_item_scale_" + std::to_string(scale));
        const bool enabled = item != nullptr && item->isEnabled();
        mWindow->OpenMenu()->CloseMenu();
        return enabled;
    };
    ui::SetScreenAreaForScales(1920, 1160);  // 1920x1200 with a task bar
    EXPECT_TRUE(offered(100));
    EXPECT_TRUE(offered(150));
    EXPECT_FALSE(offered(175));
    EXPECT_FALSE(offered(200));
    // The choice as the user sees it on this screen, kept to be looked at.
    QAction* scales = OptionItem("option_item_scale_menu");
    ASSERT_TRUE(scales != nullptr && scales->menu() != nullptr);
    scales->menu()->adjustSize();
    EXPECT_TRUE(scales->menu()->grab().save(
        QString::fromStdString(testkit::ScreenshotPath("scale_menu_1920x1200.png"))));
    mWindow->OpenMenu()->CloseMenu();
    ui::StoreChosenDisplayScale(200);
    EXPECT_EQ(ui::ChooseDisplayScale(), 150) << "the largest scale that fits";
    ui::SetScreenAreaForScales(2560, 1560);
    EXPECT_TRUE(offered(200));
    EXPECT_EQ(ui::ChooseDisplayScale(), 200);
    ui::StoreChosenDisplayScale(0);
    ui::SetScreenAreaForScales(0, 0);

    // This screen is smaller than the main window: its title bar stays on it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GE(mWindow->Widget()->frameGeometry().left(), area.left());
    EXPECT_GE(mWindow->Widget()->frameGeometry().top(), area.top());
}

TEST_F(OptionMenuTest, RefusingTheFactoryDefaultKeepsTheTune) {
    TuneOutputFour();
    mDemo.amplifier->ClearReceived();
    mBoxes->Expect(0, {"cancel_btn"});
    ChooseOption("option_item_reset_default");
    ASSERT_TRUE(WaitFor([&] { return mBoxes->Answered(1); }, 5000));
    Idle();
    EXPECT_FALSE(mBoxes->SawLoading());
    EXPECT_EQ(Amp().channels[4].trimAttenuation, 7);
    EXPECT_TRUE(mDemo.amplifier->ReceivedReports().empty()) << "nothing is sent when refused";
}

TEST_F(OptionMenuTest, TheFactoryDefaultRestartsTheAmplifierAndShowsItsDefaults) {
    TuneOutputFour();
    EXPECT_EQ(Control("edit_ch_volume_4").Text(), "-7dB");
    bool awayWhileTold = false;
    mBoxes->Expect(0, {"confirm_btn"});  // the question
    // The restart box stays while the amplifier is away; the user closes it.
    mBoxes->Expect(0, {"confirm_btn"}, [&] {
        awayWhileTold = !mWindow->Manager().Link().IsConnected() &&
                        Control("btnConnect").Text() == "${btn_disconnected}";
        return awayWhileTold;
    });
    mBoxes->Expect(0, {"confirm_btn"});  // what the reset did
    ASSERT_TRUE(mWindow->Manager().Tuning().CanUndo());
    ChooseOption("option_item_reset_default");
    ASSERT_TRUE(WaitFor([&] { return mBoxes->Answered(2); }, 15000));
    EXPECT_TRUE(mBoxes->SawLoading());
    EXPECT_TRUE(awayWhileTold) << "the amplifier left the bus and the program let it go";
    EXPECT_EQ(mBoxes->Texts()[1], toolkit::Translate("${device_reboot}"));
    // It connects again when the amplifier is back, reading its defaults.
    ASSERT_TRUE(WaitFor([&] { return Reconnected(); }, 20000));
    EXPECT_EQ(Amp().channels[4].trimAttenuation, 0);
    EXPECT_FLOAT_EQ(mWindow->Manager().WorkingProfile().channels[4].gain, 0.0f);
    EXPECT_EQ(Control("edit_ch_volume_4").Text(), "0dB");
    EXPECT_EQ(Control("btnConnect").Text(), "${btn_connected}");
    EXPECT_FALSE(SawUnplugNotice()) << "an expected restart is no unplugged cable";
    // Said as what the user asked for, not as a tune found by surprise.
    ASSERT_TRUE(WaitFor([&] { return mBoxes->Answered(3); }, 5000));
    EXPECT_EQ(mBoxes->Texts()[2], toolkit::Translate("${factory_reset_done}"));
    EXPECT_FALSE(mWindow->Manager().Tuning().CanUndo());
    EXPECT_FALSE(Control("unsaved_mark").Visible());
}

// The option menu pulls the virtual amplifier's cable and plugs it back in:
// the program sees what a real cable does. Without a virtual amplifier the
// item is not offered.
TEST_F(OptionMenuTest, TheVirtualAmplifiersCableIsPulledAndPluggedBackFromTheMenu) {
    QAction* offered = OptionItem("option_item_virtual_cable");
    ASSERT_NE(offered, nullptr);
    EXPECT_FALSE(offered->isVisible());
    mWindow->OpenMenu()->CloseMenu();

    mWindow->SetVirtualAmplifier(mDemo.amplifier);
    mBoxes->Expect(0, {"confirm_btn"});  // the unplug notice
    ChooseOption("option_item_virtual_cable");
    ASSERT_TRUE(WaitFor([&] { return mBoxes->Answered(1); }, 15000)) << "no unplug notice";
    EXPECT_TRUE(SawUnplugNotice());
    EXPECT_FALSE(mDemo.amplifier->IsPlugged());
    EXPECT_FALSE(mWindow->Manager().Link().IsConnected());
    EXPECT_EQ(OptionItem("option_item_virtual_cable")->text().toStdString(),
              toolkit::Translate("${menu_virtual_plug}"));
    mWindow->OpenMenu()->CloseMenu();

    ChooseOption("option_item_virtual_cable");
    EXPECT_TRUE(mDemo.amplifier->IsPlugged());
    EXPECT_TRUE(WaitFor([&] { return Reconnected(); }, 15000)) << "plugged back, it connects again";
}

TEST_F(OptionMenuTest, ACablePulledDuringTheFactoryDefaultIsReportedAsSuch) {
    TuneOutputFour();
    mBoxes->Expect(0, {"confirm_btn"});  // the question
    mBoxes->Expect(0, {"confirm_btn"});  // the unplug notice
    // The factory-default command never arrives.
    mDemo.amplifier->UnplugAtFrame(device::CMD_MCU, device::MCU_FACTORY_DEFAULT, device::OP_SET, 1);
    ChooseOption("option_item_reset_default");
    ASSERT_TRUE(WaitFor([&] { return mBoxes->Answered(2); }, 15000)) << "no unplug notice";
    EXPECT_TRUE(SawUnplugNotice());
    EXPECT_TRUE(WaitFor([&] { return !mWindow->IsLoadingShown(); }, 5000));
    EXPECT_FALSE(mBoxes->Saw(toolkit::Translate("${device_reboot}")))
        << "a device that was not reset is not said to restart";
    EXPECT_FALSE(mWindow->Manager().Link().IsConnected());
    EXPECT_EQ(Control("btnConnect").Text(), "${btn_disconnected}");

    // Plugged in again, it still holds the tune, and the program shows it.
    mDemo.amplifier->Plug();
    ASSERT_TRUE(WaitFor([&] { return Reconnected(); }, 20000));
    EXPECT_EQ(Amp().channels[4].trimAttenuation, 7);
    EXPECT_EQ(Control("edit_ch_volume_4").Text(), "-7dB");
}

TEST_F(OptionMenuTest, ACablePulledDuringTheResetOfTheOutputsEndsTheLoadingWindow) {
    mBoxes->Expect(0, {"third_btn"});    // "${reset_to_empty}"
    mBoxes->Expect(0, {"confirm_btn"});  // the unplug notice
    // The first output is emptied, the second output's type never arrives.
    mDemo.amplifier->UnplugAtFrame(device::CMD_DSP, device::DSP_CH_TYPE, device::OP_SET, 2);
    Click("btn_reset_output");
    ASSERT_TRUE(WaitFor([&] { return mBoxes->Answered(2); }, 15000)) << "no unplug notice";
    EXPECT_TRUE(SawUnplugNotice());
    EXPECT_TRUE(WaitFor([&] { return !mWindow->IsLoadingShown(); }, 5000))
        << "the loading window must not outlive the device";
    EXPECT_FALSE(mWindow->Manager().Link().IsConnected());

    // The amplifier took only what reached it; plugged in again, the program
    // shows what the amplifier really holds.
    mDemo.amplifier->Plug();
    ASSERT_TRUE(WaitFor([&] { return Reconnected(); }, 20000));
    const auto state = Amp();
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(mWindow->Manager().WorkingProfile().outputs[c], state.channels[c].type) << c;
    }
}

}  // namespace
}  // namespace ui
