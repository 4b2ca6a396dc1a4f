// The controls for the whole amplifier as the user handles them: the switch
// buttons, the main volume's slider and edit, the main mute, the ACC delay,
// the source menu with the volume read back after a switch, and the input
// routing options; and their texts, on and off, in every language.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "main_window_fixture.h"

namespace ui {
namespace {

using testing::MainWindowTest;
using testing::WaitFor;

// The colour a switch's text takes while it is on, and on the next line while it is off;
// ExpectShows compares the toolkit control's text colour with these.
constexpr uint32_t kOnColor = 0xFFFFFFFF;
constexpr uint32_t kOffColor = 0xFFFF0000;

// One row per switch: the control's name, the text keys it shows on and off, and the amplifier's
// field that the switch moves.
struct SwitchCase {
    const char* name;
    const char* onText;
    const char* offText;
    // A pointer to member, read as Amp().*field, so one loop can check each switch against its own
    // byte of the amplifier's state.
    uint8_t virtual_device::AmplifierState::*field;
    uint8_t onValue;  // what the amplifier holds while the switch is on
};

// The amplifier switch counts as on while ampMute is 0, so its onValue is 0; every other row is on
// at 1.
const SwitchCase kSwitches[] = {
    {"btn_amp_onoff", "${amp_on}", "${amp_off}", &virtual_device::AmplifierState::ampMute, 0},
    {"btn_rem_out1_onoff", "${rem_out1_on}", "${rem_out1_off}",
     &virtual_device::AmplifierState::remOut1, 1},
    {"btn_rem_out2_onoff", "${rem_out2_on}", "${rem_out2_off}",
     &virtual_device::AmplifierState::remOut2, 1},
    {"btn_2ohm_spk", "${btn_2ohm_spk}", "${btn_4ohm_spk}", &virtual_device::AmplifierState::spkOhm,
     1},
    {"btn_2ohm_spk_13", "${btn_2ohm_spk_13}", "${btn_4ohm_spk_13}",
     &virtual_device::AmplifierState::spkOhm13, 1},
    {"btn_2ohm_spk_21", "${btn_2ohm_spk_21}", "${btn_4ohm_spk_21}",
     &virtual_device::AmplifierState::spkOhm21, 1},
    {"btn_noise_gate", "${btn_noise_gate_on}", "${btn_noise_gate_off}",
     &virtual_device::AmplifierState::noiseGate, 1},
};

class TopPanelTest : public MainWindowTest {
protected:
    // qobject_cast gives null when the control's widget is not a button, and the tests assert
    // against that before clicking.
    QAbstractButton* Button(const std::string& name) {
        return qobject_cast<QAbstractButton*>(Control(name).Widget());
    }
    QSlider* Slider(const std::string& name) {
        return qobject_cast<QSlider*>(Control(name).Widget());
    }
    void ClickOn(QWidget* widget) {
        // The click lands a third of the way across and halfway down the widget, well inside it.
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                          QPoint(widget->width() / 3, widget->height() / 2));
    }
    // Sends one wheel event straight to the widget. An angle of 120 is one notch up in Qt's units
    // and -120 one notch down. The slider moves one position per notch: three notches down from 40
    // give 37 below.
    static void Wheel(QWidget* widget, int angle) {
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
    }
    // Checks both sides of a switch: the toolkit control's selection, colour and untranslated text
    // key, and the Qt button's text, which must be that key translated into the current language.
    void ExpectShows(const SwitchCase& s, bool on) {
        toolkit::Control& button = Control(s.name);
        EXPECT_EQ(button.Selected(), on) << s.name;
        EXPECT_EQ(button.TextColor(), on ? kOnColor : kOffColor) << s.name;
        EXPECT_EQ(button.Text(), on ? s.onText : s.offText) << s.name;
        EXPECT_EQ(Button(s.name)->text().toStdString(),
                  toolkit::Translate(on ? s.onText : s.offText))
            << s.name;
    }
    // Counts the reports the amplifier received whose bytes 4 to 6 form a DSP set of the main
    // volume; each matching report adds 1 through the bool.
    int VolumeSets() {
        int count = 0;
        for (const auto& report : mDemo.amplifier->ReceivedReports()) {
            count += report.size() > 6 && report[4] == device::CMD_DSP && report[5] == 0x02 &&
                     report[6] == device::OP_SET;
        }
        return count;
    }
    // Clicks every switch that does not show the wanted state.
    void SetAllSwitches(bool on) {
        for (const SwitchCase& s : kSwitches) {
            if (Control(s.name).Selected() != on) {
                ClickOn(Button(s.name));
            }
        }
        // Lets the clicks' work finish before the caller checks anything.
        Idle();
    }
};

// The state each switch shows first is checked against the amplifier. Two clicks then turn it over
// and back, and after each click the button and the amplifier must agree again, so the loop leaves
// every switch as it found it.
TEST_F(TopPanelTest, EverySwitchTurnsOverWithAClickAndTheAmplifierFollows) {
    ASSERT_TRUE(StartAndSync());
    for (const SwitchCase& s : kSwitches) {
        QAbstractButton* button = Button(s.name);
        ASSERT_NE(button, nullptr) << s.name;
        const bool before = Control(s.name).Selected();
        // For btn_amp_onoff, for example, the button must show on exactly when ampMute is 0.
        ASSERT_EQ(Amp().*s.field == s.onValue, before) << s.name;
        ExpectShows(s, before);
        ClickOn(button);
        // The click only queues a command; waiting for the queue to empty lets the amplifier's
        // state catch up before it is read.
        ASSERT_TRUE(WaitQueueIdle());
        ExpectShows(s, !before);
        EXPECT_EQ(Amp().*s.field == s.onValue, !before) << s.name;
        ClickOn(button);
        ASSERT_TRUE(WaitQueueIdle());
        ExpectShows(s, before);
        EXPECT_EQ(Amp().*s.field == s.onValue, before) << s.name;
    }
    // A click on one remote output leaves the other as it was.
    ClickOn(Button("btn_rem_out2_onoff"));
    ASSERT_TRUE(WaitQueueIdle());
    // Both remote outputs are on again after the loop, so this click drops only remOut2 to 0.
    EXPECT_EQ(Amp().remOut1, 1);
    EXPECT_EQ(Amp().remOut2, 0);
}

// Without an amplifier there is nothing to read back, so the edit and the working profile must
// take the slider's own position.
TEST_F(TopPanelTest, WithNoAmplifierTheMainVolumeShowsWhereItsSliderIs) {
    CloseWindow();
    // Replaced before MakeWindow, so the new window is built on a backend with no device.
    mBackend = std::make_shared<virtual_device::VirtualHidBackend>();  // nothing plugged in
    MakeWindow();
    ASSERT_TRUE(mWindow->Start());
    QApplication::processEvents();
    ASSERT_FALSE(mWindow->Manager().Context().IsSynchronised());
    QSlider* slider = Slider("slider_main_volume");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(Control("edit_main_volume").Text(), std::to_string(slider->value()));
    EXPECT_EQ(mWindow->Manager().WorkingProfile().mainVolume, slider->value());
    EXPECT_FALSE(mWindow->Manager().Tuning().HasOfflineTune())
        << "showing it is no tune of the user's";
}

TEST_F(TopPanelTest, TheMainVolumeFromWheelKeysAndTypedText) {
    ASSERT_TRUE(StartAndSync());
    QSlider* slider = Slider("slider_main_volume");
    ASSERT_NE(slider, nullptr);
    // Positions run from 0 to 40. The test's numbers show how they map: 40 is attenuation 0, 37 is
    // 1, 15 is 17, 14 is 18, 10 is 24 and 0 is 66.
    EXPECT_EQ(slider->maximum(), 40);
    // The demo amplifier plays at -12 dB: position 14.
    EXPECT_EQ(slider->value(), 14);
    EXPECT_EQ(Control("edit_main_volume").Text(), "14");

    // End moves the slider to its maximum, 40, which sends attenuation 0.
    QTest::keyClick(slider, Qt::Key_End);
    Idle();
    EXPECT_EQ(Amp().volumeAttenuation, 0);
    EXPECT_EQ(Control("edit_main_volume").Text(), "40");
    // Three notches at once: the rate limit holds the last ones back, the
    // window's timer sends the last value.
    Wheel(slider, -120);
    Wheel(slider, -120);
    Wheel(slider, -120);
    EXPECT_EQ(slider->value(), 37);
    // 37 is 4.7 dB: attenuation 1.31, sent when the window's timer comes.
    ASSERT_TRUE(WaitFor([&] { return Amp().volumeAttenuation == 1; }));
    Idle();
    EXPECT_EQ(Amp().volumeAttenuation, 1);
    EXPECT_EQ(Control("edit_main_volume").Text(), "37");

    TypeAndEnter("edit_main_volume", "10");
    Idle();
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(Amp().volumeAttenuation, 24);

    // Cleared so that VolumeSets below counts only what the rejected text sent.
    mDemo.amplifier->ClearReceived();
    TypeAndEnter("edit_main_volume", "loud");
    Idle();
    EXPECT_EQ(VolumeSets(), 0);
    // Text that is not a number is refused: the edit goes back to the last position and the
    // amplifier keeps attenuation 24.
    EXPECT_EQ(Control("edit_main_volume").Text(), "10");
    EXPECT_EQ(Amp().volumeAttenuation, 24);

    // The translated word for "off" is accepted in the edit and stands for position 0.
    TypeAndEnter("edit_main_volume", QString::fromStdString(toolkit::Translate("${off}")));
    Idle();
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(Amp().volumeAttenuation, 66);
}

// A volume change while muted lifts the mute: one notch up from 14 reaches 15, and both the
// amplifier's mute and the button clear.
TEST_F(TopPanelTest, MuteAndTheVolumeThatLiftsIt) {
    ASSERT_TRUE(StartAndSync());
    ClickOn(Button("main_mute"));
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().mute, 1);
    EXPECT_TRUE(Control("main_mute").Selected());
    Wheel(Slider("slider_main_volume"), 120);
    Idle();
    EXPECT_EQ(Amp().mute, 0);
    EXPECT_FALSE(Control("main_mute").Selected());
    EXPECT_EQ(Amp().volumeAttenuation, 17);  // position 15
}

