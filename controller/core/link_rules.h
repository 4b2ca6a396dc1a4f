// Who follows whom: an output's link partner, its link group and the
// outputs a crossover, EQ, delay, trim, mute or phase change reaches, and
// whether a mute or a phase change reaches the group at all; and the value
// a follower takes. A change by hand and a paste (a batch of such changes)
// both go by these. Reads the profile; sends nothing.
#pragma once

#include <vector>

#include "controller/core/controller_context.h"

namespace controller {

class LinkRules {
public:
    explicit LinkRules(ControllerContext& ctx);
    LinkRules(const LinkRules&) = delete;
    LinkRules& operator=(const LinkRules&) = delete;

    // The link options the installer chooses: whether a mute or a phase
    // change reaches the other members of the output's link group.
    void SetLinkOptions(bool linkMute, bool linkPhase);
    bool LinksMute() const { return mLinkMute; }
    bool LinksPhase() const { return mLinkPhase; }
    int LinkPartner(int channel) const;
    std::vector<int> GroupFollowers(int channel, bool links) const;
    // The other members of the channel's link group; sameStage keeps only
    // those of its link stage (EQ passes only inside one stage).
    std::vector<int> LinkGroupMembers(int channel, bool sameStage) const;
    // The channel, its link group (same stage) and its partner: the outputs
    // an EQ change reaches.
    std::vector<int> EqFollowers(int channel) const;
    // The outputs that take a change of the channel's crossover, delay, trim
    // or phase: outputs of the model, each once, never the channel itself.
    std::vector<int> CrossoverFollowers(int channel) const;
    std::vector<int> DelayFollowers(int channel) const;
    std::vector<int> TrimFollowers(int channel) const;
    // The outputs of the other subwoofer type where the model links the
    // subwoofers' trims: they take the channel's trim as it is.
    std::vector<int> SubwooferFollowers(int channel) const;
    std::vector<int> PhaseFollowers(int channel) const;

private:
    // The outputs of `candidates` that may follow `channel`, each once.
    std::vector<int> Followers(int channel, const std::vector<int>& candidates) const;

    ControllerContext& mCtx;
    bool mLinkPhase = false;
    bool mLinkMute = false;
};

// The trim (tenths of a dB) of a follower whose trim is `ownDb` when its
// leader's goes from oldDb to newDb: the leader's, or its own moved as much
// where the model links with a delta; within the range, on the device's steps.
int FollowerTrimTenths(float ownDb, float oldDb, float newDb);
// The delay (ms) of a follower likewise, on the steps of the delay unit.
float FollowerDelay(int unit, float ownMs, float oldMs, float newMs);

}  // namespace controller
