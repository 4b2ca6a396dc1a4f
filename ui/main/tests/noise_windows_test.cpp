// The noise gate window and the input noise threshold window in the running
// program: opened from the main page's button and through the user
// interface's services, driven as a user does (clicks, typing, arrow keys,
// sliders) down to what the virtual amplifier keeps; the bars following the
// amplifier's moving noise; the rows of the source's inputs; every way of
// closing; the cable pulled while the bars are polled; and a report after
// the window closed.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "device/dsp_subcommands.h"
#include "device/packet.h"
#include "dialog_driving.h"
#include "main_window_fixture.h"
#include "modal_script.h"
#include "toolkit/control_access.h"
#include "ui/dialogs/noise_gate_window.h"
#include "ui/dialogs/noise_threshold_window.h"

namespace ui {
namespace {

using namespace testing::dialog;

using testing::WaitFor;

// The time each InWindow call allows for its window to open and its steps to run.
constexpr int kPatienceMs = 15000;

class NoiseWindowsTest : public testing::MainWindowTest {
protected:
    // The noise clock is set before syncing so the demo protocol reads mNowMs from the start, and
    // received reports are cleared after syncing so NoiseRequests and SetsOf count only what a
    // test itself causes.
    void SetUp() override {
        MainWindowTest::SetUp();
        // The demo's input noise reads this clock, not real time, so a test moves the measured
        // noise by storing a new time in mNowMs.
        mDemo.protocol->SetNoiseClock([this] { return mNowMs.load(); });
        ASSERT_TRUE(StartAndSync());
        // The main window is made active so that the clicks and keys the tests send reach it.
        QApplication::setActiveWindow(mWindow->Widget());
        mDemo.amplifier->ClearReceived();
    }

    static toolkit::Window* TopModal() { return testing::TopModalWindow(); }

    // Opens the modal window titled title with open, runs act inside it, and returns what
    // testing::InModalWindow returns, with kPatienceMs as its time allowed.
    bool InWindow(const std::string& title, const std::function<void()>& open,
                  const std::function<void(toolkit::Window&)>& act) {
        return testing::InModalWindow(title, open, act, kPatienceMs);
    }

    // Counts the received reports whose bytes 4, 5 and 6 are CMD_DSP, DSP_INPUT_NOISE and OP_GET;
    // the size check keeps index 6 inside the report, and each match adds the bool as 1.
    size_t NoiseRequests() {
        size_t count = 0;
        for (const auto& report : mDemo.amplifier->ReceivedReports()) {
            count += report.size() > 6 && report[4] == device::CMD_DSP &&
                     report[5] == device::DSP_INPUT_NOISE && report[6] == device::OP_GET;
        }
        return count;
    }
    // Whether every shown bar and level is what the amplifier measures now.
    bool BarsShowTheAmplifier(toolkit::Window& window, int inputs) {
        // Both checks must hold for every input i below inputs: for a level of -42.26 the bar must
        // hold lround, -42, and the label must read " -42.3", with its leading space; the first
        // mismatch returns false.
        for (int i = 0; i < inputs; ++i) {
            const float level = mDemo.protocol->InputNoiseDb(i);
            char text[16];
            std::snprintf(text, sizeof text, " %.1f", level);
            if (Value(window, "progress_" + std::to_string(i)) != std::lround(level) ||
                window.Find("noise_" + std::to_string(i))->Text() != text) {
                return false;
            }
        }
        return true;
    }
    // An ASSERT here returns only from this helper, so the calling lambda goes on after a missing
    // button.
    void OpenGateFromTheMainPage() {
        auto* button = qobject_cast<QAbstractButton*>(Control("win_btn_noise_gate").Widget());
        ASSERT_NE(button, nullptr);
        button->click();
    }

