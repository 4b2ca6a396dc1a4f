// The noise gate and the input noise threshold as their windows drive them,
// against the virtual amplifier: typed, stepped and slid values down to the
// indices the amplifier keeps, the poll queued and its answers up to the
// bars, and a closed window letting go of the noise reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/model_cfg.h"
#include "controller/noise_gate_panel.h"
#include "controller/noise_threshold_panel.h"
#include "controller_fixture.h"
#include "device/dsp_subcommands.h"
#include "device/window_messages.h"

namespace {

using controller::NoiseGatePanel;
using controller::NoiseThresholdPanel;
using test_support::FakeControl;
using test_support::FakePage;

// TwoWindowSink sends any message whose target is this handle to the dialog queue instead of the
// fixture's main queue. That is how the tests tell the threshold window's noise reports apart from
// main page traffic.
constexpr platform::WindowHandle kWindowHandle = 2;

// A dialog's controls: the fake page's, under a handle of its own.
class WindowPage final : public toolkit::ControlAccess {
public:
    // Each override forwards to the FakePage, except Handle, which returns kWindowHandle, and
    // Retranslate, which does nothing. Get, TimerRunning and TimerPeriod read back what a panel
    // set on the fake's controls and timers.
    toolkit::ControlHandle* FindControl(const std::string& name) override {
        return mPage.FindControl(name);
    }
    platform::WindowHandle Handle() const override { return kWindowHandle; }
    void SetTimer(int id, int ms) override { mPage.SetTimer(id, ms); }
    void KillTimer(int id) override { mPage.KillTimer(id); }
    void Retranslate() override {}
    FakeControl& Get(const std::string& name) { return mPage.Get(name); }
    bool TimerRunning(int id) const { return mPage.TimerRunning(id); }
    int TimerPeriod(int id) const { return mPage.TimerPeriod(id); }

private:
    FakePage mPage;
};

// Messages for the main page go where the fixture pumps them; those for the
// dialog queue up here.
class TwoWindowSink final : public platform::MessageSink {
public:
    // Shares the fixture's main queue, so messages aimed at any other target still reach the place
    // the fixture pumps.
    explicit TwoWindowSink(std::shared_ptr<test_support::QueueSink> main)
        : mMain(std::move(main)) {}
    bool Post(platform::PostedMessage message) override {
        return message.target == kWindowHandle ? mDialog.Post(std::move(message))
                                               : mMain->Post(std::move(message));
    }
    // Takes only from the dialog queue; messages for the main page never show up through it.
    bool Take(platform::PostedMessage* message) { return mDialog.Take(message); }

private:
    std::shared_ptr<test_support::QueueSink> mMain;
    // Holds messages posted to kWindowHandle until DeliverNoiseReport or a test takes them.
    test_support::QueueSink mDialog{kWindowHandle};
};

class NoisePanels : public test_support::ControllerTest {
protected:
    // The base SetUp runs first, then this sink replaces the message sink so dialog messages are
    // split off. The noise clock reads mNowMs, so tests choose the time the demo protocol sees.
    // The slider ranges are set here because the gate panel holds values to its sliders' ranges,
    // as the narrower 5 to 20 case shows.
    void SetUp() override {
        ControllerTest::SetUp();
        platform::SetMessageSink(mSinks);
        mDemo.protocol->SetNoiseClock([this] { return mNowMs.load(); });
        mWindow.Get("slider_noise_threshold").SetRange(0, 31);
        mWindow.Get("slider_drc_gain").SetRange(0, 48);
    }
    // ClearReceived after syncing makes every count and request list start from frames sent after
    // the connection, not from the sync itself.
    void Connect() {
        ASSERT_TRUE(ConnectAndSync());
        mDemo.amplifier->ClearReceived();
    }
    void Type(const char* edit, const std::string& text) { mWindow.Get(edit).SetText(text); }
    // Fails the test, naming the type and the control, when the panel reports the notification as
    // not handled.
    void Notify(NoiseGatePanel& panel, const char* type, const char* name) {
        toolkit::Notification n;
        n.type = type;
        n.name = name;
        EXPECT_TRUE(panel.Handle(n)) << type << " " << name;
    }
    // Waits for the queue to drain first, so every set the panel queued has reached the amplifier
    // before frames of subcommand sub are counted.
    size_t Sets(uint8_t sub) {
        EXPECT_TRUE(WaitQueueIdle());
        return SetsOf(sub).size();
    }
    // The noise requests the amplifier received, as (first, last).
    std::vector<std::pair<int, int>> NoiseRequests() {
        // Frames shorter than two bytes are skipped, so each pair is the first and last input
        // asked for, e.g. {0, 7} for eight inputs.
        std::vector<std::pair<int, int>> requests;
        for (auto& [sub, data] : DspFrames(device::OP_GET)) {
            if (sub == device::DSP_INPUT_NOISE && data.size() >= 2) {
                requests.emplace_back(data[0], data[1]);
            }
        }
        return requests;
    }
    // Hands the dialog's noise reports to the panel, as its window does,
    // until one arrived.
    bool DeliverNoiseReport(NoiseThresholdPanel& panel) {
        // Each pass drains every queued dialog message. It skips anything but WM_READ_DSP_VALUE
        // for DSP_INPUT_NOISE, and any record of another type. A pass returns true only if it
        // handed at least one noise record to the panel.
        return Pump([&] {
            platform::PostedMessage message;
            bool delivered = false;
            while (mSinks->Take(&message)) {
                if (message.message != device::WM_READ_DSP_VALUE ||
                    message.wParam != device::DSP_INPUT_NOISE) {
                    continue;
                }
                if (auto* record =
                        platform::RecordValue<device::InputNoiseRecord>(message.record)) {
                    panel.OnNoiseReport(*record);
                    delivered = true;
                }
            }
            return delivered;
        });
    }

