// The delay of the output channels: typed, stepped and dragged in
// milliseconds, centimetres or inches, shown in the strip and on the car
// picture's speaker positions, passed to linked outputs and sent.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/log.h"
#include "app/model_cfg.h"
#include "app/model_record.h"
#include "controller/core/distance_settings.h"
#include "controller/core/link_rules.h"
#include "controller/outputs/output_delays.h"
#include "model/device_steps.h"
#include "model/output_type.h"
#include "model/units.h"

namespace controller {
namespace {

int OutputCount() {
    return app::CurrentModelCfg().mOUT_CHANNEL_NUMBER;
}

using app::Cfg;

// Queued: the user's changes never wait for the device.
constexpr bool kQueued = false;

// A delay as it is kept: on the unit's whole numbers, in the thousandths of
// a ms that the amplifier stores.
float StoredDelay(int unit, float ms) {
    return model::deviceDelay(model::quantizeDelay(unit, ms));
}

constexpr int kSpeakerPositions = 30;

}  // namespace

OutputDelays::OutputDelays(ControllerContext& ctx, LinkRules& linkRules)
    : mCtx(ctx), mLinkRules(linkRules) {}
void OutputDelays::SetDelaysFromDistances(const std::vector<std::optional<float>>& delaysMs) {
    auto given = [&](int c) -> std::optional<float> {
        return c >= 0 && static_cast<size_t>(c) < delaysMs.size() ? delaysMs[c] : std::nullopt;
    };
    const int unit = DelayUnit();
    for (int c = 0; c < OutputCount(); ++c) {
        std::optional<float> ms = given(c);
        // The two halves of a bridged pair drive one speaker: they share the
        // lower output's delay, or the upper's when only it has one.
        const bool bridged =
            mCtx.profile.bridgeOutputs[static_cast<size_t>(c / 2)] != 0 && mCtx.IsOutput(c ^ 1);
        if (bridged && (c % 2) == 1 && given(c - 1)) {
            ms = given(c - 1);
        } else if (bridged && !ms) {
            ms = given(c ^ 1);
        }
        if (!ms) {
            continue;
        }
        // Not through ApplyDelay: its link propagation would move the
        // partners' own distance delays by this one's change.
        mCtx.profile.channels[c].delay = model::quantizeDelay(unit, *ms);
        app::Log("distance delay %d ms_value = %d\n", c,
                 static_cast<int>(std::lround(mCtx.profile.channels[c].delay * 1000.0f)));
        ShowDelay(c);
        SendDelay(c);
    }
    ShowSpeakerPositions();
}
void OutputDelays::SetDelay(int channel, float ms) {
    if (mCtx.IsOutput(channel)) {
        ApplyDelay(channel, ms, false);
    }
}
void OutputDelays::SendDelay(int channel) {
    const float delay[] = {mCtx.profile.channels[channel].delay};
    mCtx.link.Delay_Ctrl(mCtx.RangeOf(channel), delay, kQueued);
}
int OutputDelays::DelayUnit() {
    int unit = mCtx.controls("comb_ch_unit").SelectedIndex();
    return unit == model::kDelayUnitCm || unit == model::kDelayUnitInch ? unit
                                                                        : model::kDelayUnitMs;
}
std::string OutputDelays::DelayText(float ms) {
    return model::formatDelayText(DelayUnit(), ms);
}
void OutputDelays::SetChDelaySlider(int channel) {
    if (!mCtx.IsOutput(channel)) {
        return;
    }
    float ms =
        static_cast<float>(mCtx.controls.Indexed("slider_ch_delay_%d", channel).Value()) / 1000.0f;
    // The slider moves in microseconds. In centimetres and inches a move of
    // less than half a unit (a wheel notch, an arrow key) would be rounded
    // back to where it was: it takes the delay one whole unit that way.
    const int unit = DelayUnit();
    const float before = mCtx.profile.channels[channel].delay;
    if (ms != before && StoredDelay(unit, ms) == before) {
        ms = model::stepDelay(unit, before, ms > before);
    }
    ApplyDelay(channel, ms, false);
}
void OutputDelays::SetChDelayEdit(int channel, bool keepFocus) {
    if (!mCtx.IsOutput(channel)) {
        return;
    }
    Ctl& edit = mCtx.controls.Indexed("edit_ch_delay_%d", channel);
    const std::optional<double> typed = model::leadingNumber(edit.Text());
    if (!typed) {
        ShowDelay(channel);  // not a number: the stored delay stays
        if (keepFocus) {
            edit.SetFocus();
            edit.SelectAllText();
        }
        return;
    }
    const float ms = model::typedDelay(DelayUnit(), *typed);
    app::Log("%s %d ms_value = %d\n", edit.Name().c_str(), channel,
             static_cast<int>(std::lround(ms * 1000.0f)));
    ApplyDelay(channel, ms, keepFocus);
}
void OutputDelays::SetChDelayUp(int channel, bool up) {
    app::Log("SetChDelayUp %d \n", up ? 1 : 0);
    if (!mCtx.IsOutput(channel)) {
        return;
    }
    const float before = mCtx.profile.channels[channel].delay;
    const float after = model::stepDelay(DelayUnit(), before, up);
    if (after == before) {
        return;
    }
    mCtx.controls.Indexed("slider_ch_delay_%d", channel)
        .SetValue(static_cast<int>(std::lround(after * 1000.0f)));
    ApplyDelay(channel, after, false);
}
void OutputDelays::ApplyDelay(int channel, float ms, bool fromEdit) {
    const float oldDelay = mCtx.profile.channels[channel].delay;
    mCtx.profile.channels[channel].delay = StoredDelay(DelayUnit(), ms);
    ShowDelay(channel);
    ShowSpeakerPositions(channel);
    // Enter and then the focus loss both commit the edit: the amplifier
    // already plays a delay that did not change.
    if (mCtx.profile.channels[channel].delay != oldDelay) {
        SendDelay(channel);
    }
    if (fromEdit) {
        Ctl& edit = mCtx.controls.Indexed("edit_ch_delay_%d", channel);
        edit.SetFocus();
        edit.SelectAllText();
    }
    if (mCtx.profile.channels[channel].delay != oldDelay) {
        PropagateDelay(channel, oldDelay);
    }
}
// The outputs linked to the channel follow its delay (LinkRules), keeping
// their differences when the model links with a delta.
void OutputDelays::PropagateDelay(int channel, float oldDelay) {
    const float newDelay = mCtx.profile.channels[channel].delay;
    for (int c : mLinkRules.DelayFollowers(channel)) {
        model::Channel& other = mCtx.profile.channels[c];
        other.delay = FollowerDelay(DelayUnit(), other.delay, oldDelay, newDelay);
        ShowDelay(c);
        SendDelay(c);
    }
    ShowSpeakerPositions();
}
void OutputDelays::ShowDelaySlider(int channel) {
    for (int c = 0; c < OutputCount(); ++c) {
        mCtx.controls.Indexed("slider_ch_delay_%d", c).SetVisible(c == channel);
        mCtx.controls.Indexed("delay_lable_%d", c).SetVisible(c != channel);
    }
}
void OutputDelays::HideDelaySliders() {
    for (int c = 0; c < OutputCount(); ++c) {
        mCtx.controls.Indexed("slider_ch_delay_%d", c).SetVisible(false);
        mCtx.controls.Indexed("delay_lable_%d", c).SetVisible(true);
    }
}
int OutputDelays::CurrentSpeakerPosition() const {
    int type = mCtx.profile.outputs[static_cast<size_t>(mCtx.profile.currOutChannel)];
    return type > 0 && type <= model::kMaxOutputType ? type : 0;
}
void OutputDelays::SetSpeakerDelayEdit(int position) {
    int channel = -1;
    for (int c = 0; c < OutputCount(); ++c) {
        if (mCtx.profile.outputs[c] == position) {
            channel = c;
            break;
        }
    }
    if (channel < 0) {
        return;  // nobody plays at this position
    }
    Ctl& edit = mCtx.controls.Indexed("spk_delay_%d", position);
    const int unit = DelayUnit();
    const std::optional<double> typed = model::leadingNumber(edit.Text());
    if (!typed) {
        ShowSpeakerPositions();  // not a number: the stored delay stays
        return;
    }
    const float ms = model::typedDelay(unit, *typed);
    app::Log("speaker %d channel %d delay edit value %.3f\n", position, channel, ms);
    const float oldDelay = mCtx.profile.channels[channel].delay;
    mCtx.profile.channels[channel].delay = ms;
    ShowDelay(channel);
    ShowSpeakerPositions(channel);
    if (ms != oldDelay) {
        PropagateDelay(channel, oldDelay);
        SendDelay(channel);
    }
}
void OutputDelays::StepCurrentSpeakerDelay(bool up) {
    const int position = CurrentSpeakerPosition();
    if (position > 0) {
        StepSpeakerDelay(position, up);
    }
}
void OutputDelays::StepSpeakerDelay(int position, bool up) {
    for (int c = 0; c < OutputCount(); ++c) {
        if (mCtx.profile.outputs[c] == position && position > 0) {
            SetChDelayUp(c, up);
            return;
        }
    }
}
void OutputDelays::SetSpeakerFocus(int position) {
    app::Log("on %s index %d\n", "EqualizerManager::SetSpeakerFocus", position);
    for (int c = 0; c < OutputCount(); ++c) {
        if (mCtx.profile.outputs[c] == position && position > 0) {
            mCtx.SetCurChannelChange(c);
            mCtx.controls.Indexed("spk_delay_%d", position).SetFocus();
            return;
        }
    }
}
void OutputDelays::OnDelayUnitChanged() {
    app::Log("on eq comb_ch_unit valuechanged\n");
    for (int c = 0; c < OutputCount(); ++c) {
        ShowDelay(c);
    }
    ShowSpeakerPositions();
}
void OutputDelays::ShowDelay(int channel) {
    const float ms = mCtx.profile.channels[channel].delay;
    mCtx.controls.Indexed("edit_ch_delay_%d", channel).SetText(DelayText(ms));
    Ctl& slider = mCtx.controls.Indexed("slider_ch_delay_%d", channel);
    int microseconds = static_cast<int>(std::lround(ms * 1000.0f));
    microseconds = std::clamp(microseconds, slider.Minimum(), std::max(slider.Maximum(), 0));
    slider.SetValue(microseconds);
}
// Each speaker position of the car picture that carries an output shows
// the output's number and its delay; both name the output in their tips.
// A box the user is typing in keeps the typed text, unless its own output
// has just changed (a step, an Enter).
void OutputDelays::ShowSpeakerPositions(int changedChannel) {
    std::array<int, kSpeakerPositions + 1> channelAt{};
    channelAt.fill(-1);
    for (int c = 0; c < OutputCount(); ++c) {
        int type = mCtx.profile.outputs[c];
        if (type > 0 && type <= kSpeakerPositions && channelAt[static_cast<size_t>(type)] < 0) {
            channelAt[static_cast<size_t>(type)] = c;
        }
    }
    for (int s = 1; s <= kSpeakerPositions; ++s) {
        const int c = channelAt[static_cast<size_t>(s)];
        Ctl& speaker = mCtx.controls.Indexed("speaker_%d", s);
        Ctl& delay = mCtx.controls.Indexed("spk_delay_%d", s);
        speaker.SetVisible(c >= 0);
        delay.SetVisible(c >= 0);
        if (c < 0) {
            continue;
        }
        speaker.SetSelected(c == mCtx.profile.currOutChannel, false);
        speaker.SetText(std::to_string(c + 1));
        const std::string tip = SpeakerTip(c);
        speaker.SetToolTip(tip);
        delay.SetToolTip(tip);
        if (!delay.HasFocus() || c == changedChannel) {
            delay.SetText(SpeakerDelayText(mCtx.profile.channels[c].delay));
        }
    }
}
std::string OutputDelays::SpeakerDelayText(float ms) {
    const int unit = DelayUnit();
    char text[32];
    if (unit == model::kDelayUnitMs) {
        std::snprintf(text, sizeof text, "%.3f", ms);
    } else {
        const float perMs = unit == model::kDelayUnitCm
                                ? Cfg().mMAX_DELAY_CM / Cfg().mMAX_DELAY_MS
                                : Cfg().mMAX_DELAY_INCH / Cfg().mMAX_DELAY_MS;
        std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(ms * perMs)));
    }
    return text;
}
// "CH3 Front left tweeter: delay in ms. Click to tune this output; type a
// value and press Enter, or use Delay - / Delay +."
std::string OutputDelays::SpeakerTip(int channel) {
    if (mCtx.ui == nullptr) {
        return {};
    }
    static const char* const kUnitKeys[] = {"${ui_unit_ms}", "${ui_unit_cm}", "${ui_unit_inch}"};
    const char* typeKey = model::outputTypeKey(mCtx.profile.outputs[channel]);
    const std::string type =
        typeKey != nullptr ? mCtx.ui->Translate(std::string("${") + typeKey + "}") : "";
    char text[512];
    std::snprintf(text, sizeof text, mCtx.ui->Translate("${ui_speaker_delay_tip}").c_str(),
                  channel + 1, type.c_str(), mCtx.ui->Translate(kUnitKeys[DelayUnit()]).c_str());
    return text;
}

}  // namespace controller
