// The amplifier switches of the top panel: amplifier on, the two remote
// outputs, the speaker impedance switches and the noise gate, each shown in
// its two looks and sent when clicked.
#pragma once

#include <cstdint>

#include "controller/core/controller_context.h"

namespace controller {

struct SwitchLook;

class AmpSwitches {
public:
    explicit AmpSwitches(ControllerContext& ctx);
    AmpSwitches(const AmpSwitches&) = delete;
    AmpSwitches& operator=(const AmpSwitches&) = delete;

    void ToggleAmp();
    void ToggleRemOut1();
    void ToggleRemOut2();
    void ToggleSpkOhm();
    void ToggleSpkOhm13();
    void ToggleSpkOhm21();
    void ToggleNoiseGate();
    // The noise gate on or off, as the noise gate window sets it: stored,
    // shown on the main page and sent.
    void SetNoiseGate(bool on);
    void SetAmpOnOffButton(bool on);
    void SetRemOut1OnOffButton(bool on);
    void SetRemOut2OnOffButton(bool on);
    void SetSpkOhmButton(bool on);
    void SetSpkOhmButton13(bool on);
    void SetSpkOhmButton21(bool on);
    void SetNoiseGateButton(bool on);
    void ShowSwitches();

private:
    ControllerContext& mCtx;
    void ShowSwitch(const SwitchLook& look, bool on);
    bool ToggledState(const SwitchLook& look, int32_t shown);
    void SendRemOuts();
    void SendSpkOhm13_21();
};

}  // namespace controller