    // Built from the base fixture's mSink, which already exists here because base class members
    // are initialised before this one.
    std::shared_ptr<TwoWindowSink> mSinks = std::make_shared<TwoWindowSink>(mSink);
    // Starts at 1000 ms; tests assign to it to move the clock the demo protocol reads.
    std::atomic<int64_t> mNowMs{1000};
    WindowPage mWindow;
};

// ---- the noise gate ----

TEST_F(NoisePanels, TheGateWindowShowsTheAmplifiersGate) {
    // The state is seeded before Connect so the sync carries it into the working profile the panel
    // shows. Threshold index 7 is position 31 - 7 = 24, shown as -76.5 + 24 × 1.5 dB. Gain index
    // 28 is the slider position itself, -32 + 28 dB.
    auto state = mDemo.protocol->State(0);
    state.noiseGate = 1;
    state.noiseGateThresholdIndex = 7;  // -40.5 dB, position 24
    state.noiseGateGainIndex = 28;      // -4 dB
    mDemo.protocol->SetState(0, state);
    Connect();
    NoiseGatePanel panel(mManager->Context(), mManager->Switches(), mWindow);
    panel.Show();
    EXPECT_EQ(mWindow.Get("edit_noise_threshold").Text(), "-40.5dB");
    EXPECT_EQ(mWindow.Get("slider_noise_threshold").Value(), 24);
    EXPECT_EQ(mWindow.Get("edit_drc_gain").Text(), "-4.0dB");
    EXPECT_EQ(mWindow.Get("slider_drc_gain").Value(), 28);
    EXPECT_EQ(mWindow.Get("btn_noise_gate").Text(), "${btn_noise_gate_on}");
    EXPECT_TRUE(mWindow.Get("btn_noise_gate").Selected());
    // The colour is compared as a raw value; the off state at the end of the switch test expects a
    // different one.
    EXPECT_EQ(mWindow.Get("btn_noise_gate").TextColor(), 0xFFFFFFFFu);
}

TEST_F(NoisePanels, TypedValuesGoToTheNearestPositionAndTheAmplifier) {
    Connect();
    NoiseGatePanel panel(mManager->Context(), mManager->Switches(), mWindow);
    panel.Show();
    // -40 dB is position (-40 + 76.5) / 1.5 ≈ 24.33, rounded to 24. The edit is rewritten with
    // that position's own value, -40.5 dB, and the profile takes the rounded value, not the typed
    // one.
    Type("edit_noise_threshold", "-40");
    Notify(panel, toolkit::kNotifyReturn, "edit_noise_threshold");
    EXPECT_EQ(mWindow.Get("edit_noise_threshold").Text(), "-40.5dB");
    EXPECT_EQ(mWindow.Get("slider_noise_threshold").Value(), 24);
    EXPECT_FLOAT_EQ(mManager->WorkingProfile().noiseGateThreshold, -40.5f);
    // The gain edit keeps the typed -3.5 in its text and in the profile, while the slider and the
    // amplifier index both hold 28. A kill-focus commits just as return does.
    Type("edit_drc_gain", "-3.5");
    Notify(panel, toolkit::kNotifyKillFocus, "edit_drc_gain");
    EXPECT_EQ(mWindow.Get("edit_drc_gain").Text(), "-3.5dB");
    EXPECT_EQ(mWindow.Get("slider_drc_gain").Value(), 28);
    EXPECT_FLOAT_EQ(mManager->WorkingProfile().noiseGateDrcGain, -3.5f);
    ASSERT_TRUE(WaitQueueIdle());
    // The amplifier receives indices, not dB: threshold position 24 goes out as 31 - 24 = 7.
    EXPECT_EQ(Amp().noiseGateThresholdIndex, 7);
    EXPECT_EQ(Amp().noiseGateGainIndex, 28);
    // Halves go away from zero: -39.75 is position 24.5, so 25 (-39 dB).
    Type("edit_noise_threshold", "-39.75dB");
    Notify(panel, toolkit::kNotifyReturn, "edit_noise_threshold");
    EXPECT_EQ(mWindow.Get("slider_noise_threshold").Value(), 25);
    EXPECT_EQ(mWindow.Get("edit_noise_threshold").Text(), "-39.0dB");
    ASSERT_TRUE(WaitQueueIdle());
    // Position 25 goes out as 31 - 25 = 6.
    EXPECT_EQ(Amp().noiseGateThresholdIndex, 6);
}

TEST_F(NoisePanels, ValuesBeyondTheSlidersAreHeldAtTheirEnds) {
    Connect();
    NoiseGatePanel panel(mManager->Context(), mManager->Switches(), mWindow);
    panel.Show();
    // Each case types into one edit and expects the edit text and the slider to land on an end of
    // the range, with the amplifier index following that end.
    struct Case {
        const char* edit;
        const char* text;
        const char* shown;
        int position;
    };
    // 0 dB would be position 51, held at 31 (-30 dB). -200 dB falls below 0 and is held there
    // (-76.5 dB). Gain 99 would be position 131, held at 48 (16 dB). -99.5 is held at 0 (-32 dB).
    const Case cases[] = {
        {"edit_noise_threshold", "0", "-30.0dB", 31},
        {"edit_noise_threshold", "-200", "-76.5dB", 0},
        {"edit_drc_gain", "99", "16.0dB", 48},
        {"edit_drc_gain", "-99.5", "-32.0dB", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Type(c.edit, c.text);
        Notify(panel, toolkit::kNotifyReturn, c.edit);
        EXPECT_EQ(mWindow.Get(c.edit).Text(), c.shown);
        const bool threshold = std::string(c.edit) == "edit_noise_threshold";
        EXPECT_EQ(mWindow.Get(threshold ? "slider_noise_threshold" : "slider_drc_gain").Value(),
                  c.position);
        ASSERT_TRUE(WaitQueueIdle());
        if (threshold) {
            // The threshold index runs opposite to the position, while the gain index equals it.
            EXPECT_EQ(Amp().noiseGateThresholdIndex, 31 - c.position);
        } else {
            EXPECT_EQ(Amp().noiseGateGainIndex, c.position);
        }
    }
    // A layout with a narrower slider limits to it, too.
    mWindow.Get("slider_noise_threshold").SetRange(5, 20);
    // -3 dB would be position 49. The slider's new top, 20, wins, so index 31 - 20 = 11 is sent
    // even though the full range ends at 31.
    Type("edit_noise_threshold", "-3");
    Notify(panel, toolkit::kNotifyReturn, "edit_noise_threshold");
    EXPECT_EQ(mWindow.Get("slider_noise_threshold").Value(), 20);
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().noiseGateThresholdIndex, 11);
}

TEST_F(NoisePanels, TextWithoutANumberSendsNothingAndShowsTheValueAgain) {
    Connect();
    NoiseGatePanel panel(mManager->Context(), mManager->Switches(), mWindow);
    panel.Show();
    // Captured before the loop; after each bad entry the edits must show exactly these texts
    // again.
    const std::string threshold = mWindow.Get("edit_noise_threshold").Text();
    const std::string gain = mWindow.Get("edit_drc_gain").Text();
    const auto before = Amp();
    // Covers letters, an empty string, a unit with no number, a lone sign, and a number behind a
    // leading space and a letter.
    for (const char* text : {"abc", "", "dB", "-", " x1"}) {
        SCOPED_TRACE(text);
        Type("edit_noise_threshold", text);
        Notify(panel, toolkit::kNotifyReturn, "edit_noise_threshold");
        Type("edit_drc_gain", text);
        Notify(panel, toolkit::kNotifyKillFocus, "edit_drc_gain");
        EXPECT_EQ(mWindow.Get("edit_noise_threshold").Text(), threshold);
        EXPECT_EQ(mWindow.Get("edit_drc_gain").Text(), gain);
    }
    // Sets waits for the queue to drain first, so zero means no set was ever queued, not one still
    // in flight.
    EXPECT_EQ(Sets(device::DSP_NOISE_GATE_THRESHOLD), 0u);
    EXPECT_EQ(Sets(device::DSP_NOISE_GATE_DRC_GAIN), 0u);
    EXPECT_EQ(Amp().noiseGateThresholdIndex, before.noiseGateThresholdIndex);
    EXPECT_EQ(Amp().noiseGateGainIndex, before.noiseGateGainIndex);
    // Leaving an edit untouched sends nothing either.
    Notify(panel, toolkit::kNotifyKillFocus, "edit_noise_threshold");
    EXPECT_EQ(Sets(device::DSP_NOISE_GATE_THRESHOLD), 0u);
}

TEST_F(NoisePanels, StepsMoveOnePositionAndNothingAtTheEnds) {
    Connect();
    NoiseGatePanel panel(mManager->Context(), mManager->Switches(), mWindow);
    panel.Show();
    // Both edits are first put at an end, so the steps that follow meet those ends.
    Type("edit_noise_threshold", "-30");  // the top, position 31
    Notify(panel, toolkit::kNotifyReturn, "edit_noise_threshold");
    Type("edit_drc_gain", "-32");  // the bottom, position 0
    Notify(panel, toolkit::kNotifyReturn, "edit_drc_gain");
    ASSERT_TRUE(WaitQueueIdle());
    // Cleared after the queue drains, so only frames from the steps below are counted.
    mDemo.amplifier->ClearReceived();
    // Up on the top threshold and down on the bottom gain change neither the text nor the
    // amplifier.
    Notify(panel, toolkit::kNotifyValueChangedUp, "edit_noise_threshold");
    Notify(panel, toolkit::kNotifyValueChangedDown, "edit_drc_gain");
    EXPECT_EQ(Sets(device::DSP_NOISE_GATE_THRESHOLD), 0u);
    EXPECT_EQ(Sets(device::DSP_NOISE_GATE_DRC_GAIN), 0u);
    EXPECT_EQ(mWindow.Get("edit_noise_threshold").Text(), "-30.0dB");
    Notify(panel, toolkit::kNotifyValueChangedDown, "edit_noise_threshold");
    Notify(panel, toolkit::kNotifyValueChangedUp, "edit_drc_gain");
    ASSERT_TRUE(WaitQueueIdle());  // two steps, the amplifier taking each
    // The threshold went down once, from 31 to 30, which is -31.5 dB and index 1. The gain goes up
    // twice, 0 to 2, which is -30 dB and index 2, so two gain sets are counted. The texts are
    // checked before waiting, because the panel updates them without waiting for the amplifier.
    Notify(panel, toolkit::kNotifyValueChangedUp, "edit_drc_gain");
    EXPECT_EQ(mWindow.Get("edit_noise_threshold").Text(), "-31.5dB");
    EXPECT_EQ(mWindow.Get("slider_noise_threshold").Value(), 30);
    EXPECT_EQ(mWindow.Get("edit_drc_gain").Text(), "-30.0dB");
    EXPECT_EQ(Sets(device::DSP_NOISE_GATE_THRESHOLD), 1u);
    EXPECT_EQ(Sets(device::DSP_NOISE_GATE_DRC_GAIN), 2u);
    EXPECT_EQ(Amp().noiseGateThresholdIndex, 1);
    EXPECT_EQ(Amp().noiseGateGainIndex, 2);
    EXPECT_FLOAT_EQ(mManager->WorkingProfile().noiseGateDrcGain, -30.0f);
}

TEST_F(NoisePanels, SlidersSendTheirPositions) {
    Connect();
    NoiseGatePanel panel(mManager->Context(), mManager->Switches(), mWindow);
    panel.Show();
    // The value is put on the slider first, then the notification makes the panel read it.
    // Position 10 shows -76.5 + 15 = -61.5 dB and sends index 31 - 10 = 21.
    mWindow.Get("slider_noise_threshold").SetValue(10);
    Notify(panel, toolkit::kNotifyValueChanged, "slider_noise_threshold");
    // A move notification is handled like a change. Position 40 shows -32 + 40 = 8 dB, and the
    // check below expects it to leave the gain edit focused.
    mWindow.Get("slider_drc_gain").SetValue(40);
    Notify(panel, toolkit::kNotifyMoveValueChanged, "slider_drc_gain");
    EXPECT_EQ(mWindow.Get("edit_noise_threshold").Text(), "-61.5dB");
    EXPECT_EQ(mWindow.Get("edit_drc_gain").Text(), "8.0dB");
    EXPECT_TRUE(mWindow.Get("edit_drc_gain").mFocused);
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().noiseGateThresholdIndex, 21);
    EXPECT_EQ(Amp().noiseGateGainIndex, 40);
    EXPECT_FLOAT_EQ(mManager->WorkingProfile().noiseGateThreshold, -61.5f);
    EXPECT_FLOAT_EQ(mManager->WorkingProfile().noiseGateDrcGain, 8.0f);
}

