// Bridged output pairs: a click on a pair's bridge button or box, the
// question before un-bridging, the copy of the left half's settings into the
// right one, and the bridge the mixer sets.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "app/log.h"
#include "app/model_cfg.h"
#include "app/model_record.h"
#include "controller/core/bridge_question.h"
#include "controller/core/controller_messages.h"
#include "controller/eq/eq_editing.h"
#include "controller/eq/response_chart.h"
#include "controller/outputs/bridges.h"
#include "controller/outputs/output_delays.h"
#include "controller/outputs/output_strips.h"
#include "controller/top_panel/sources.h"
#include "device/tick.h"
#include "model/device_steps.h"
#include "model/output_type.h"
#include "model/profile_defaults.h"
#include "model/units.h"

namespace controller {
namespace {

using app::Cfg;

constexpr int kQueueIdlePolls = 100;

constexpr auto kQueueIdlePollPeriod = std::chrono::milliseconds(100);

int OutputCount() {
    return Cfg().mOUT_CHANNEL_NUMBER;
}

// Queued: the user's changes never wait for the device.
constexpr bool kQueued = false;

}  // namespace

void MakeBridgedHalvesAlike(model::Profile& profile, int pair) {
    const int left = 2 * pair;
    const int right = left + 1;
    profile.copyOutConfig(left, right, true);
    // The two halves of a bridged output drive one speaker: whatever the
    // link settings say about deltas, they play with the same trim and delay.
    profile.channels[right].gain = profile.channels[left].gain;
    profile.channels[right].delay = profile.channels[left].delay;
    profile.copyMixConfig(left, right);
    profile.outputs[right] = profile.outputs[left];
    if (!Cfg().mNO_BRIDGE_PHASE) {
        profile.channels[right].phase = profile.channels[left].phase;
    }
    profile.channels[right].solo = profile.channels[left].solo;
    profile.channels[right].mute = profile.channels[left].mute;
    profile.linkGroup[static_cast<size_t>(right)] = profile.linkGroup[static_cast<size_t>(left)];
}

Bridges::Bridges(ControllerContext& ctx, ResponseChart& responseChart, EqEditing& eqEditing,
                 OutputDelays& outputDelays, OutputStrips& outputStrips, Sources& sources)
    : mCtx(ctx),
      mResponseChart(responseChart),
      mEqEditing(eqEditing),
      mOutputDelays(outputDelays),
      mOutputStrips(outputStrips),
      mSources(sources) {}
void Bridges::SetBridge(int pair, bool on) {
    if (pair < 0 || pair >= app::CurrentModelCfg().mOUT_CHANNEL_NUMBER / 2) {
        return;
    }
    if ((mCtx.profile.bridgeOutputs[static_cast<size_t>(pair)] != 0) == on) {
        return;  // already so: nothing to copy or send
    }
    SetBridgePair(pair, on, true);
}
void Bridges::ToggleBridge(int pair) {
    if (pair < 0 || pair >= OutputCount() / 2) {
        return;
    }
    const bool on = mCtx.profile.bridgeOutputs[static_cast<size_t>(pair)] == 0;
    SetBridgePair(pair, on, true);
}
void Bridges::SetBridgePair(int pair, bool on, bool fromUser) {
    if (pair < 0 || pair >= OutputCount() / 2) {
        return;
    }
    if (fromUser && !on &&
        (mCtx.ui == nullptr || !mCtx.AskToConfirm(UnbridgeQuestion(*mCtx.ui, pair)))) {
        ShowBridge(pair);  // the boxes show the bridge that stays
        return;
    }
    mCtx.profile.bridgeOutputs[static_cast<size_t>(pair)] = on ? 1 : 0;
    ShowBridge(pair);
    SendBridges();
    if (!fromUser) {
        return;
    }
    mCtx.jobs.Post(WM_SHOW_LOADING);
    app::Log("set bridge thread start!\n");
    // The pair change itself runs here, on the UI thread that owns the
    // profile; the job only waits for the queued commands to go out.
    if (on) {
        BridgePairOn(pair);
    } else {
        BridgePairOff(pair);
    }
    mCtx.jobs.StartJob([this] { BridgeWaitThread(); });
}
void Bridges::BridgeWaitThread() {
    for (int poll = 0; poll < kQueueIdlePolls && !mCtx.jobs.ShuttingDown(); ++poll) {
        if (mCtx.link.IsCmdQueueIdle()) {
            break;
        }
        std::this_thread::sleep_for(kQueueIdlePollPeriod);
    }
    mCtx.jobs.Post(WM_HIDE_LOADING);
}
void Bridges::BridgePairOn(int pair) {
    const int right = 2 * pair + 1;
    MakeBridgedHalvesAlike(mCtx.profile, pair);
    mEqEditing.SendEqBands(right);
    mEqEditing.SendFilters(right);
    mEqEditing.SendBypass(right);
    mOutputStrips.ShowTrim(
        right, static_cast<int>(std::lround(mCtx.profile.channels[right].gain * 10.0f)));
    mOutputDelays.ShowDelay(right);
    if (right == mCtx.profile.currOutChannel) {
        mEqEditing.ShowCrossover(right);
        mEqEditing.ShowEqBands(right);
    }
    mOutputStrips.SendTrim(right);
    mOutputDelays.SendDelay(right);
    mSources.SendMixer(right);
    mOutputStrips.ShowOutputType(right);
    mOutputStrips.SendType(right);
    if (!Cfg().mNO_BRIDGE_PHASE) {
        mOutputStrips.ShowPhase(right);
        mOutputStrips.SendPhase(right);
    }
    mOutputStrips.ShowSolo(right);
    mOutputStrips.SendSolos();
    mOutputStrips.ShowMute(right);
    mOutputStrips.SendMute(right);
    mOutputDelays.ShowSpeakerPositions();
    mResponseChart.UpdateCurveOf(right);
}
void Bridges::BridgePairOff(int pair) {
    const int left = 2 * pair;
    const int right = left + 1;
    for (int c : {left, right}) {
        if (Cfg().mSET_OUTPUT_TYPE_NULL_WHEN_UNBRIDGE) {
            mOutputStrips.SetOutputValue(c, "output_item_empty", false);
        } else if (c == right) {
            mCtx.profile.outputs[right] = mCtx.profile.outputs_bk[static_cast<size_t>(right)];
            mOutputStrips.ShowOutputType(right);
            mOutputStrips.SendType(right);
        }
        if (Cfg().mSET_PHASE_0_WHEN_UNBRIDGE) {
            mCtx.profile.channels[c].phase = 0;
            mOutputStrips.ShowPhase(c);
            mOutputStrips.SendPhase(c);
        }
        if (Cfg().mCLEAR_MIXER_WHEN_UNBRIDGE) {
            mCtx.profile.clearMixConfig(c);
            mSources.SendMixer(c);
            mSources.ShowRouting(c);
        }
    }
    mOutputDelays.ShowSpeakerPositions();
    if (mCtx.IsOutput(mOutputStrips.LastSoloChannel())) {
        mOutputStrips.ShowSolo(mOutputStrips.LastSoloChannel());
    }
}
void Bridges::SendBridges() {
    const int pairs = Cfg().mOUT_CHANNEL_NUMBER / 2;
    std::vector<uint8_t> bridges(static_cast<size_t>(pairs));
    for (int p = 0; p < pairs; ++p) {
        bridges[static_cast<size_t>(p)] = static_cast<uint8_t>(mCtx.profile.bridgeOutputs[p] != 0);
    }
    mCtx.link.Output_Bridge_Ctrl(static_cast<uint8_t>(mCtx.profile.scene), 0, bridges, kQueued);
}
void Bridges::ShowBridge(int pair) {
    const bool on = mCtx.profile.bridgeOutputs[static_cast<size_t>(pair)] != 0;
    mCtx.controls.Indexed("ch_bridge_%d", pair).SetSelected(on, false);
    mCtx.controls.Indexed("bridge_checkbox_%d", pair).SetSelected(on, false);
    mCtx.controls.Indexed("bridge_hl_%d", pair)
        .SetImage(on ? "ch_in_selected.png" : "ch_in_type_normal.png");
}

}  // namespace controller