    // Starts at 2000 ms, the first time the bar test reads.
    std::atomic<int64_t> mNowMs{2000};
};

TEST_F(NoiseWindowsTest, TheGateWindowFromTheMainButtonSetsTheAmplifiersGate) {
    const bool ran = InWindow(
        "noise_gate_wnd", [&] { OpenGateFromTheMainPage(); },
        [&](toolkit::Window& gate) {
            EXPECT_EQ(gate.ClassName(), "NoiseGateWnd");
            // The switch, here and on the main page.
            Click(gate, "btn_noise_gate");
            // Idle gives the click's message to the amplifier time to arrive before its state is
            // read.
            Idle();
            EXPECT_EQ(Amp().noiseGate, 1);
            EXPECT_EQ(Text(gate, "btn_noise_gate"), "${btn_noise_gate_on}");
            EXPECT_EQ(Control("btn_noise_gate").Text(), "${btn_noise_gate_on}");
            EXPECT_TRUE(Control("btn_noise_gate").Selected());
            // Typed values go to the nearest position.
            Type(gate, "edit_noise_threshold", "-40");
            Idle();
            // -40 lies between the positions -39.0 and -40.5; the nearer one, -40.5, is slider 24
            // but amplifier index 7, so the slider and the amplifier count positions on different
            // scales.
            EXPECT_EQ(Text(gate, "edit_noise_threshold"), "-40.5dB");
            EXPECT_EQ(Value(gate, "slider_noise_threshold"), 24);
            EXPECT_EQ(Amp().noiseGateThresholdIndex, 7);
            Type(gate, "edit_drc_gain", "-3.5");
            Idle();
            EXPECT_EQ(Text(gate, "edit_drc_gain"), "-3.5dB");
            EXPECT_EQ(Value(gate, "slider_drc_gain"), 28);
            EXPECT_EQ(Amp().noiseGateGainIndex, 28);
            // The working profile keeps the dB value itself, not the position index.
            EXPECT_FLOAT_EQ(mWindow->Manager().WorkingProfile().noiseGateDrcGain, -3.5f);
            // Arrow keys step one position.
            Key(gate, "edit_noise_threshold", Qt::Key_Up);
            Key(gate, "edit_drc_gain", Qt::Key_Down);
            Idle();
            // One step up from -40.5 is -39.0 and index 7 becomes 6, so each threshold step is 1.5
            // dB and the index falls as the threshold rises: -30 is index 0.
            EXPECT_EQ(Text(gate, "edit_noise_threshold"), "-39.0dB");
            EXPECT_EQ(Amp().noiseGateThresholdIndex, 6);
            EXPECT_EQ(Text(gate, "edit_drc_gain"), "-5.0dB");
            EXPECT_EQ(Amp().noiseGateGainIndex, 27);
            // A slider moved by the user.
            auto* slider = qobject_cast<QAbstractSlider*>(Widget(gate, "slider_drc_gain"));
            ASSERT_NE(slider, nullptr);
            // End moves the slider to its last position, which is index 48 and 16.0dB.
            QTest::keyClick(slider, Qt::Key_End);
            Idle();
            EXPECT_EQ(Amp().noiseGateGainIndex, 48);
            EXPECT_EQ(Text(gate, "edit_drc_gain"), "16.0dB");
            // At the ends a step sends nothing; garbage sends nothing either.
            Type(gate, "edit_noise_threshold", "-30");
            Idle();
            EXPECT_EQ(Amp().noiseGateThresholdIndex, 0);
            // Cleared so SetsOf counts only the end steps and the garbage typed below.
            mDemo.amplifier->ClearReceived();
            Key(gate, "edit_noise_threshold", Qt::Key_Up);
            Key(gate, "edit_drc_gain", Qt::Key_Up);
            Type(gate, "edit_noise_threshold", "loud");
            Type(gate, "edit_drc_gain", "dB");
            Idle();
            EXPECT_EQ(SetsOf(device::DSP_NOISE_GATE_THRESHOLD), 0u);
            EXPECT_EQ(SetsOf(device::DSP_NOISE_GATE_DRC_GAIN), 0u);
            // After the rejected input both edits show the last accepted values.
            EXPECT_EQ(Text(gate, "edit_noise_threshold"), "-30.0dB");
            EXPECT_EQ(Text(gate, "edit_drc_gain"), "16.0dB");
            // Off again: the values are locked until it is on.
            Click(gate, "btn_noise_gate");
            Idle();
            EXPECT_EQ(Amp().noiseGate, 0);
            EXPECT_EQ(Control("btn_noise_gate").Text(), "${btn_noise_gate_off}");
            EXPECT_FALSE(Control("btn_noise_gate").Selected());
            EXPECT_FALSE(Widget(gate, "slider_noise_threshold")->isEnabled());
            EXPECT_FALSE(Widget(gate, "edit_drc_gain")->isEnabled());
            // Confirming closes the gate window, so InWindow returns and no modal window should be
            // left.
            Click(gate, "confirm_btn");
        });
    EXPECT_TRUE(ran);
    EXPECT_EQ(TopModal(), nullptr);
}

TEST_F(NoiseWindowsTest, EveryButtonClosesTheWindowsAndTheBarsStopAsking) {
    for (const char* button : {"closebtn", "confirm_btn"}) {
        SCOPED_TRACE(button);
        // -1 is never returned by the window, so if the window never returned the check below
        // fails.
        int code = -1;
        EXPECT_TRUE(InWindow(
            "noise_gate_wnd",
            [&] { code = OpenNoiseGateWindow(mWindow.get(), mWindow->Manager()); },
            [&](toolkit::Window& gate) { Click(gate, button); }));
        // The gate window returns 1 for confirm_btn and 0 for closebtn.
        EXPECT_EQ(code, std::string(button) == "confirm_btn" ? 1 : 0);
    }
    for (const char* button : {"closebtn", "cancel_btn", "confirm_btn"}) {
        SCOPED_TRACE(button);
        platform::WindowHandle handle = platform::kNoWindow;
        // The threshold window is waited for under the title "msgwnd", not under a noise-specific
        // title.
        EXPECT_TRUE(InWindow(
            "msgwnd", [&] { mWindow->OpenNoiseThresholdWindow(); },
            [&](toolkit::Window& noise) {
                handle = noise.Handle();
                // While the window is open the link keeps its handle; after any button it is back
                // to kNoWindow.
                EXPECT_EQ(mWindow->Manager().Link().NoiseWnd(), handle);
                EXPECT_TRUE(noise.HasTimer(4112));
                Click(noise, button);
                // The timer 4112 is already gone right after the click returns, before the window
                // has finished closing.
                EXPECT_FALSE(noise.HasTimer(4112));
            }));
        EXPECT_EQ(mWindow->Manager().Link().NoiseWnd(), platform::kNoWindow);
        // Nothing more is asked once it closed.
        ASSERT_TRUE(WaitQueueIdle());
        const size_t asked = NoiseRequests();
        Idle();
        EXPECT_EQ(NoiseRequests(), asked);
    }
}

TEST_F(NoiseWindowsTest, TheBarsFollowTheAmplifiersNoiseAndTheThresholdIsKept) {
    const bool ran = InWindow(
        "msgwnd", [&] { mWindow->OpenNoiseThresholdWindow(); },
        [&](toolkit::Window& noise) {
            EXPECT_EQ(noise.ClassName(), "NoiseThresholdWnd");
            // Each time set here changes the demo's noise, and the bars must catch up within 5 s
            // of each one.
            for (int64_t now : {2000, 2400, 31000}) {
                mNowMs = now;
                EXPECT_TRUE(WaitFor([&] { return BarsShowTheAmplifier(noise, 8); }, 5000)) << now;
            }
            for (int i = 0; i < 12; ++i) {
                // Twelve row groups exist, and with this source only the first eight are shown.
                EXPECT_EQ(noise.Find("prg_group_" + std::to_string(i))->Visible(), i < 8) << i;
            }
            auto* bar = qobject_cast<QProgressBar*>(Widget(noise, "progress_0"));
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->minimum(), -100);
            EXPECT_EQ(bar->maximum(), 0);
            EXPECT_EQ(bar->orientation(), Qt::Vertical);
            // The threshold.
            Type(noise, "value_edt", "-30");
            Idle();
            // -30 is above the range, so it is limited to -40, the highest threshold.
            EXPECT_EQ(Text(noise, "value_edt"), "-40dBu");
            EXPECT_EQ(Amp().inputThreshold, -40);
            Type(noise, "value_edt", "-70");
            Idle();
            EXPECT_EQ(toolkit::Translate(Text(noise, "value_edt")), toolkit::Translate("${off}"));
            // -70 is below the range: it goes to -61, which the edit shows as the translated off
            // text; both sides are translated to compare.
            EXPECT_EQ(Amp().inputThreshold, -61);
            Key(noise, "value_edt", Qt::Key_Up);
            Idle();
            // One step up from off gives -60; two steps down give -61 again, so the second step
            // hits the lower end and sends nothing.
            EXPECT_EQ(Text(noise, "value_edt"), "-60dBu");
            EXPECT_EQ(Amp().inputThreshold, -60);
            Key(noise, "value_edt", Qt::Key_Down);
            Key(noise, "value_edt", Qt::Key_Down);
            Idle();
            EXPECT_EQ(Amp().inputThreshold, -61);
            mDemo.amplifier->ClearReceived();
            Type(noise, "value_edt", "quiet");
            Idle();
            // Text that is not a number sends nothing and leaves both the amplifier and the
            // working profile at -61.
            EXPECT_EQ(SetsOf(device::DSP_INPUT_THRESHOLD), 0u);
            EXPECT_EQ(Amp().inputThreshold, -61);
            EXPECT_EQ(mWindow->Manager().WorkingProfile().inputThreshold, -61);
            Click(noise, "confirm_btn");
        });
    EXPECT_TRUE(ran);
}

TEST_F(NoiseWindowsTest, ASourceWithTwoInputsShowsTwoRowsInANarrowerWindow) {
    int fullWidth = 0;
    // The first opening only measures the width with the default inputs; its result is not
    // checked, and if it never ran fullWidth stays 0 so the width check below fails.
    InWindow(
        "msgwnd", [&] { mWindow->OpenNoiseThresholdWindow(); },
        [&](toolkit::Window& noise) {
            fullWidth = noise.Widget()->width();
            Click(noise, "closebtn");
        });
    mWindow->Manager().Inputs().SetInputSourceTo(2);  // Bluetooth
    // The queue must be idle so the new source is in place before the window is opened again.
    ASSERT_TRUE(WaitQueueIdle());
    const bool ran = InWindow(
        "msgwnd", [&] { mWindow->OpenNoiseThresholdWindow(); },
        [&](toolkit::Window& noise) {
            // With two rows instead of eight the window is 100 pixels narrower.
            EXPECT_EQ(noise.Widget()->width(), fullWidth - 100);
            for (int i = 0; i < 12; ++i) {
                EXPECT_EQ(noise.Find("prg_group_" + std::to_string(i))->Visible(), i < 2) << i;
                EXPECT_EQ(noise.Find("in_" + std::to_string(i))->Visible(), i < 2) << i;
            }
            EXPECT_TRUE(WaitFor([&] { return BarsShowTheAmplifier(noise, 2); }, 5000));
            testing::ExpectEverythingFits(noise, "two inputs");
            testing::SaveScreenshot(noise, "noise_threshold_two_inputs_en_100");
            Click(noise, "cancel_btn");
        });
    EXPECT_TRUE(ran);
}

TEST_F(NoiseWindowsTest, WithoutAnAmplifierTheBarsStayEmpty) {
    // The link must be down before the window opens, and the reports are cleared so the final
    // count includes only what the window sent.
    mWindow->Manager().Device().DisconnectDevice();
    ASSERT_TRUE(WaitFor([&] { return !mWindow->Manager().Link().IsConnected(); }));
    mDemo.amplifier->ClearReceived();
    InWindow(
        "msgwnd", [&] { mWindow->OpenNoiseThresholdWindow(); },
        [&](toolkit::Window& noise) {
            // With no link the window starts no timer 4112, and after Idle every bar stays at its
            // minimum, -100.
            EXPECT_FALSE(noise.HasTimer(4112));
            Idle();
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(Value(noise, "progress_" + std::to_string(i)), -100) << i;
            }
            Click(noise, "closebtn");
        });
    EXPECT_EQ(NoiseRequests(), 0u);
}

