// The paste onto each output chosen, then what follows it: a paste is a
// batch of the changes the user could make by hand on each chosen output,
// and the outputs linked to it follow by the same rules (LinkRules).
#include "controller/outputs/output_paste.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "app/model_record.h"
#include "controller/core/link_rules.h"
#include "controller/outputs/output_delays.h"
#include "model/output_type.h"
#include "platform/local_time.h"

namespace controller {
namespace {

using app::Cfg;

std::string TimeNow() {
    return platform::LocalTimeNowText("%H:%M:%S");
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

// What a chosen output's paste moves on the outputs that follow it: each
// part that changed on it, as if changed there by hand (LinkRules); a part
// that stays as it was moves nothing.
void OutputPaste::Follow(model::Profile& after, const model::Profile& pasted, int target,
                         const PasteParts& parts) const {
    const model::Channel& old = mCtx.profile.channels[target];
    const model::Channel& now = pasted.channels[target];
    if (parts.crossover) {
        for (int c : mLinkRules.CrossoverFollowers(target)) {
            if (now.crossover.hp != old.crossover.hp) {
                after.channels[c].crossover.hp = now.crossover.hp;
            }
            if (now.crossover.lp != old.crossover.lp) {
                after.channels[c].crossover.lp = now.crossover.lp;
            }
        }
    }
    if (parts.eq) {
        FollowEq(after, pasted, target);
    }
    if (parts.delay && now.delay != old.delay) {
        const int unit = mOutputDelays.DelayUnit();
        for (int c : mLinkRules.DelayFollowers(target)) {
            after.channels[c].delay =
                FollowerDelay(unit, mCtx.profile.channels[c].delay, old.delay, now.delay);
        }
    }
    if (parts.trim && now.gain != old.gain) {
        for (int c : mLinkRules.TrimFollowers(target)) {
            const int tenths =
                FollowerTrimTenths(mCtx.profile.channels[c].gain, old.gain, now.gain);
            after.channels[c].gain = static_cast<float>(tenths) / 10.0f;
        }
        for (int c : mLinkRules.SubwooferFollowers(target)) {
            after.channels[c].gain = now.gain;
        }
    }
    if (parts.phase && now.phase != old.phase) {
        for (int c : mLinkRules.PhaseFollowers(target)) {
            after.channels[c].phase = now.phase;
        }
    }
}

// As a band edit and the bypass button: each band that changed, by its
// number, and the bypass when it changed, on the outputs the EQ reaches.
void OutputPaste::FollowEq(model::Profile& after, const model::Profile& pasted, int target) const {
    const model::Channel& old = mCtx.profile.channels[target];
    const model::Channel& now = pasted.channels[target];
    const model::EqBand* oldBands = mCtx.profile.eqArray(target);
    const model::EqBand* newBands = pasted.eqArray(target);
    for (int c : mLinkRules.EqFollowers(target)) {
        if (c == target) {
            continue;
        }
        const int bands = std::min(pasted.bandCount(target), after.bandCount(c));
        for (int b = 0; b < bands; ++b) {
            if (newBands[b] != oldBands[b]) {
                after.eqArray(c)[b] = newBands[b];
            }
        }
        if (now.bypass != old.bypass) {
            after.channels[c].bypass = now.bypass;
        }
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
        Follow(after, pasted, t, parts);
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
