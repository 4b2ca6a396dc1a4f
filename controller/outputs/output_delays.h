// The outputs' delays: the sliders, edits and arrows of the strips and of
// the car picture's speaker positions, the delay unit, the delay link
// followers, and the delays set from measured distances.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "controller/core/controller_context.h"

namespace controller {

class LinkRules;

class OutputDelays {
public:
    OutputDelays(ControllerContext& ctx, LinkRules& linkRules);
    OutputDelays(const OutputDelays&) = delete;
    OutputDelays& operator=(const OutputDelays&) = delete;

    void SetChDelaySlider(int channel);
    void SetChDelayEdit(int channel, bool keepFocus = true);
    void SetChDelayUp(int channel, bool up);
    void SetSpeakerDelayEdit(int position);
    void StepSpeakerDelay(int position, bool up);
    // "btn_delay_up" / "btn_delay_down": steps the delay of the current
    // output's speaker position; nothing when it has none.
    void StepCurrentSpeakerDelay(bool up);
    void SetSpeakerFocus(int position);
    // The speaker position (output type) of the current channel, 0 when none.
    int CurrentSpeakerPosition() const;
    void OnDelayUnitChanged();
    void ShowDelaySlider(int channel);
    void HideDelaySliders();
    // The unit "comb_ch_unit" shows delays in, and a delay's text in it.
    int ShownDelayUnit() { return DelayUnit(); }
    std::string ShownDelayText(float ms) { return DelayText(ms); }
    // Each output given a delay takes it, limited and stored as a typed
    // delay is, shown and sent; the others keep theirs. Every output has its
    // own value, so link partners and link groups do not follow; the other
    // half of a bridged pair does, with the same delay (the lower output's
    // when both are given).
    void SetDelaysFromDistances(const std::vector<std::optional<float>>& delaysMs);
    // The output takes the delay as a typed one is taken: limited, stored on
    // the unit's steps, shown and sent, with the link partner and the link
    // group following.
    void SetDelay(int channel, float ms);
    void ShowDelay(int channel);
    // changedChannel: the output whose delay just changed; its box is
    // refreshed even while it has the focus.
    void ShowSpeakerPositions(int changedChannel = -1);
    int DelayUnit();
    void SendDelay(int channel);

private:
    ControllerContext& mCtx;
    LinkRules& mLinkRules;
    std::string DelayText(float ms);
    std::string SpeakerDelayText(float ms);
    std::string SpeakerTip(int channel);
    void ApplyDelay(int channel, float ms, bool fromEdit);
    void PropagateDelay(int channel, float oldDelay);
};

}  // namespace controller
