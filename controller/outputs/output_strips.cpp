// The output strips: trim, mute, phase and solo of each output and its type
// item, taken from the controls, stored in the working profile, passed to
// the link followers, shown and sent to the amplifier.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "app/log.h"
#include "app/model_record.h"
#include "controller/core/bridge_question.h"
#include "controller/core/controller_messages.h"
#include "controller/core/link_rules.h"
#include "controller/eq/eq_editing.h"
#include "controller/eq/response_chart.h"
#include "controller/outputs/output_delays.h"
#include "controller/outputs/output_strips.h"
#include "device/tick.h"
#include "model/device_steps.h"
#include "model/output_type.h"
#include "model/profile_defaults.h"
#include "model/units.h"

namespace controller {
namespace {

using app::Cfg;

using model::kTrimMaxTenths;
using model::kTrimMinTenths;

// One press of the up or down buttons moves the trim by this many tenths, so 1 dB.
constexpr int kTrimStepTenths = 10;

// A slider trim that comes within this many milliseconds of the last trim sent is stored and shown
// but not sent. For example, a trim sent at 1000 ms holds back a move at 1150 ms, while a move at
// 1250 ms is sent.
constexpr int64_t kTrimRateLimitMs = 200;

// The delay of the timer that sends a held-back trim once the slider stops moving.
constexpr int kCacheTimerMs = 100;

int OutputCount() {
    return Cfg().mOUT_CHANNEL_NUMBER;
}

// Queued: the user's changes never wait for the device.
constexpr bool kQueued = false;

// Gives a translation key built from the type's key, or the empty-item text when outputTypeKey has
// no key for the type.
std::string TypeText(int type) {
    const char* key = model::outputTypeKey(type);
    return key != nullptr ? std::string("${") + key + "}" : std::string("${output_item_empty}");
}

}  // namespace

// Keeps references only, so every collaborator must outlive the strips.
OutputStrips::OutputStrips(ControllerContext& ctx, LinkRules& linkRules,
                           ResponseChart& responseChart, EqEditing& eqEditing,
                           OutputDelays& outputDelays)
    : mCtx(ctx),
      mLinkRules(linkRules),
      mResponseChart(responseChart),
      mEqEditing(eqEditing),
      mOutputDelays(outputDelays) {}
// Reads the trim from the output's own slider when that control exists or when the timer calls,
// and otherwise from the shared current-output slider. The value is always stored and shown; only
// sending depends on the rate limit.
void OutputStrips::SetChVolumeSlider(int channel, bool refocus, bool fromTimer, bool immediate) {
    if (channel < 0) {
        channel = mCtx.profile.currOutChannel;
    }
    if (!mCtx.IsOutput(channel)) {
        return;
    }
    Ctl& own = mCtx.controls.Indexed("slider_ch_volume_%d", channel);
    Ctl& slider =
        mCtx.controls.Exists(own.Name()) || fromTimer ? own : mCtx.controls("slider_ch_volume");
    int x = slider.Value();
    bool send = true;
    const int64_t now = mCtx.nowMs();
    // With immediate, the limit is skipped and the send time is reset.
    if (!immediate && now - mLastTrimSentMs <= kTrimRateLimitMs) {
        // Held back: the timer sends the last value once the drag pauses.
        send = false;
        mTrimPending = true;
        mTrimPendingChannel = channel;
        if (mCtx.page != nullptr) {
            mCtx.page->SetTimer(CACHE_CH_VOLUME_TIMER, kCacheTimerMs);
        }
    } else {
        mLastTrimSentMs = now;
        mTrimPending = false;
    }
    // refocus also serves as the unmute flag: a trim sent from a slider move with refocus set
    // clears the output's mute.
    ApplyTrim(channel, x, send, refocus);
}
// Sends from the output's own slider, past the rate limit. Because refocus is false, the mute is
// left alone.
void OutputStrips::OnChVolumeTimer() {
    if (!mTrimPending) {
        return;
    }
    mTrimPending = false;
    app::Log("on volume silder CACHE_CH_VOLUME_TIMER index %d\n", mTrimPendingChannel);
    SetChVolumeSlider(mTrimPendingChannel, false, true, true);
    mTrimPendingChannel = -1;
}
// "${off}", or its translation when a UI is present, stands for the lowest trim. Any other text is
// read through leadingNumber, clamped to the trim range and snapped to a device step before it is
// compared with the stored gain.
void OutputStrips::SetChVolumeEdit(int channel, bool keepFocus) {
    if (channel < 0) {
        channel = mCtx.profile.currOutChannel;
    }
    if (!mCtx.IsOutput(channel)) {
        return;
    }
    Ctl& edit = mCtx.controls.Exists(mCtx.controls.Indexed("edit_ch_volume_%d", channel).Name())
                    ? mCtx.controls.Indexed("edit_ch_volume_%d", channel)
                    : mCtx.controls("edit_ch_volume");
    std::string text = edit.Text();
    const bool off =
        mCtx.ui != nullptr && (text == "${off}" || text == mCtx.ui->Translate("${off}"));
    const std::optional<double> typed =
        off ? std::optional<double>(kTrimMinTenths / 10.0) : model::leadingNumber(text);
    // Showing the stored trim again replaces the bad text in the edit.
    if (!typed) {
        // Not a number: the stored trim stays, and so does what the device plays.
        ShowTrim(channel,
                 static_cast<int>(std::lround(mCtx.profile.channels[channel].gain * 10.0f)));
    } else {
        const double tenths =
            std::clamp(*typed * 10.0, double{kTrimMinTenths}, double{kTrimMaxTenths});
        const int typedTenths = model::deviceTrimTenths(tenths);
        // The stored gain in tenths is rounded, so a gain of -3.0 gives -30 and is compared with
        // the typed value at that scale.
        if (typedTenths ==
            static_cast<int>(std::lround(mCtx.profile.channels[channel].gain * 10.0f))) {
            // Unchanged (Enter, then the focus loss): nothing to send again.
            ShowTrim(channel, typedTenths);
        } else {
            // Marks the send time, so a slider move right after a typed value is rate limited.
            mLastTrimSentMs = mCtx.nowMs();
            ApplyTrim(channel, typedTenths, true, true);
        }
    }
    if (keepFocus) {
        edit.SetFocus();
        edit.SelectAllText();
    }
}
// Steps from the stored gain, not from the slider. A gain of -0.5 dB is -5 tenths, which becomes
// +5 after a step up. At either end of the range the step does nothing and returns early.
void OutputStrips::SetChVolumeUp(int channel, bool up) {
    app::Log("SetChVolumeUp %d \n", up ? 1 : 0);
    if (channel < 0) {
        channel = mCtx.profile.currOutChannel;
    }
    if (!mCtx.IsOutput(channel)) {
        return;
    }
    Ctl& slider = mCtx.controls.Indexed("slider_ch_volume_%d", channel);
    int before = static_cast<int>(std::lround(mCtx.profile.channels[channel].gain * 10.0f));
    int after = std::clamp(before + (up ? kTrimStepTenths : -kTrimStepTenths), kTrimMinTenths,
                           kTrimMaxTenths);
    if (after == before) {
        return;
    }
    slider.SetValue(after);
    // Goes through the rate limit like a drag. refocus is true, so a step that gets sent also
    // unmutes.
    SetChVolumeSlider(channel, true, false, false);
}
// Clamps and then snaps to a device step before storing, so the profile only ever holds values the
// device can play. Linked outputs follow only when this call sends and the stored gain really
// changed.
void OutputStrips::ApplyTrim(int channel, int tenths, bool send, bool unmute) {
    tenths = model::deviceTrimTenths(std::clamp(tenths, kTrimMinTenths, kTrimMaxTenths));
    model::Channel& ch = mCtx.profile.channels[channel];
    const float oldGain = ch.gain;
    ch.gain = static_cast<float>(tenths) / 10.0f;
    ShowTrim(channel, tenths);
    if (send) {
        SendTrim(channel);
        if (unmute && ch.mute != 0) {
            ApplyMute(channel, false);
        }
    }
    if (send && ch.gain != oldGain) {
        PropagateTrim(channel, oldGain);
    }
}
// The outputs linked to the channel follow its trim (LinkRules), each
// keeping its difference when the model links with a delta.
void OutputStrips::PropagateTrim(int channel, float oldGain) {
    // Followers are sent their new trim, but their own followers are not walked and their mute is
    // not touched.
    const float newGain = mCtx.profile.channels[channel].gain;
    // FollowerTrimTenths works out each follower's trim from its own gain and from the leader's
    // old and new gains.
    for (int c : mLinkRules.TrimFollowers(channel)) {
        model::Channel& other = mCtx.profile.channels[c];
        const int tenths = FollowerTrimTenths(other.gain, oldGain, newGain);
        other.gain = static_cast<float>(tenths) / 10.0f;
        ShowTrim(c, tenths);
        SendTrim(c);
    }
    // Subwoofer followers copy the leader's gain exactly, without the snapping or clamping that
    // the leader went through.
    for (int c : mLinkRules.SubwooferFollowers(channel)) {
        mCtx.profile.channels[c].gain = newGain;
        ShowTrim(c, static_cast<int>(std::lround(newGain * 10.0f)));
        SendTrim(c);
    }
}
// Reads the output's own mute button, or the shared one when the output's button does not exist.
void OutputStrips::SetChMute(int channel) {
    if (channel < 0) {
        channel = mCtx.profile.currOutChannel;
    }
    if (!mCtx.IsOutput(channel)) {
        return;
    }
    bool on = mCtx.controls.Indexed("ch_mute_%d", channel).Selected();
    if (!mCtx.controls.Exists(mCtx.controls.Indexed("ch_mute_%d", channel).Name())) {
        on = mCtx.controls("ch_mute").Selected();
    }
    ApplyMute(channel, on);
}
// The targets are the output, the other half of its bridged pair and its mute-group followers,
// each taken once. Targets that are not outputs are skipped.
void OutputStrips::ApplyMute(int channel, bool on) {
    std::vector<int> targets = {channel};
    // Pair index channel / 2 with partner channel ^ 1: output 5 is in pair 2, whose other half is
    // output 4.
    if (mCtx.profile.bridgeOutputs[static_cast<size_t>(channel / 2)] != 0) {
        targets.push_back(channel ^ 1);
    }
    for (int c : mLinkRules.GroupFollowers(channel, mLinkRules.LinksMute())) {
        if (std::find(targets.begin(), targets.end(), c) == targets.end()) {
            targets.push_back(c);
        }
    }
    for (int c : targets) {
        if (!mCtx.IsOutput(c)) {
            continue;
        }
        app::Log("channel %d mute seleted %d\n", c, on ? 1 : 0);
        mCtx.profile.channels[c].mute = on ? 1 : 0;
        ShowMute(c);
        SendMute(c);
    }
}
void OutputStrips::SetChPhase(int channel) {
    if (channel < 0) {
        channel = mCtx.profile.currOutChannel;
    }
    if (!mCtx.IsOutput(channel)) {
        return;
    }
    bool on = mCtx.controls.Indexed("ch_phase_%d", channel).Selected();
    if (!mCtx.controls.Exists(mCtx.controls.Indexed("ch_phase_%d", channel).Name())) {
        on = mCtx.controls("ch_phase").Selected();
    }
    ApplyPhase(channel, on);
}
// Unlike mute, phase adds no bridged partner and does not drop repeats among the followers.
void OutputStrips::ApplyPhase(int channel, bool on) {
    std::vector<int> targets = {channel};
    for (int c : mLinkRules.PhaseFollowers(channel)) {
        targets.push_back(c);
    }
    for (int c : targets) {
        if (!mCtx.IsOutput(c)) {
            continue;
        }
        app::Log("channel %d phase seleted %d\n", c, on ? 1 : 0);
        mCtx.profile.channels[c].phase = on ? 1 : 0;
        ShowPhase(c);
        SendPhase(c);
    }
}
// Takes no -1 for the current output and reads only the output's own solo button. Every solo goes
// to the device in one message, and then the output becomes the current one.
void OutputStrips::SetChSolo(int channel) {
    if (!mCtx.IsOutput(channel)) {
        return;
    }
    mLastSoloChannel = channel;
    const bool on = mCtx.controls.Indexed("ch_solo_%d", channel).Selected();
    app::Log("channel %d solo seleted %d\n", channel, on ? 1 : 0);
    const int partner = mLinkRules.LinkPartner(channel);
    // Turning solo on for output 2, with link partner 3, sets 2 and 3 and clears all the others.
    // Turning it off clears only 2 and 3 and leaves the other solos as they are.
    for (int c = 0; c < OutputCount(); ++c) {
        int before = mCtx.profile.channels[c].solo;
        if (c == channel || c == partner) {
            mCtx.profile.channels[c].solo = on ? 1 : 0;
        } else if (on) {
            mCtx.profile.channels[c].solo = 0;  // solo is exclusive
        }
        // Only the buttons whose state changed are redrawn, along with the clicked one, which
        // always is.
        if (mCtx.profile.channels[c].solo != before || c == channel) {
            ShowSolo(c);
        }
    }
    SendSolos();
    mCtx.SetCurChannelChange(channel);
}
// Also writes the backup type, since keepBackup is false.
void OutputStrips::ChooseOutputType(int channel, const std::string& itemName) {
    SetOutputValue(channel, itemName, false);
    if (mCtx.IsOutput(channel) &&
        mCtx.profile.bridgeOutputs[static_cast<size_t>(channel / 2)] != 0) {
        SetOutputValue(channel ^ 1, itemName, false);
    }
}
// An item name that matches no type key leaves everything unchanged. Choosing a type replaces the
// output's crossover with that type's default. The type is then sent before the filters and the
// trim.
void OutputStrips::SetOutputValue(int channel, const std::string& itemName, bool keepBackup) {
    app::Log("SetOutputValue channel %d selected value %s\n", channel, itemName.c_str());
    if (!mCtx.IsOutput(channel)) {
        return;
    }
    int type = -1;
    // Checks types 0 through kMaxOutputType, and the first type whose key matches wins.
    for (int t = 0; t <= model::kMaxOutputType; ++t) {
        const char* key = model::outputTypeKey(t);
        if (key != nullptr && itemName == key) {
            type = t;
            break;
        }
    }
    if (type < 0) {
        return;
    }
    mCtx.profile.outputs[channel] = type;
    if (!keepBackup) {
        mCtx.profile.outputs_bk[static_cast<size_t>(channel)] = type;
    }
    mCtx.profile.channels[channel].crossover = model::defaultCrossover(type);
    if (channel == mCtx.profile.currOutChannel) {
        mEqEditing.ShowCrossover(channel);
    }
    // All the strips are redrawn because each shows its own type item.
    for (int c = 0; c < OutputCount(); ++c) {
        ShowOutputType(c);
    }
    mOutputDelays.ShowSpeakerPositions();
    mResponseChart.UpdateCurveOf(channel);
    SendType(channel);
    mEqEditing.SendFilters(channel);
    SendTrim(channel);
}
// Stores whether this output's curve is drawn on the chart, then redraws that curve.
void OutputStrips::SetChShow(int channel) {
    if (!mCtx.IsOutput(channel)) {
        return;
    }
    mCtx.profile.showOutChEqualizer[static_cast<size_t>(channel)] =
        mCtx.controls.Indexed("ch_show_%d", channel).Selected() ? 1 : 0;
    mResponseChart.UpdateCurveOf(channel);
}
// Any page other than 1 is treated as page 0.
void OutputStrips::ShowChannelPage(int page) {
    mChannelPage = page == 1 ? 1 : 0;
    // Page 0 holds the output strips, page 1 the input routing.
    mCtx.controls("ch_select_0").SetSelected(mChannelPage == 0, false);
    mCtx.controls("ch_select_1").SetSelected(mChannelPage == 1, false);
    mCtx.controls("ch_page_0").SetVisible(mChannelPage == 0);
    mCtx.controls("channel_settings").SetVisible(mChannelPage == 1);
    mCtx.controls("ch_show_hl_0").SetVisible(mChannelPage == 0);
    mCtx.controls("ch_show_hl_1").SetVisible(mChannelPage == 1);
}
// Sends a one-value array over the device range that RangeOf gives for the channel.
void OutputStrips::SendTrim(int channel) {
    const float trim[] = {mCtx.profile.channels[channel].gain};
    mCtx.link.Trim_Ctrl(mCtx.RangeOf(channel), trim, kQueued);
}
void OutputStrips::SendMute(int channel) {
    const uint8_t mute[] = {static_cast<uint8_t>(mCtx.profile.channels[channel].mute != 0)};
    mCtx.link.Mute_Ch_Ctrl(mCtx.RangeOf(channel), mute, kQueued);
}
void OutputStrips::SendPhase(int channel) {
    const uint8_t phase[] = {static_cast<uint8_t>(mCtx.profile.channels[channel].phase != 0)};
    mCtx.link.Phase_Ctrl(mCtx.RangeOf(channel), phase, kQueued);
}
// Sends every output's solo in one message, over a range built from the profile's scene and the
// last output index n - 1.
void OutputStrips::SendSolos() {
    const int n = Cfg().mOUT_CHANNEL_NUMBER;
    std::vector<uint8_t> solos(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        solos[static_cast<size_t>(c)] = static_cast<uint8_t>(mCtx.profile.channels[c].solo != 0);
    }
    device::ChannelRange range{static_cast<uint8_t>(mCtx.profile.scene), 0, 0,
                               static_cast<uint8_t>(n - 1)};
    mCtx.link.Solo_Ctrl(range, solos, kQueued);
}
void OutputStrips::SendType(int channel) {
    const uint8_t type[] = {static_cast<uint8_t>(mCtx.profile.outputs[channel])};
    mCtx.link.CH_Type_Ctrl(mCtx.RangeOf(channel), type, kQueued);
}
// The slider is written only when its value differs. The edit shows the trim in dB plus
// Cfg().mChVolumeEditDiff, so -125 tenths with an offset of 0 reads as -12.5. When the channel is
// the current one, the shared controls mirror it.
void OutputStrips::ShowTrim(int channel, int tenths) {
    Ctl& slider = mCtx.controls.Indexed("slider_ch_volume_%d", channel);
    if (slider.Value() != tenths) {
        slider.SetValue(tenths);
    }
    std::string text =
        tenths <= -600
            ? std::string("${off}")
            : model::formatTrimText(Cfg().mChVolumeEditDiff + static_cast<float>(tenths) / 10.0f);
    mCtx.controls.Indexed("edit_ch_volume_%d", channel).SetText(text);
    if (channel == mCtx.profile.currOutChannel) {
        mCtx.controls("slider_ch_volume").SetValue(tenths);
        mCtx.controls("edit_ch_volume").SetText(text);
    }
}
void OutputStrips::ShowMute(int channel) {
    const bool on = mCtx.profile.channels[channel].mute != 0;
    mCtx.controls.Indexed("ch_mute_%d", channel).SetSelected(on, false);
    if (channel == mCtx.profile.currOutChannel) {
        mCtx.controls("ch_mute").SetSelected(on, false);
    }
}
// The phase button shows both its selected state and a text that names the phase.
void OutputStrips::ShowPhase(int channel) {
    const bool on = mCtx.profile.channels[channel].phase != 0;
    const char* text = on ? "${reverse phase}" : "${positive_phase}";
    Ctl& option = mCtx.controls.Indexed("ch_phase_%d", channel);
    option.SetSelected(on, false);
    option.SetText(text);
    if (channel == mCtx.profile.currOutChannel) {
        mCtx.controls("ch_phase").SetSelected(on, false);
        mCtx.controls("ch_phase").SetText(text);
    }
}
// Solo has no shared control, so only the output's own button is set.
void OutputStrips::ShowSolo(int channel) {
    mCtx.controls.Indexed("ch_solo_%d", channel)
        .SetSelected(mCtx.profile.channels[channel].solo != 0, false);
}
void OutputStrips::ShowOutputType(int channel) {
    mCtx.controls.Indexed("ch_output_btn_%d", channel)
        .SetText(TypeText(mCtx.profile.outputs[channel]));
}

}  // namespace controller