TEST_F(NoisePanels, TheSwitchTurnsTheGateAndTheMainPagesSwitch) {
    Connect();
    NoiseGatePanel panel(mManager->Context(), mManager->Switches(), mWindow);
    panel.Show();
    // The sync leaves the gate off, so the first click turns it on.
    ASSERT_EQ(mManager->WorkingProfile().noiseGate, 0);
    Notify(panel, toolkit::kNotifyClick, "btn_noise_gate");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().noiseGate, 1);
    // The Switches object given to the panel also updates the main page's button, so both buttons
    // must agree after each click.
    for (FakeControl* button : {&mWindow.Get("btn_noise_gate"), &mPage.Get("btn_noise_gate")}) {
        EXPECT_EQ(button->Text(), "${btn_noise_gate_on}");
        EXPECT_TRUE(button->Selected());
    }
    EXPECT_TRUE(mWindow.Get("slider_noise_threshold").Enabled());
    Notify(panel, toolkit::kNotifyClick, "btn_noise_gate");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().noiseGate, 0);
    for (FakeControl* button : {&mWindow.Get("btn_noise_gate"), &mPage.Get("btn_noise_gate")}) {
        EXPECT_EQ(button->Text(), "${btn_noise_gate_off}");
        EXPECT_FALSE(button->Selected());
    }
    // With the gate off, the window's button takes another text colour and all four value controls
    // are disabled.
    EXPECT_EQ(mWindow.Get("btn_noise_gate").TextColor(), 0xFFFF0000u);
    for (const char* name :
         {"slider_noise_threshold", "slider_drc_gain", "edit_noise_threshold", "edit_drc_gain"}) {
        EXPECT_FALSE(mWindow.Get(name).Enabled()) << name;
    }
}

