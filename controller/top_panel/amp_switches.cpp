// The amplifier's switches: the amplifier itself, the two remote outputs,
// the speaker impedances and the noise gate. Each shows its state as a
// switch button does everywhere: on is selected with a white text, off not
// selected with a red one, and each state has its own text.
#include "controller/top_panel/amp_switches.h"
#include "app/log.h"
#include "app/model_cfg.h"

namespace controller {

struct SwitchLook {
    const char* name;
    const char* onText;
    const char* offText;
    const char* log;  // nullptr: the view is not logged
};

constexpr uint32_t kSwitchOnColor = 0xFFFFFFFF;

constexpr uint32_t kSwitchOffColor = 0xFFFF0000;

constexpr SwitchLook kAmp{"btn_amp_onoff", "${amp_on}", "${amp_off}", nullptr};

constexpr SwitchLook kRemOut1{"btn_rem_out1_onoff", "${rem_out1_on}", "${rem_out1_off}",
                              "SetRemOut1OnOffButton : %d\n"};

constexpr SwitchLook kRemOut2{"btn_rem_out2_onoff", "${rem_out2_on}", "${rem_out2_off}",
                              "SetRemOut2OnOffButton : %d\n"};

constexpr SwitchLook kSpkOhm{"btn_2ohm_spk", "${btn_2ohm_spk}", "${btn_4ohm_spk}",
                             "SetSpkOhmButton : %d\n"};

constexpr SwitchLook kSpkOhm13{"btn_2ohm_spk_13", "${btn_2ohm_spk_13}", "${btn_4ohm_spk_13}",
                               "SetSpkOhmButton13 : %d\n"};

constexpr SwitchLook kSpkOhm21{"btn_2ohm_spk_21", "${btn_2ohm_spk_21}", "${btn_4ohm_spk_21}",
                               "SetSpkOhmButton21 : %d\n"};

constexpr SwitchLook kNoiseGate{"btn_noise_gate", "${btn_noise_gate_on}", "${btn_noise_gate_off}",
                                "SetNoiseGateButton : %d\n"};

// ---- views ----

// ---- clicks ----

AmpSwitches::AmpSwitches(ControllerContext& ctx) : mCtx(ctx) {}
void AmpSwitches::ShowSwitch(const SwitchLook& look, bool on) {
    if (look.log != nullptr) {
        app::Log(look.log, on ? 1 : 0);
    }
    Ctl& button = mCtx.controls(look.name);
    button.SetText(on ? look.onText : look.offText);
    button.SetSelected(on, false);
    if (app::CurrentModelCfg().mSWITCH_BUTTON_TEXT_COLOR) {
        button.SetTextColor(on ? kSwitchOnColor : kSwitchOffColor);
    }
}
// A click asks for the opposite of what the switch showed. The toolkit has
// already flipped a checkable button when its click arrives, so the state
// it showed is the one kept in the profile (and held by the device).
bool AmpSwitches::ToggledState(const SwitchLook& look, int32_t shown) {
    if (!mCtx.controls.Exists(look.name)) {
        return true;
    }
    return shown == 0;
}
void AmpSwitches::SetAmpOnOffButton(bool on) {
    ShowSwitch(kAmp, on);
}
void AmpSwitches::SetRemOut1OnOffButton(bool on) {
    ShowSwitch(kRemOut1, on);
}
void AmpSwitches::SetRemOut2OnOffButton(bool on) {
    ShowSwitch(kRemOut2, on);
}
void AmpSwitches::SetSpkOhmButton(bool on) {
    ShowSwitch(kSpkOhm, on);
}
void AmpSwitches::SetSpkOhmButton13(bool on) {
    ShowSwitch(kSpkOhm13, on);
}
void AmpSwitches::SetSpkOhmButton21(bool on) {
    ShowSwitch(kSpkOhm21, on);
}
void AmpSwitches::SetNoiseGateButton(bool on) {
    ShowSwitch(kNoiseGate, on);
}
void AmpSwitches::ShowSwitches() {
    SetAmpOnOffButton(mCtx.profile.ampOn != 0);
    SetRemOut1OnOffButton(mCtx.profile.remOut1On != 0);
    SetRemOut2OnOffButton(mCtx.profile.remOut2On != 0);
    SetSpkOhmButton(mCtx.profile.spkOhm != 0);
    SetSpkOhmButton13(mCtx.profile.spkOhm13 != 0);
    SetSpkOhmButton21(mCtx.profile.spkOhm21 != 0);
    SetNoiseGateButton(mCtx.profile.noiseGate != 0);
}
void AmpSwitches::ToggleAmp() {
    const bool on = ToggledState(kAmp, mCtx.profile.ampOn);
    mCtx.profile.ampOn = on ? 1 : 0;
    SetAmpOnOffButton(on);
    mCtx.link.Amp_Mute_Ctrl(on ? 0 : 1, false);  // the device takes a mute
}
void AmpSwitches::ToggleRemOut1() {
    const bool on = ToggledState(kRemOut1, mCtx.profile.remOut1On);
    mCtx.profile.remOut1On = on ? 1 : 0;
    SetRemOut1OnOffButton(on);
    SendRemOuts();
}
void AmpSwitches::ToggleRemOut2() {
    const bool on = ToggledState(kRemOut2, mCtx.profile.remOut2On);
    mCtx.profile.remOut2On = on ? 1 : 0;
    SetRemOut2OnOffButton(on);
    SendRemOuts();
}
void AmpSwitches::SendRemOuts() {
    mCtx.link.Rem_Out_Ctrl(mCtx.profile.remOut1On != 0 ? 1 : 0, mCtx.profile.remOut2On != 0 ? 1 : 0,
                           false);
}
void AmpSwitches::ToggleSpkOhm() {
    const bool on = ToggledState(kSpkOhm, mCtx.profile.spkOhm);
    mCtx.profile.spkOhm = on ? 1 : 0;
    SetSpkOhmButton(on);
    mCtx.link.Spk_Ohm_Ctrl(on ? 1 : 0, false);
}
void AmpSwitches::ToggleSpkOhm13() {
    const bool on = ToggledState(kSpkOhm13, mCtx.profile.spkOhm13);
    mCtx.profile.spkOhm13 = on ? 1 : 0;
    SetSpkOhmButton13(on);
    SendSpkOhm13_21();
}
void AmpSwitches::ToggleSpkOhm21() {
    const bool on = ToggledState(kSpkOhm21, mCtx.profile.spkOhm21);
    mCtx.profile.spkOhm21 = on ? 1 : 0;
    SetSpkOhmButton21(on);
    SendSpkOhm13_21();
}
void AmpSwitches::SendSpkOhm13_21() {
    mCtx.link.Spk_Ohm13_21_Ctrl(mCtx.profile.spkOhm13 != 0 ? 1 : 0,
                                mCtx.profile.spkOhm21 != 0 ? 1 : 0, false);
}
void AmpSwitches::ToggleNoiseGate() {
    SetNoiseGate(ToggledState(kNoiseGate, mCtx.profile.noiseGate));
}
void AmpSwitches::SetNoiseGate(bool on) {
    mCtx.profile.noiseGate = on ? 1 : 0;
    SetNoiseGateButton(on);
    mCtx.link.Noise_Gate_Ctrl(on ? 1 : 0, false);
}

}  // namespace controller