// At position 0 the ACC edit shows the translated "off" word, not 0; two notches up give 2, which
// is sent to the MCU's accDelay.
TEST_F(TopPanelTest, TheAccDelayFromItsSliderAndEdit) {
    ASSERT_TRUE(StartAndSync());
    QSlider* slider = Slider("slider_acc");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(Control("edit_acc").Text(), toolkit::Translate("${off}"));
    Wheel(slider, 120);
    Wheel(slider, 120);
    Idle();
    EXPECT_EQ(mDemo.protocol->Mcu().accDelay, 2);
    EXPECT_EQ(Control("edit_acc").Text(), "2");
    TypeAndEnter("edit_acc", "7");
    Idle();
    EXPECT_EQ(slider->value(), 7);
    EXPECT_EQ(mDemo.protocol->Mcu().accDelay, 7);
    // As with the volume, a word that is not a number changes nothing, and the edit shows 7 again.
    TypeAndEnter("edit_acc", "later");
    Idle();
    EXPECT_EQ(mDemo.protocol->Mcu().accDelay, 7);
    EXPECT_EQ(Control("edit_acc").Text(), "7");
}

// Before the switch the source button holds the low level key, and among the menu's visible
// entries exactly that one must be checked.
TEST_F(TopPanelTest, TheSourceMenuSwitchesAndTheVolumeIsReadBack) {
    ASSERT_TRUE(StartAndSync());
    EXPECT_EQ(Control("btn_source").Text(), "${source_low}");
    ClickOn(Button("btn_source"));
    ASSERT_NE(mWindow->OpenMenu(), nullptr);
    QMenu* menu = mWindow->OpenMenu()->Menu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> shown;
    QAction* optical = nullptr;
    for (QAction* action : menu->actions()) {
        // Hidden actions are left out of both the count and the check, since only visible entries
        // reach the user.
        if (!action->isVisible()) {
            continue;
        }
        shown.push_back(action->text().toStdString());
        if (action->text().toStdString() == toolkit::Translate("${source_opt}")) {
            optical = action;
        }
        EXPECT_EQ(action->isChecked(),
                  action->text().toStdString() == toolkit::Translate("${source_low}"));
    }
    EXPECT_EQ(shown.size(), 5u);  // optical, Bluetooth, low level, high level, DMP
    ASSERT_NE(optical, nullptr);
    // trigger runs the action as a choice from the menu would; the menu is then closed by hand.
    optical->trigger();
    mWindow->OpenMenu()->CloseMenu();

    // Optical was never played on this amplifier: 0 dB, position 28. The
    // window asks for it a second after the switch.
    ASSERT_TRUE(WaitFor([&] { return Control("edit_main_volume").Text() == "28"; }, 5000));
    // sourceCode is the amplifier's code for the source now playing; the test expects 81 after
    // optical and 85 after low level.
    EXPECT_EQ(Amp().sourceCode, 81);
    EXPECT_EQ(Control("btn_source").Text(), "${source_opt}");
    EXPECT_EQ(Slider("slider_main_volume")->value(), 28);

    // Back to low level through the list: its own -12 dB comes back.
    auto* list = qobject_cast<QComboBox*>(Control("btn_input_source").Widget());
    ASSERT_NE(list, nullptr);
    const int low = list->findText(QString::fromStdString(toolkit::Translate("${source_low}")));
    ASSERT_GE(low, 0);
    // setCurrentIndex alone does not emit activated, which Qt keeps for the user's own choices, so
    // the test emits it after setting the index.
    list->setCurrentIndex(low);
    emit list->activated(low);
    ASSERT_TRUE(WaitFor([&] { return Control("edit_main_volume").Text() == "14"; }, 5000));
    EXPECT_EQ(Amp().sourceCode, 85);
    // Low level's -12 dB at position 14 reads back as attenuation 18.
    EXPECT_EQ(Amp().volumeAttenuation, 18);
}