// Runs without the fixture. Threshold positions 0 to 31 lie 1.5 dB apart starting at -76.5 dB, and
// the index runs backwards as 31 - position.
TEST(NoiseGateMapping, PositionsDbAndIndices) {
    using namespace controller::noise_gate;
    EXPECT_DOUBLE_EQ(ThresholdDbOf(0), -76.5);
    EXPECT_DOUBLE_EQ(ThresholdDbOf(31), -30.0);
    // -40 dB is position 24.33, rounded to 24.
    EXPECT_EQ(ThresholdPositionOf(-40.0), 24);
    EXPECT_EQ(ThresholdPositionOf(-75.75), 1);   // 0.5 goes up
    // The mapping itself does not hold values to the slider; -1 lies below position 0, and holding
    // is done by the panel.
    EXPECT_EQ(ThresholdPositionOf(-77.25), -1);  // -0.5 goes down, away from zero
    EXPECT_EQ(ThresholdIndexOf(24), 7);
    EXPECT_EQ(ThresholdIndexOf(0), 31);
    // Gain positions lie 1 dB apart starting at -32 dB, so the half position 28.5 is -3.5 dB.
    EXPECT_DOUBLE_EQ(GainDbOf(28.5), -3.5);
    // Every threshold position survives a round trip through its dB value and back.
    for (int p = 0; p <= kThresholdTop; ++p) {
        EXPECT_EQ(ThresholdPositionOf(ThresholdDbOf(p)), p);
    }
}

