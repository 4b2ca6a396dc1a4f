// "Reset outputs": after asking, every output goes to its default type or
// to none, unbridged, unlinked and unlocked; the amplifier's queue is left to
// empty behind the loading window.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "app/log.h"
#include "app/model_record.h"
#include "controller/core/controller_messages.h"
#include "controller/core/link_rules.h"
#include "controller/links/links.h"
#include "controller/links/output_reset.h"
#include "controller/outputs/bridges.h"
#include "controller/outputs/output_delays.h"
#include "controller/outputs/output_strips.h"
#include "model/output_type.h"
#include "model/profile_defaults.h"

namespace controller {
namespace {

using app::Cfg;

int OutputCount() {
    return Cfg().mOUT_CHANNEL_NUMBER;
}

// The reset waits for the queued commands at most 600 polls of 100 ms.
constexpr int kResetIdlePolls = 600;

// With 600 polls, the loading window stays up for at most about 60 s (600 × 100 ms) while the
// amplifier's queue drains.
constexpr auto kResetIdlePollPeriod = std::chrono::milliseconds(100);

// The answers of the reset box.
constexpr int kResetToDefault = 1;

constexpr int kResetToEmpty = 2;

}  // namespace

OutputReset::OutputReset(ControllerContext& ctx, LinkRules& linkRules, OutputDelays& outputDelays,
                         OutputStrips& outputStrips, Bridges& bridges, Links& links)
    : mCtx(ctx),
      mLinkRules(linkRules),
      mOutputDelays(outputDelays),
      mOutputStrips(outputStrips),
      mBridges(bridges),
      mLinks(links) {}
// Asks first and does nothing when there is no UI. Any answer other than the two reset buttons
// (cancel or closing the box) changes nothing. The loading window is posted before the reset so it
// covers every send. Only the job hides it again.
void OutputReset::SetOutputReset() {
    app::Log("on %s\n", "EqualizerManager::SetOutputReset");
    if (mCtx.ui == nullptr) {
        return;
    }
    const int choice =
        mCtx.ui->AskWithButtons("${tips}", "${reset_outputs_tips}",
                                {"${reset_to_default}", "${cancel}", "${reset_to_empty}"});
    if (choice != kResetToDefault && choice != kResetToEmpty) {
        return;
    }
    mCtx.jobs.Post(WM_SHOW_LOADING);
    app::Log("reset output thread start!\n");
    // The profile changes here, on the UI thread that owns it; the job only
    // waits for the queued commands to go out.
    ResetOutputs(choice == kResetToDefault);
    // The job captures `this`. It posts WM_HIDE_LOADING once the queue is idle, shutdown starts,
    // or the polls run out.
    mCtx.jobs.StartJob([this] { ResetOutputWaitThread(); });
}
// Bridges go first: there are n/2 pairs, so 8 outputs give pairs 0..3. SendBridges runs once, and
// only if some pair was bridged.
void OutputReset::ResetOutputs(bool toDefault) {
    const int n = OutputCount();
    bool anyBridged = false;
    for (int pair = 0; pair < n / 2; ++pair) {
        if (mCtx.profile.bridgeOutputs[static_cast<size_t>(pair)] != 0) {
            anyBridged = true;
            mCtx.profile.bridgeOutputs[static_cast<size_t>(pair)] = 0;
            mBridges.ShowBridge(pair);
            mBridges.BridgePairOff(pair);
        }
    }
    if (anyBridged) {
        mBridges.SendBridges();
    }
    for (int c = 0; c < n; ++c) {
        // A profile channelCount of zero or less falls back to the model's output count.
        const int count = mCtx.profile.channelCount > 0 ? mCtx.profile.channelCount : n;
        int type = toDefault ? model::defaultOutputType(count, c) : 0;
        // Types 25 and 26 become type 0 on models without mHAS_SURROUND.
        if ((type == 25 || type == 26) && !Cfg().mHAS_SURROUND) {
            type = 0;
        }
        const char* key = model::outputTypeKey(type);  // none for the types this model lacks
        mOutputStrips.SetOutputValue(c, key != nullptr ? key : model::outputTypeKey(0), false);
    }
    // The solo reached the last solo channel's link partner too; both end.
    const int soloPartner = mCtx.IsOutput(mOutputStrips.LastSoloChannel())
                                ? mLinkRules.LinkPartner(mOutputStrips.LastSoloChannel())
                                : -1;
    // The scene is narrowed to a byte for CH_Lock_Ctrl. The lock is cleared in the profile, on the
    // button and on the device.
    const uint8_t scene = static_cast<uint8_t>(mCtx.profile.scene);
    mCtx.profile.lockMode = 0;
    mCtx.controls("btn_lock_output").SetSelected(false, false);
    mCtx.link.CH_Lock_Ctrl(scene, 0, false);
    mLinks.EnableOutputTypeButtons(true);
    mLinks.EndLinkMode();
    if (Cfg().mHAS_LINK_SEL_CH_BUTTON) {
        mLinks.EnableLinkGroupControls(true);
    }
    // The solo is cleared on the last solo channel and on its partner. A partner of -1 fails
    // IsOutput and is skipped. The solos are sent once.
    if (mCtx.IsOutput(mOutputStrips.LastSoloChannel())) {
        for (int c : {mOutputStrips.LastSoloChannel(), soloPartner}) {
            if (mCtx.IsOutput(c)) {
                mCtx.profile.channels[c].solo = 0;
                mOutputStrips.ShowSolo(c);
            }
        }
        mOutputStrips.SendSolos();
    }
    // Every output leaves its link group, and its synchronize button is shown unselected.
    for (int c = 0; c < n; ++c) {
        mCtx.profile.linkGroup[static_cast<size_t>(c)] = 0;
        mCtx.controls.Indexed("ch_synchronize_%d", c).SetSelected(false, false);
    }
    mLinks.ShowLinkButtonEnabled();
    // The first output of type 22 lends its gain to each output of type 23. For example, if 22 is
    // at output 3 and 23 is at output 5, output 5 takes output 3's gain. With no type 22 output,
    // nothing changes.
    if (Cfg().mLINK_SUB_CH_VOL) {
        int firstSub = -1;
        for (int c = 0; c < n && firstSub < 0; ++c) {
            firstSub = mCtx.profile.outputs[static_cast<size_t>(c)] == 22 ? c : -1;
        }
        for (int c = 0; c < n && firstSub >= 0; ++c) {
            if (mCtx.profile.outputs[static_cast<size_t>(c)] == 23) {
                mCtx.profile.channels[c].gain = mCtx.profile.channels[firstSub].gain;
            }
        }
    }
    // The trim is shown in tenths, rounded half away from zero: a gain of -3.5 shows as -35.
    for (int c = 0; c < n; ++c) {
        mOutputStrips.SendTrim(c);
        mOutputStrips.ShowTrim(
            c, static_cast<int>(std::lround(mCtx.profile.channels[c].gain * 10.0f)));
        mOutputStrips.ShowOutputType(c);
        mOutputDelays.ShowDelay(c);
    }
    mOutputDelays.ShowSpeakerPositions();
    // Reselects the current output so its controls show the reset values.
    mCtx.SetCurChannelChange(mCtx.profile.currOutChannel);
    mCtx.profile.mix2monitorChIdxs(0);
}
// Runs on the job thread and only polls the link and posts. WM_HIDE_LOADING is posted on every way
// out of the loop.
void OutputReset::ResetOutputWaitThread() {
    for (int poll = 0; poll < kResetIdlePolls && !mCtx.jobs.ShuttingDown(); ++poll) {
        if (mCtx.link.IsCmdQueueIdle()) {
            break;
        }
        std::this_thread::sleep_for(kResetIdlePollPeriod);
    }
    mCtx.jobs.Post(WM_HIDE_LOADING);
}

}  // namespace controller