TEST_F(NoiseWindowsTest, APulledCableWhilePollingEmptiesTheBarsAndTellsTheUser) {
    // The answerer exists before the window opens so it can answer the box the main window shows
    // over it.
    testing::BoxAnswerer boxes(mWindow.get());
    const bool ran = InWindow(
        "msgwnd", [&] { mWindow->OpenNoiseThresholdWindow(); },
        [&](toolkit::Window& noise) {
            ASSERT_TRUE(WaitFor([&] { return BarsShowTheAmplifier(noise, 8); }, 5000));
            // The main window tells of the unplugged amplifier over this one;
            // the answer waits for that box, not for this window.
            boxes.Expect(1, {}, testing::AMessageBoxIsUp);
            mDemo.amplifier->Unplug();
            EXPECT_TRUE(WaitFor([&] { return boxes.Answered(1); }));
            // The bars go back to -100 within 3 s of the unplug and the level labels are emptied.
            EXPECT_TRUE(WaitFor([&] { return Value(noise, "progress_0") == -100; }, 3000));
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(Value(noise, "progress_" + std::to_string(i)), -100) << i;
                EXPECT_EQ(Text(noise, ("noise_" + std::to_string(i)).c_str()), "") << i;
            }
            // The unplug leaves the threshold window open and modal.
            EXPECT_TRUE(noise.IsRunningModal());
            Click(noise, "closebtn");
        });
    EXPECT_TRUE(ran);
    // The expected text is the translated device_plugout string used as a format with "AMP-UI" as
    // its one argument.
    char unplugged[256];
    std::snprintf(unplugged, sizeof unplugged, toolkit::Translate("${device_plugout}").c_str(),
                  "AMP-UI");
    EXPECT_TRUE(boxes.Saw(unplugged));
    EXPECT_FALSE(mWindow->Manager().Link().IsConnected());
}