// ---- the input noise threshold ----

TEST_F(NoisePanels, TheThresholdWindowPollsAndItsBarsFollowTheAmplifier) {
    Connect();
    NoiseThresholdPanel panel(mManager->Context(), mUi, mWindow);
    panel.Open();
    ASSERT_EQ(panel.InputCount(), 8);  // low level in the demo
    // Opening starts a 500 ms poll timer on the window and registers the window's handle with the
    // link as the receiver of noise reports.
    EXPECT_TRUE(mWindow.TimerRunning(4112));
    EXPECT_EQ(mWindow.TimerPeriod(4112), 500);
    EXPECT_EQ(mManager->Link().NoiseWnd(), kWindowHandle);
    // The same checks run at three clock times. The expectations are read from the demo protocol
    // at each time, so the bars are compared against whatever levels the clock produces.
    for (int64_t now : {1000, 1500, 9000}) {
        SCOPED_TRACE(now);
        mNowMs = now;
        ASSERT_TRUE(WaitQueueIdle());
        // The queue is drained and cleared before each tick, so exactly one request, for inputs 0
        // through 7, is found.
        mDemo.amplifier->ClearReceived();
        panel.OnPollTimer();
        ASSERT_TRUE(DeliverNoiseReport(panel));
        EXPECT_EQ(NoiseRequests(), (std::vector<std::pair<int, int>>{{0, 7}}));
        for (int i = 0; i < 8; ++i) {
            const float level = mDemo.protocol->InputNoiseDb(i);
            char text[16];
            // Each row's text is the level with one decimal after a leading space, and its bar
            // takes the level rounded to the nearest integer: -52.6 shows " -52.6" and a bar of
            // -53.
            std::snprintf(text, sizeof text, " %.1f", level);
            EXPECT_EQ(mWindow.Get("noise_" + std::to_string(i)).Text(), text) << i;
            EXPECT_EQ(mWindow.Get("progress_" + std::to_string(i)).Value(),
                      static_cast<int>(std::lround(level)))
                << i;
        }
    }
}