TEST_F(TopPanelTest, RoutingOptionsFollowTheSourceAndRouteInputs) {
    ASSERT_TRUE(StartAndSync());
    // Opens the routing page so the option buttons are laid out and visible.
    ClickOn(Button("ch_select_1"));  // the routing page
    QApplication::processEvents();
    // Low level: eight inputs per output.
    QAbstractButton* in3 = Button("option_ch_in3_2");
    ASSERT_NE(in3, nullptr);
    ASSERT_TRUE(in3->isVisible());
    // sources[4] is the entry this test reads while low level plays; mixMask[2] holds one bit per
    // input routed to output index 2.
    const uint32_t before = Amp().sources[4].mixMask[2];
    ClickOn(in3);
    ASSERT_TRUE(WaitQueueIdle());
    // option_ch_in3_2 flips bit 2 of that mask: a mask of 0b0001 becomes 0b0101, and the second
    // click takes it back.
    EXPECT_EQ(Amp().sources[4].mixMask[2], before ^ (1u << 2));
    // A newly routed input gets a trim of 100; when the first click removed the input instead,
    // there is no trim to check.
    if ((before & 1u << 2) == 0) {
        EXPECT_EQ(Amp().sources[4].mixTrim[2][2], 100);
    }
    ClickOn(in3);
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().sources[4].mixMask[2], before);

    // Set through the manager rather than the menu; the page must then follow optical's two
    // inputs, keeping in2 visible while in3 and in8 hide.
    mWindow->Manager().Inputs().SetInputSourceTo(0);  // optical: two inputs
    QApplication::processEvents();
    EXPECT_TRUE(Button("option_ch_in2_2")->isVisible());
    EXPECT_FALSE(Button("option_ch_in3_2")->isVisible());
    EXPECT_FALSE(Button("option_ch_in8_9")->isVisible());
}

// Every switch shows its state, on and off, in every language.
TEST_F(TopPanelTest, SwitchTextsShowOnAndOffInEveryLanguage) {
    ASSERT_TRUE(StartAndSync());
    // Both passes set every switch the same way, so a text missing in any language, for either
    // state, shows up.
    for (bool on : {true, false}) {
        SetAllSwitches(on);
        for (const auto& [language, stored] : testing::kEveryLanguage) {
            SwitchLanguage(language, stored);
            QApplication::processEvents();
            for (const SwitchCase& s : kSwitches) {
                ExpectShows(s, on);
            }
        }
        SwitchLanguage("en", "0");
    }
}

}  // namespace
}  // namespace ui
