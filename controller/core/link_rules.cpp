// Which outputs follow a change of another: the members of its link group
// and its link partner.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "app/log.h"
#include "app/model_cfg.h"
#include "app/model_record.h"
#include "controller/core/bridge_question.h"
#include "controller/core/controller_messages.h"
#include "controller/core/link_rules.h"
#include "device/tick.h"
#include "model/device_steps.h"
#include "model/output_type.h"
#include "model/profile_defaults.h"
#include "model/units.h"

namespace controller {
namespace {

// Outputs below the model's first-stage count form link stage 1, the others
// stage 2.
int StageOf(int channel) {
    return channel < app::CurrentModelCfg().mOUT_LINK_STAGE1_NUM ? 1 : 2;
}

using app::Cfg;

int OutputCount() {
    return Cfg().mOUT_CHANNEL_NUMBER;
}

}  // namespace

LinkRules::LinkRules(ControllerContext& ctx)
    : mCtx(ctx), mLinkPhase(Cfg().mDEFAULT_LINK_PHASE), mLinkMute(Cfg().mDEFAULT_LINK_MUTE) {}
std::vector<int> LinkRules::LinkGroupMembers(int channel, bool sameStage) const {
    std::vector<int> members;
    if (!mCtx.IsOutput(channel)) {
        return members;
    }
    const int group = mCtx.profile.linkGroup[static_cast<size_t>(channel)];
    if (group < 1) {
        return members;
    }
    const int count = std::min(app::CurrentModelCfg().mOUT_LINK_NUMBER,
                               app::CurrentModelCfg().mOUT_CHANNEL_NUMBER);
    for (int c = 0; c < count; ++c) {
        if (c != channel && mCtx.profile.linkGroup[static_cast<size_t>(c)] == group &&
            (!sameStage || StageOf(c) == StageOf(channel))) {
            members.push_back(c);
        }
    }
    return members;
}
std::vector<int> LinkRules::EqFollowers(int channel) const {
    std::vector<int> followers = {channel};
    if (app::CurrentModelCfg().mHAS_LINK_SEL_CH_BUTTON) {
        for (int member : LinkGroupMembers(channel, true)) {
            followers.push_back(member);
        }
    }
    const int partner = LinkPartner(channel);
    if (partner >= 0 && std::find(followers.begin(), followers.end(), partner) == followers.end()) {
        followers.push_back(partner);
    }
    return followers;
}
void LinkRules::SetLinkOptions(bool linkMute, bool linkPhase) {
    mLinkMute = linkMute;
    mLinkPhase = linkPhase;
}
// The output paired with this one for display and linked edits, or -1: the
// link-mode partner, else the bridge partner of a bridged pair.
int LinkRules::LinkPartner(int channel) const {
    if (channel < 0 || channel >= model::kOutputSlots) {
        return -1;
    }
    int partner =
        mCtx.profile.linkMode != 0 ? mCtx.profile.linkOutputs[static_cast<size_t>(channel)] : -1;
    if (partner == -1 && mCtx.profile.bridgeOutputs[static_cast<size_t>(channel / 2)] != 0) {
        partner = channel ^ 1;
    }
    return partner >= 0 && partner < OutputCount() && partner != channel ? partner : -1;
}
// The outputs a mute or phase change of this one reaches besides its bridge
// partner: the members of its link group except its link partner, each with
// its own bridge partner, when the change links.
std::vector<int> LinkRules::GroupFollowers(int channel, bool links) const {
    std::vector<int> targets;
    if (!links) {
        return targets;
    }
    const int partner = LinkPartner(channel);
    for (int member : LinkGroupMembers(channel, false)) {
        if (member == partner) {
            continue;
        }
        targets.push_back(member);
        if (mCtx.profile.bridgeOutputs[static_cast<size_t>(member / 2)] != 0) {
            targets.push_back(member ^ 1);
        }
    }
    return targets;
}

}  // namespace controller
