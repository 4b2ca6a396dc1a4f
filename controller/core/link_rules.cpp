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

// The two subwoofer types, whose trims the model may link.
constexpr int kSubwooferLeft = 22;
constexpr int kSubwooferRight = 23;

bool IsSubwoofer(int type) {
    return type == kSubwooferLeft || type == kSubwooferRight;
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

std::vector<int> LinkRules::Followers(int channel, const std::vector<int>& candidates) const {
    std::vector<int> followers;
    for (int c : candidates) {
        if (c != channel && mCtx.IsOutput(c) &&
            std::find(followers.begin(), followers.end(), c) == followers.end()) {
            followers.push_back(c);
        }
    }
    return followers;
}
// The partner, and the link group where the model has link groups.
std::vector<int> LinkRules::CrossoverFollowers(int channel) const {
    std::vector<int> candidates = {LinkPartner(channel)};
    if (Cfg().mHAS_LINK_SEL_CH_BUTTON) {
        for (int member : LinkGroupMembers(channel, false)) {
            candidates.push_back(member);
        }
    }
    return Followers(channel, candidates);
}
std::vector<int> LinkRules::DelayFollowers(int channel) const {
    std::vector<int> candidates;
    if (Cfg().mLINK_LR_CH_DELAY) {
        candidates.push_back(LinkPartner(channel));
    }
    if (Cfg().mLINK_SEL_CH_DELAY) {
        const int partner = LinkPartner(channel);
        for (int member : LinkGroupMembers(channel, false)) {
            if (member != partner) {
                candidates.push_back(member);
            }
        }
    }
    return Followers(channel, candidates);
}
// The partner, and the link group (its partner aside) with the bridge
// partner of each bridged member.
std::vector<int> LinkRules::TrimFollowers(int channel) const {
    std::vector<int> candidates;
    if (Cfg().mLINK_LR_CH_VOL) {
        candidates.push_back(LinkPartner(channel));
    }
    if (Cfg().mHAS_LINK_SEL_CH_BUTTON) {
        for (int c : GroupFollowers(channel, true)) {
            candidates.push_back(c);
        }
    }
    return Followers(channel, candidates);
}
std::vector<int> LinkRules::SubwooferFollowers(int channel) const {
    std::vector<int> candidates;
    const int type =
        mCtx.IsOutput(channel) ? mCtx.profile.outputs[static_cast<size_t>(channel)] : 0;
    if (Cfg().mLINK_SUB_CH_VOL && IsSubwoofer(type)) {
        for (int c = 0; c < OutputCount(); ++c) {
            if (IsSubwoofer(mCtx.profile.outputs[static_cast<size_t>(c)]) &&
                mCtx.profile.outputs[static_cast<size_t>(c)] != type) {
                candidates.push_back(c);
            }
        }
    }
    return Followers(channel, candidates);
}
// The bridge partner, and the link group when the installer links the phase.
std::vector<int> LinkRules::PhaseFollowers(int channel) const {
    std::vector<int> candidates;
    if (!Cfg().mNO_BRIDGE_PHASE && mCtx.IsOutput(channel) &&
        mCtx.profile.bridgeOutputs[static_cast<size_t>(channel / 2)] != 0) {
        candidates.push_back(channel ^ 1);
    }
    for (int c : GroupFollowers(channel, LinksPhase())) {
        candidates.push_back(c);
    }
    return Followers(channel, candidates);
}

int FollowerTrimTenths(float ownDb, float oldDb, float newDb) {
    const float value = Cfg().mLINK_CH_VOL_WITH_DELTA ? ownDb + (newDb - oldDb) : newDb;
    return model::deviceTrimTenths(std::clamp(static_cast<double>(value) * 10.0,
                                              double{model::kTrimMinTenths},
                                              double{model::kTrimMaxTenths}));
}
float FollowerDelay(int unit, float ownMs, float oldMs, float newMs) {
    const float value = Cfg().mLINK_CH_DELAY_WITH_DELTA ? ownMs + (newMs - oldMs) : newMs;
    return model::deviceDelay(model::quantizeDelay(unit, value));
}

}  // namespace controller
