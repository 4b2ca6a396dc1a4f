// The paste onto each output chosen, then what follows it: the link
// partner and the link group take the crossover, the EQ, the delay, the
// trim and the phase by the same rules as when the user changes them by
// hand on that output (eq_editing.cpp, output_delays.cpp, output_strips.cpp).
#include "controller/outputs/output_paste.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "app/model_record.h"
#include "controller/core/link_rules.h"
#include "controller/outputs/output_delays.h"
#include "model/device_steps.h"
#include "model/output_type.h"
#include "model/profile_defaults.h"
#include "model/units.h"

namespace controller {
namespace {

using app::Cfg;

std::string TimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool Bridged(const model::Profile& profile, int output) {
    return profile.bridgeOutputs[static_cast<size_t>(output / 2)] != 0;
}

void CopyBands(model::Profile& profile, int to, const model::EqBand* bands, int count) {
    const int n = std::min(profile.bandCount(to), count);
    if (profile.eqArray(to) != nullptr && n > 0) {
        std::copy(bands, bands + n, profile.eqArray(to));
    }
}

}  // namespace

OutputPaste::OutputPaste(ControllerContext& ctx, LinkRules& linkRules, OutputDelays& outputDelays)
    : mCtx(ctx), mLinkRules(linkRules), mOutputDelays(outputDelays) {}

void OutputPaste::Copy(int output) {
    if (!mCtx.IsOutput(output)) {
        return;
    }
    mCopied.output = output;
    mCopied.name = mCtx.outputNames.Name(output);
    mCopied.time = TimeNow();
    mCopied.channel = mCtx.profile.channels[output];
    const model::EqBand* bands = mCtx.profile.eqArray(output);
    mCopied.bands.assign(bands, bands + (bands != nullptr ? mCtx.profile.bandCount(output) : 0));
}

std::string OutputPaste::Refusal(int output) const {
    if (!mCtx.IsOutput(output)) {
        return "${ui_paste_no_output}";
    }
    if (output == mCopied.output) {
        return "${ui_paste_is_source}";
    }
    if (mCtx.profile.outputs[static_cast<size_t>(output)] == model::kOutputTypeEmpty) {
        return "${ui_paste_no_type}";
    }
    if (output % 2 == 1 && Bridged(mCtx.profile, output)) {
        return "${ui_paste_bridged}";
    }
    return "";
}

void OutputPaste::PasteOnto(model::Profile& profile, int target, const PasteParts& parts) const {
    model::Channel& to = profile.channels[target];
    const model::Channel& from = mCopied.channel;
    if (parts.crossover) {
        to.crossover.hp = from.crossover.hp;
        to.crossover.lp = from.crossover.lp;
    }
    if (parts.eq) {
        CopyBands(profile, target, mCopied.bands.data(), static_cast<int>(mCopied.bands.size()));
        to.bypass = from.bypass;
    }
    if (parts.delay) {
        to.delay = from.delay;
    }
    if (parts.trim) {
        to.gain = from.gain;
    }
    if (parts.phase) {
        to.phase = from.phase;
    }
}

// As EqEditing::PassCrossover: the partner, and the link group where the
// model has link groups.
void OutputPaste::FollowCrossover(model::Profile& profile, int target) const {
    std::vector<int> followers;
    if (const int partner = mLinkRules.LinkPartner(target); partner >= 0) {
        followers.push_back(partner);
    }
    if (Cfg().mHAS_LINK_SEL_CH_BUTTON) {
        for (int member : mLinkRules.LinkGroupMembers(target, false)) {
            followers.push_back(member);
        }
    }
    for (int c : followers) {
        profile.channels[c].crossover.hp = profile.channels[target].crossover.hp;
        profile.channels[c].crossover.lp = profile.channels[target].crossover.lp;
    }
}

// As an EQ band edit and the bypass button: every band by its number, and
// the bypass, on the outputs the EQ reaches.
void OutputPaste::FollowEq(model::Profile& profile, int target) const {
    for (int c : mLinkRules.EqFollowers(target)) {
        if (c != target) {
            CopyBands(profile, c, profile.eqArray(target), profile.bandCount(target));
            profile.channels[c].bypass = profile.channels[target].bypass;
        }
    }
}

// As OutputDelays::PropagateDelay, with the delta when the model links so.
void OutputPaste::FollowDelay(model::Profile& profile, int target, float oldDelay) const {
    const float newDelay = profile.channels[target].delay;
    std::vector<int> followers;
    const int partner = mLinkRules.LinkPartner(target);
    if (partner >= 0 && Cfg().mLINK_LR_CH_DELAY) {
        followers.push_back(partner);
    }
    if (Cfg().mLINK_SEL_CH_DELAY) {
        for (int member : mLinkRules.LinkGroupMembers(target, false)) {
            followers.push_back(member);
        }
    }
    const int unit = mOutputDelays.DelayUnit();
    for (int c : followers) {
        const float before = mCtx.profile.channels[c].delay;
        const float value =
            Cfg().mLINK_CH_DELAY_WITH_DELTA ? before + (newDelay - oldDelay) : newDelay;
        profile.channels[c].delay = model::deviceDelay(model::quantizeDelay(unit, value));
    }
}

// As OutputStrips::PropagateTrim: the partner, the link group with each
// member's bridge partner, and the other subwoofer where the model links
// them.
void OutputPaste::FollowTrim(model::Profile& profile, int target, float oldGain) const {
    const float newGain = profile.channels[target].gain;
    std::vector<int> followers;
    const int partner = mLinkRules.LinkPartner(target);
    if (partner >= 0 && Cfg().mLINK_LR_CH_VOL) {
        followers.push_back(partner);
    }
    if (Cfg().mHAS_LINK_SEL_CH_BUTTON) {
        for (int member : mLinkRules.LinkGroupMembers(target, false)) {
            followers.push_back(member);
            if (member != partner && Bridged(mCtx.profile, member)) {
                followers.push_back(member ^ 1);
            }
        }
    }
    for (int c : followers) {
        const float before = mCtx.profile.channels[c].gain;
        const float value = Cfg().mLINK_CH_VOL_WITH_DELTA ? before + (newGain - oldGain) : newGain;
        const int tenths = model::deviceTrimTenths(std::clamp(static_cast<double>(value) * 10.0,
                                                              double{model::kTrimMinTenths},
                                                              double{model::kTrimMaxTenths}));
        profile.channels[c].gain = static_cast<float>(tenths) / 10.0f;
    }
    const int type = mCtx.profile.outputs[static_cast<size_t>(target)];
    if (Cfg().mLINK_SUB_CH_VOL && (type == 22 || type == 23)) {
        const int otherSub = type == 22 ? 23 : 22;
        for (int c = 0; c < Cfg().mOUT_CHANNEL_NUMBER; ++c) {
            if (mCtx.profile.outputs[static_cast<size_t>(c)] == otherSub && c != target) {
                profile.channels[c].gain = newGain;
            }
        }
    }
}

// As OutputStrips::ApplyPhase: the bridge partner, and the link group when
// the installer links the phase.
void OutputPaste::FollowPhase(model::Profile& profile, int target) const {
    std::vector<int> followers;
    if (!Cfg().mNO_BRIDGE_PHASE && Bridged(mCtx.profile, target)) {
        followers.push_back(target ^ 1);
    }
    for (int c : mLinkRules.GroupFollowers(target, mLinkRules.LinksPhase())) {
        followers.push_back(c);
    }
    for (int c : followers) {
        profile.channels[c].phase = profile.channels[target].phase;
    }
}

// How many bands the EQ brings onto the output: the copy's onto a chosen
// one, its leader's onto one that follows the leader's EQ; none without.
int OutputPaste::BandsPasted(const PasteParts& parts, int output, int leader) const {
    if (!parts.eq) {
        return 0;
    }
    if (leader < 0) {
        return static_cast<int>(mCopied.bands.size());
    }
    return Contains(mLinkRules.EqFollowers(leader), output) ? mCtx.profile.bandCount(leader) : 0;
}

// Every output a change of the target may reach.
std::vector<int> OutputPaste::LinkedTo(int target) const {
    std::vector<int> linked = mLinkRules.EqFollowers(target);
    for (int c : mLinkRules.LinkGroupMembers(target, false)) {
        linked.push_back(c);
    }
    linked.push_back(target ^ 1);  // a bridge partner
    return linked;
}

model::Profile OutputPaste::Result(const PasteParts& parts, const std::vector<int>& targets) const {
    model::Profile after = mCtx.profile;
    if (!HasCopy() || !parts.Any()) {
        return after;
    }
    std::vector<int> chosen;
    for (int t : targets) {
        if (Refusal(t).empty() && !Contains(chosen, t)) {
            chosen.push_back(t);
            PasteOnto(after, t, parts);
        }
    }
    // What follows one chosen output never overrides another chosen one.
    const model::Profile pasted = after;
    for (int t : chosen) {
        const model::Channel& old = mCtx.profile.channels[t];
        if (parts.crossover) {
            FollowCrossover(after, t);
        }
        if (parts.eq) {
            FollowEq(after, t);
        }
        if (parts.delay) {
            FollowDelay(after, t, old.delay);
        }
        if (parts.trim) {
            FollowTrim(after, t, old.gain);
        }
        if (parts.phase) {
            FollowPhase(after, t);
        }
    }
    for (int t : chosen) {
        after.channels[t] = pasted.channels[t];
        CopyBands(after, t, pasted.eqArray(t), pasted.bandCount(t));
    }
    return after;
}

std::vector<PastedOutput> OutputPaste::Changes(const PasteParts& parts,
                                               const std::vector<int>& targets) const {
    const model::Profile after = Result(parts, targets);
    const model::Profile& before = mCtx.profile;
    std::vector<PastedOutput> changes;
    const auto add = [&](int c, int leader) {
        PastedOutput change;
        change.output = c;
        change.leader = leader;
        change.bridged = leader >= 0 && c == (leader ^ 1) && Bridged(before, leader);
        change.before = before.channels[c];
        change.after = after.channels[c];
        change.bandCount = before.bandCount(c);
        for (int b = 0; b < change.bandCount; ++b) {
            change.bandsChanged += before.eqArray(c)[b] == after.eqArray(c)[b] ? 0 : 1;
        }
        change.bandsPasted = BandsPasted(parts, c, leader);
        changes.push_back(change);
    };
    std::vector<int> listed;
    for (int t : targets) {
        if (Refusal(t).empty() && !Contains(listed, t)) {
            listed.push_back(t);
            add(t, -1);
        }
    }
    // The outputs that follow, each under the first chosen output it is
    // linked to.
    const size_t chosen = listed.size();
    for (int c = 0; c < Cfg().mOUT_CHANNEL_NUMBER && chosen > 0; ++c) {
        const bool changed = before.channels[c] != after.channels[c] ||
                             !std::equal(before.eqArray(c), before.eqArray(c) + before.bandCount(c),
                                         after.eqArray(c));
        if (!changed || Contains(listed, c)) {
            continue;
        }
        int leader = listed.front();
        for (size_t i = 0; i < chosen; ++i) {
            if (Contains(LinkedTo(listed[i]), c)) {
                leader = listed[i];
                break;
            }
        }
        add(c, leader);
    }
    return changes;
}

}  // namespace controller
