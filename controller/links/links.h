// The link mode of mirrored output pairs, the output-type lock, the link
// groups and the delay-link groups, each shown on the strips and sent.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "controller/core/controller_context.h"

namespace controller {

class ResponseChart;
class EqEditing;
class OutputDelays;
class OutputStrips;

class Links {
public:
    Links(ControllerContext& ctx, ResponseChart& responseChart, EqEditing& eqEditing,
          OutputDelays& outputDelays, OutputStrips& outputStrips);
    Links(const Links&) = delete;
    Links& operator=(const Links&) = delete;

    // "btn_link_output": pairs mirrored outputs (copying one side to the
    // other, as the user chooses) or ends the link mode.
    void SetOutputLink();
    // "btn_lock_output": locks or unlocks the output types, after asking.
    void SetOutpuLock();
    // "ch_synchronize_%d": the output joins group 1 or leaves its group.
    void ToggleLinkGroup(int channel);
    // "ch_synchronize_%d" clicked. Models with link groups offer the group
    // menu (true); the others toggle the output's link, or have no such
    // button.
    bool LinkGroupButtonOpensMenu(int channel);
    // "delay_link_%d" clicked: whether this model offers the delay-link menu.
    bool OffersDelayLinkMenu() const;
    // Puts the output (and its bridge partner) into link group g, 0 for none.
    void SetLinkGroup(int channel, int group);
    // The delay-link-group menu: the output (and its bridge partner) goes
    // into delay-link group g, 0 for none, shown by its colour.
    void SetDelayLinkGroup(int channel, int group);
    // "btn_reset_link": every output leaves its link group.
    void ResetLinks();
    // link helpers
    void EndLinkMode();
    void EnableOutputTypeButtons(bool enabled);
    void EnableLinkGroupControls(bool enabled);
    void ShowLinkButtonEnabled();
    void ShowLinks();
    // Each strip's CH button: the output's name, or its channel (and link
    // partner); the tooltip names both.
    void ShowLinkPairs();

private:
    int AskLinkDirection();
    void LeaveLinkMode(uint8_t scene);
    void PairMirroredOutputs();
    std::vector<std::pair<uint8_t, uint8_t>> CopyAcrossPairs(int choice);
    ControllerContext& mCtx;
    ResponseChart& mResponseChart;
    EqEditing& mEqEditing;
    OutputDelays& mOutputDelays;
    OutputStrips& mOutputStrips;
    void ApplyLinkGroup(int channel, int group);
    void ApplyDelayLinkGroup(int channel, int group);
    void ShowDelayLinkGroup(int channel);
};

}  // namespace controller