TEST_F(NoisePanels, TicksWhileTheLinkIsBusyAskNothingMore) {
    Connect();
    NoiseThresholdPanel panel(mManager->Context(), mUi, mWindow);
    panel.Open();
    // A slow amplifier: each answer comes 300 ms late.
    mDemo.amplifier->DelayAnswers(std::chrono::milliseconds(300));
    // All five ticks fire while the first answer is still pending; the panel must not ask again
    // until a report has come back.
    for (int tick = 0; tick < 5; ++tick) {
        panel.OnPollTimer();
    }
    ASSERT_TRUE(WaitQueueIdle());
    mDemo.amplifier->DelayAnswers(std::chrono::milliseconds(0));
    EXPECT_EQ(NoiseRequests().size(), 1u) << "one request at a time, none piled up";
    // Delivering the report lets the panel ask again on its next tick.
    ASSERT_TRUE(DeliverNoiseReport(panel));
    panel.OnPollTimer();
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(NoiseRequests().size(), 2u) << "the next tick asks again";
}

TEST_F(NoisePanels, OnlyTheSourcesInputsHaveRows) {
    Connect();
    mManager->Inputs().SetInputSourceTo(2);  // Bluetooth: two inputs
    ASSERT_TRUE(WaitQueueIdle());
    NoiseThresholdPanel panel(mManager->Context(), mUi, mWindow);
    panel.Open();
    EXPECT_EQ(panel.InputCount(), 2);
    // The window has twelve rows. Rows at or above the input count are hidden, and every bar
    // starts empty at -100 before any report.
    for (int i = 0; i < 12; ++i) {
        const bool shown = i < 2;
        EXPECT_EQ(mWindow.Get("prg_group_" + std::to_string(i)).Visible(), shown) << i;
        EXPECT_EQ(mWindow.Get("in_" + std::to_string(i)).Visible(), shown) << i;
        EXPECT_EQ(mWindow.Get("progress_" + std::to_string(i)).Value(), -100) << i;
    }
    // Six rows or fewer make the window 100 narrower than the layout.
    EXPECT_EQ(panel.WidthFor(500), 400);
    mDemo.amplifier->ClearReceived();
    panel.OnPollTimer();
    ASSERT_TRUE(DeliverNoiseReport(panel));
    // With two inputs, the request covers inputs 0 through 1.
    EXPECT_EQ(NoiseRequests(), (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST_F(NoisePanels, TheThresholdIsHeldToItsRangeAndTheBottomIsOff) {
    Connect();
    NoiseThresholdPanel panel(mManager->Context(), mUi, mWindow);
    panel.Open();
    struct Case {
        const char* text;
        const char* shown;
        int sent;
    };
    // The threshold holds -60 to -40 dBu, with -61 sent for off. -30 is above the top and held at
    // -40, and -70 is below the bottom and becomes off. The off text itself parses as off, and
    // -52.9 is cut toward zero to -52, not rounded to -53.
    const Case cases[] = {
        {"-30", "-40dBu", -40},    {"-70", "${off}", -61},   {"-45dBu", "-45dBu", -45},
        {"${off}", "${off}", -61}, {"-52.9", "-52dBu", -52},
    };
    // A return on value_edt, reused for every case; Handle must report it as handled.
    toolkit::Notification commit{toolkit::kNotifyReturn, nullptr, "value_edt", "", -1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mWindow.Get("value_edt").SetText(c.text);
        EXPECT_TRUE(panel.Handle(commit));
        EXPECT_EQ(mWindow.Get("value_edt").Text(), c.shown);
        // The working profile takes the value at once, before the queue has sent it to the
        // amplifier.
        EXPECT_EQ(mManager->WorkingProfile().inputThreshold, c.sent);
        ASSERT_TRUE(WaitQueueIdle());
        EXPECT_EQ(Amp().inputThreshold, c.sent);
    }
    // Garbage changes nothing and sends nothing.
    mDemo.amplifier->ClearReceived();
    // Text without a number brings back the last shown value, -52 dBu from the final case.
    mWindow.Get("value_edt").SetText("loud");
    EXPECT_TRUE(panel.Handle(commit));
    EXPECT_EQ(mWindow.Get("value_edt").Text(), "-52dBu");
    EXPECT_EQ(Sets(device::DSP_INPUT_THRESHOLD), 0u);
    EXPECT_EQ(Amp().inputThreshold, -52);
}

TEST_F(NoisePanels, ThresholdStepsGoOneDbuAndStopAtTheEnds) {
    Connect();
    NoiseThresholdPanel panel(mManager->Context(), mUi, mWindow);
    panel.Open();
    // Steps start from the edit's current text, so setting the text directly moves the starting
    // point.
    mWindow.Get("value_edt").SetText("-41dBu");
    panel.StepThreshold(true);
    EXPECT_EQ(mWindow.Get("value_edt").Text(), "-40dBu");
    // At -40 dBu the top holds, so a second step up changes nothing.
    panel.StepThreshold(true);
    EXPECT_EQ(mWindow.Get("value_edt").Text(), "-40dBu");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().inputThreshold, -40);
    mWindow.Get("value_edt").SetText("-60dBu");
    // One dBu below -60 is off, sent as -61; stepping down again stays off.
    panel.StepThreshold(false);
    EXPECT_EQ(mWindow.Get("value_edt").Text(), "${off}");
    panel.StepThreshold(false);
    EXPECT_EQ(mWindow.Get("value_edt").Text(), "${off}");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().inputThreshold, -61);
    // The up-step notification goes through Handle to the same stepping; from off it lands on -60
    // dBu, the bottom of the range.
    toolkit::Notification up{toolkit::kNotifyValueChangedUp, nullptr, "value_edt", "", -1};
    EXPECT_TRUE(panel.Handle(up));
    EXPECT_EQ(mWindow.Get("value_edt").Text(), "-60dBu");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().inputThreshold, -60);
}

