// Who follows whom: an output's link partner, its link group and the
// outputs an EQ, trim, mute or phase change reaches, and whether a mute or
// a phase change reaches the group at all. Reads the profile; sends nothing.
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

private:
    ControllerContext& mCtx;
    bool mLinkPhase = false;
    bool mLinkMute = false;
};

}  // namespace controller