TEST_F(NoiseWindowsTest, AReportAfterTheWindowClosedGoesNowhere) {
    InWindow(
        "msgwnd", [&] { mWindow->OpenNoiseThresholdWindow(); },
        [&](toolkit::Window& noise) {
            ASSERT_TRUE(WaitFor([&] { return BarsShowTheAmplifier(noise, 8); }, 5000));
            // A poll still on its way when the window closes.
            mDemo.amplifier->DelayAnswers(std::chrono::milliseconds(300));
            mWindow->Manager().Link().Get_Input_Noise(0, 7, false);
            Click(noise, "closebtn");
        });
    EXPECT_EQ(mWindow->Manager().Link().NoiseWnd(), platform::kNoWindow);
    // Idle lets the delayed answer arrive while no noise window is registered.
    Idle();
    mDemo.amplifier->DelayAnswers(std::chrono::milliseconds(0));
    // And one the amplifier sends by itself, read in place of an answer.
    mDemo.amplifier->SendFrame(device::CMD_DSP, device::DSP_INPUT_NOISE, device::OP_UPDATE,
                               {0, 1, 30, 0, 31, 0});
    mWindow->Manager().Link().Get_Source();
    Idle();
    // Still synchronised: neither noise report, arriving with no window open, broke the link's
    // state.
    EXPECT_TRUE(mWindow->Manager().Context().IsSynchronised());
}