TEST_F(NoisePanels, WithoutAnAmplifierTheBarsStayEmptyAndNothingIsAsked) {
    // No Connect here, so the link has no amplifier.
    NoiseThresholdPanel panel(mManager->Context(), mUi, mWindow);
    panel.Open();
    // Opening without an amplifier starts no timer, and a tick called by hand still sends no
    // request.
    EXPECT_FALSE(mWindow.TimerRunning(4112));
    EXPECT_FALSE(panel.IsPolling());
    panel.OnPollTimer();
    EXPECT_TRUE(NoiseRequests().empty());
    for (int i = 0; i < panel.InputCount(); ++i) {
        EXPECT_EQ(mWindow.Get("progress_" + std::to_string(i)).Value(), -100);
    }
}

TEST_F(NoisePanels, APulledCableEmptiesTheBarsAndStopsTheRequests) {
    Connect();
    NoiseThresholdPanel panel(mManager->Context(), mUi, mWindow);
    panel.Open();
    panel.OnPollTimer();
    // One full poll runs first, so the bars hold real levels before the cable goes.
    ASSERT_TRUE(DeliverNoiseReport(panel));
    ASSERT_NE(mWindow.Get("progress_0").Value(), -100);
    // Both the demo amplifier and the device manager are told of the unplug, and Settle lets the
    // link notice before it is checked.
    mDemo.amplifier->Unplug();
    mManager->Device().DevicePlugOut(mPath);
    Settle();
    ASSERT_FALSE(mManager->Link().IsConnected());
    // The count is taken before the tick, so any frame the tick tried to send would show up as a
    // difference.
    const uint64_t received = mDemo.amplifier->ReceivedCount();
    panel.OnPollTimer();
    // The tick after the unplug clears every row: the bar goes to -100 and the text to empty.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(mWindow.Get("progress_" + std::to_string(i)).Value(), -100) << i;
        EXPECT_EQ(mWindow.Get("noise_" + std::to_string(i)).Text(), "") << i;
    }
    EXPECT_EQ(mDemo.amplifier->ReceivedCount(), received);
}

TEST_F(NoisePanels, AClosedWindowLetsGoOfTheNoiseReports) {
    Connect();
    {
        NoiseThresholdPanel panel(mManager->Context(), mUi, mWindow);
        panel.Open();
        // A tick runs before Stop, so a request has gone out while the window is still registered.
        panel.OnPollTimer();
        ASSERT_TRUE(WaitQueueIdle());
        panel.Stop();
        EXPECT_FALSE(mWindow.TimerRunning(4112));
        // Stop unregisters the window; kNoWindow means the link has no noise window.
        EXPECT_EQ(mManager->Link().NoiseWnd(), platform::kNoWindow);
        panel.OnPollTimer();  // a tick already queued asks nothing
    }
    platform::PostedMessage stale;
    // Drains whatever is already queued for the dialog, so the check below sees only messages
    // posted after the panel went away.
    while (mSinks->Take(&stale)) {
    }
    // A report the amplifier sends now reaches no window.
    mDemo.amplifier->SendFrame(device::CMD_DSP, device::DSP_INPUT_NOISE, device::OP_UPDATE,
                               {0, 1, 30, 0, 31, 0});
    // The fixture reads the amplifier's unrequested frame; with no noise window registered,
    // nothing is posted to the dialog queue.
    ReadSpontaneousReport();
    EXPECT_FALSE(mSinks->Take(&stale));
    // A window that goes without a button (the program closing) lets go too.
    {
        // Destroying the panel without calling Stop must clear the registration as well.
        NoiseThresholdPanel closedByTheProgram(mManager->Context(), mUi, mWindow);
        closedByTheProgram.Open();
        EXPECT_EQ(mManager->Link().NoiseWnd(), kWindowHandle);
    }
    EXPECT_EQ(mManager->Link().NoiseWnd(), platform::kNoWindow);
    // A window closing late does not take the reports from a newer one.
    mManager->Link().SetNoiseWnd(7);
    { NoiseThresholdPanel old(mManager->Context(), mUi, mWindow); }
    // A panel destroyed while another handle, 7, is registered leaves that registration in place.
    EXPECT_EQ(mManager->Link().NoiseWnd(), 7u);
}

}  // namespace