TEST_F(NoiseWindowsTest, TheAdvanceMenusItemIsHiddenInThisModelButRouted) {
    auto* advance = qobject_cast<QAbstractButton*>(Control("btn_advance").Widget());
    ASSERT_NE(advance, nullptr);
    advance->click();
    ASSERT_NE(mWindow->OpenMenu(), nullptr);
    toolkit::ControlHandle* item = mWindow->OpenMenu()->FindItem("advance_item_noise_threshold");
    ASSERT_NE(item, nullptr);
    // The menu item exists but is hidden for this model.
    EXPECT_FALSE(item->Visible());
    mWindow->OpenMenu()->CloseMenu();
    // A model that offers it opens the window from its click.
    const bool ran = InWindow(
        "msgwnd",
        [&] {
            // The menu click is posted straight to the main window as a message, and Idle
            // dispatches it so the window opens inside open.
            platform::PostMessage(
                mWindow->Handle(), toolkit::WM_MENU_CLICK, 0, 0,
                platform::MakeRecord(toolkit::MenuClick{"advance_item_noise_threshold", "", ""}));
            Idle();
        },
        [&](toolkit::Window& noise) {
            EXPECT_EQ(noise.ClassName(), "NoiseThresholdWnd");
            Click(noise, "closebtn");
        });
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace ui
