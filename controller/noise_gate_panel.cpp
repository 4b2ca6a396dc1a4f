/*
 * Shows and applies the noise gate: its on/off switch, its threshold and its DRC gain, each value
 * with a slider and an edit that mirror one another. A threshold slider position maps to dB in
 * steps of 1.5 dB, and the device gets it reversed as an index counted from kThresholdTop. A gain
 * position is its dB plus kGainOffsetDb. Each change writes the working profile, rewrites the
 * edit's text and queues a command on the link. Handle routes the window's notifications by
 * control name, and Show fills every control from the profile.
 */
#include "controller/noise_gate_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/log.h"
#include "controller/top_panel/amp_switches.h"
#include "model/units.h"

namespace controller {
namespace noise_gate {

// Worked numbers: position 0 gives -76.5 dB, position 10 gives -61.5 dB and position 51 gives 0
// dB.
double ThresholdDbOf(int position) {
    return 1.5 * position - 76.5;
}

// The inverse of ThresholdDbOf, rounded to the nearest position: -61 dB gives 15.5 / 1.5 = 10.33,
// which becomes position 10 (-61.5 dB).
int ThresholdPositionOf(double db) {
    return static_cast<int>(std::lround((db + 76.5) / 1.5));
}

// The device counts the threshold down from the top, so position kThresholdTop is sent as index 0.
int ThresholdIndexOf(int position) {
    return kThresholdTop - position;
}

double GainDbOf(double position) {
    return position - kGainOffsetDb;
}

// One decimal with a "dB" suffix. EditChanged compares an edit's text against this same format, so
// both must keep the same formatting.
std::string DbText(double db) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1fdB", db);
    return text;
}

}  // namespace noise_gate

namespace {

using namespace noise_gate;

// The text colours of the switch button when the gate is on and when it is off.
constexpr uint32_t kOnColor = 0xFFFFFFFF;
constexpr uint32_t kOffColor = 0xFFFF0000;

constexpr const char* kSwitch = "btn_noise_gate";
constexpr const char* kThresholdSlider = "slider_noise_threshold";
constexpr const char* kGainSlider = "slider_drc_gain";
constexpr const char* kThresholdEdit = "edit_noise_threshold";
constexpr const char* kGainEdit = "edit_drc_gain";

// rfind from position 0 only tests the prefix. Unlike a strict prefix test, a name equal to the
// prefix also matches, as the exact control names must here.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

// The controls are resolved by name through this lookup on each use, so the window must already
// hold them when any method runs.
NoiseGatePanel::NoiseGatePanel(ControllerContext& ctx, AmpSwitches& ampSwitches,
                               toolkit::ControlAccess& window)
    : mCtx(ctx), mAmpSwitches(ampSwitches) {
    mControls.Bind(&window);
}

// The gain slider gets the stored dB plus the offset, truncated by the int cast. This method does
// not enable or disable the value controls.
void NoiseGatePanel::Show() {
    const model::Profile& profile = mCtx.profile;
    ShowSwitch(profile.noiseGate != 0);
    mControls(kThresholdEdit).SetText(DbText(profile.noiseGateThreshold));
    mControls(kThresholdSlider).SetValue(ThresholdPositionOf(profile.noiseGateThreshold));
    mControls(kGainEdit).SetText(DbText(profile.noiseGateDrcGain));
    mControls(kGainSlider)
        .SetValue(static_cast<int>(profile.noiseGateDrcGain + static_cast<float>(kGainOffsetDb)));
}

void NoiseGatePanel::ShowSwitch(bool on) {
    toolkit::ControlHandle& button = mControls(kSwitch);
    button.SetText(on ? "${btn_noise_gate_on}" : "${btn_noise_gate_off}");
    button.SetSelected(on, false);
    button.SetTextColor(on ? kOnColor : kOffColor);
}

// Slider and edit follow the switch: they are enabled only while the gate is on, so values are not
// edited while it is off.
void NoiseGatePanel::EnableValues(bool on) {
    for (const char* name : {kThresholdSlider, kGainSlider, kThresholdEdit, kGainEdit}) {
        mControls(name).SetEnabled(on);
    }
}

// The toolkit may have flipped the button before its click arrives, so the
// state to leave is the one the profile (and the amplifier) holds.
void NoiseGatePanel::ToggleSwitch() {
    const bool on = mCtx.profile.noiseGate == 0;
    mAmpSwitches.SetNoiseGate(on);
    ShowSwitch(on);
    EnableValues(on);
}

// The slider's range as the layout gives it, within what the device takes.
NoiseGatePanel::Range NoiseGatePanel::SliderRange(const char* slider, int deviceTop) {
    const toolkit::ControlHandle& control = mControls(slider);
    // A layout with no usable range (maximum not above minimum) falls back to the full device
    // range 0..deviceTop.
    if (control.Maximum() <= control.Minimum()) {
        return {0, deviceTop};
    }
    return {std::clamp(control.Minimum(), 0, deviceTop),
            std::clamp(control.Maximum(), 0, deviceTop)};
}

void NoiseGatePanel::FocusEdit(const char* edit) {
    toolkit::ControlHandle& control = mControls(edit);
    control.SetFocus();
    control.SelectAllText();
}

// The edit text, profile and device all come from the one position. The slider is left as it is,
// so each caller moves it first where needed.
void NoiseGatePanel::SendThreshold(int position) {
    const double db = ThresholdDbOf(position);
    mControls(kThresholdEdit).SetText(DbText(db));
    mCtx.profile.noiseGateThreshold = static_cast<float>(db);
    mCtx.link.Noise_Gate_Threshold_Ctrl(static_cast<uint8_t>(ThresholdIndexOf(position)), false);
}

void NoiseGatePanel::SendGain(int position) {
    mCtx.link.Noise_Gate_Drc_Gain_Ctrl(static_cast<uint8_t>(position), false);
}

// The slider is clamped into its range, then the value is sent. Focus moves to the edit so the up
// and down keys keep stepping the value.
void NoiseGatePanel::ApplyThresholdSlider() {
    const Range range = SliderRange(kThresholdSlider, kThresholdTop);
    const int p = std::clamp(mControls(kThresholdSlider).Value(), range.lowest, range.highest);
    app::Log("set Noise threshold slider to %.1fdB (%g)\n", ThresholdDbOf(p), double(p));
    SendThreshold(p);
    FocusEdit(kThresholdEdit);
}

void NoiseGatePanel::ApplyGainSlider() {
    const Range range = SliderRange(kGainSlider, kGainTop);
    const int p = std::clamp(mControls(kGainSlider).Value(), range.lowest, range.highest);
    const double db = GainDbOf(p);
    app::Log("set noise gate DrcGain slider to %.1fdB(%g)\n", db, double(p));
    mControls(kGainEdit).SetText(DbText(db));
    FocusEdit(kGainEdit);
    mCtx.profile.noiseGateDrcGain = static_cast<float>(db);
    SendGain(p);
}

void NoiseGatePanel::ApplyThresholdEdit() {
    toolkit::ControlHandle& edit = mControls(kThresholdEdit);
    const std::optional<double> typed = model::leadingNumber(edit.Text());
    if (!typed) {
        // Not a number: the threshold stays as it was.
        edit.SetText(DbText(mCtx.profile.noiseGateThreshold));
        return;
    }
    const Range range = SliderRange(kThresholdSlider, kThresholdTop);
    // A typed dB is rounded to a position and then clamped. For example, -100 dB gives position
    // -16, which is raised to the range's lowest. The edit then shows the dB of the clamped
    // position, written by SendThreshold.
    const int q = std::clamp(ThresholdPositionOf(*typed), range.lowest, range.highest);
    mControls(kThresholdSlider).SetValue(q);
    SendThreshold(q);
}

// A typed gain keeps its fraction; the device gets the whole position below.
void NoiseGatePanel::ApplyGainEdit() {
    toolkit::ControlHandle& edit = mControls(kGainEdit);
    const std::optional<double> typed = model::leadingNumber(edit.Text());
    if (!typed) {
        edit.SetText(DbText(mCtx.profile.noiseGateDrcGain));
        return;
    }
    const Range range = SliderRange(kGainSlider, kGainTop);
    // The clamp is applied in positions, not dB, so both ends of the range move by kGainOffsetDb.
    const double q =
        std::clamp(*typed + kGainOffsetDb, double(range.lowest), double(range.highest));
    const double db = GainDbOf(q);
    edit.SetText(DbText(db));
    // The slider and device take whole positions only. A q of 12.7 sends 12, while the profile and
    // edit keep the unrounded dB.
    const int whole = static_cast<int>(std::floor(q));
    mControls(kGainSlider).SetValue(whole);
    mCtx.profile.noiseGateDrcGain = static_cast<float>(db);
    SendGain(whole);
}

void NoiseGatePanel::StepThreshold(bool up) {
    app::Log(up ? "SetNoiseThresholdUp %.1fdB \n" : "SetNoiseThresholdDown %.1fdB \n",
             double(mCtx.profile.noiseGateThreshold));
    const Range range = SliderRange(kThresholdSlider, kThresholdTop);
    toolkit::ControlHandle& slider = mControls(kThresholdSlider);
    const int p = slider.Value();
    // At either end of the range a step sends nothing at all.
    if ((up && p >= range.highest) || (!up && p <= range.lowest)) {
        return;
    }
    // One position is 1.5 dB. The slider is moved first because ApplyThresholdSlider reads its
    // value back.
    slider.SetValue(std::clamp(p + (up ? 1 : -1), range.lowest, range.highest));
    ApplyThresholdSlider();
}

void NoiseGatePanel::StepGain(bool up) {
    app::Log(up ? "SetDrcGainUp %.1fdB \n" : "SetDrcGainDown %.1fdB \n",
             double(mCtx.profile.noiseGateDrcGain));
    const Range range = SliderRange(kGainSlider, kGainTop);
    toolkit::ControlHandle& slider = mControls(kGainSlider);
    const int p = slider.Value();
    if ((up && p >= range.highest) || (!up && p <= range.lowest)) {
        return;
    }
    slider.SetValue(std::clamp(p + (up ? 1 : -1), range.lowest, range.highest));
    ApplyGainSlider();
}

// This compares texts, not numbers: "-60" against the stored "-60.0dB" counts as changed, so it is
// applied again.
bool NoiseGatePanel::EditChanged(bool threshold) {
    const model::Profile& profile = mCtx.profile;
    return threshold ? mControls(kThresholdEdit).Text() != DbText(profile.noiseGateThreshold)
                     : mControls(kGainEdit).Text() != DbText(profile.noiseGateDrcGain);
}

bool NoiseGatePanel::Handle(const toolkit::Notification& n) {
    const std::string& type = n.type;
    // This flag picks threshold over gain for edit and slider names alike; any other name leaves
    // it false.
    const bool threshold =
        StartsWith(n.name, kThresholdEdit) || StartsWith(n.name, kThresholdSlider);
    const bool edit = StartsWith(n.name, kThresholdEdit) || StartsWith(n.name, kGainEdit);
    const bool slider = StartsWith(n.name, kThresholdSlider) || StartsWith(n.name, kGainSlider);
    if (type == toolkit::kNotifyClick && n.name == kSwitch) {
        ToggleSwitch();
        return true;
    }
    // Return always applies the edit. Losing focus applies it only when its text differs from what
    // the profile shows.
    if (edit && (type == toolkit::kNotifyKillFocus || type == toolkit::kNotifyReturn)) {
        if (type == toolkit::kNotifyKillFocus && !EditChanged(threshold)) {
            return true;  // leaving an edit as it was sends nothing again
        }
        app::Log("on edit %s DUI_MSGTYPE_RETURN\n", n.name.c_str());
        threshold ? ApplyThresholdEdit() : ApplyGainEdit();
        return true;
    }
    if (edit &&
        (type == toolkit::kNotifyValueChangedRight || type == toolkit::kNotifyValueChangedLeft)) {
        app::Log(type == toolkit::kNotifyValueChangedRight
                     ? "on edit %s DUI_MSGTYPE_VALUECHANGED_RIGHT\n"
                     : "on edit %s DUI_MSGTYPE_VALUECHANGED_LEFT\n",
                 n.name.c_str());
        // Left and right both move focus to the other edit, since the panel has just two.
        FocusEdit(threshold ? kGainEdit : kThresholdEdit);
        return true;
    }
    if (slider &&
        (type == toolkit::kNotifyValueChanged || type == toolkit::kNotifyMoveValueChanged)) {
        app::Log("on silder %s valuechanged\n", n.name.c_str());
        threshold ? ApplyThresholdSlider() : ApplyGainSlider();
        return true;
    }
    if (edit &&
        (type == toolkit::kNotifyValueChangedUp || type == toolkit::kNotifyValueChangedDown)) {
        const bool up = type == toolkit::kNotifyValueChangedUp;
        app::Log(up ? "on edit %s DUI_MSGTYPE_VALUECHANGED_UP\n"
                    : "on edit %s DUI_MSGTYPE_VALUECHANGED_DOWN\n",
                 n.name.c_str());
        threshold ? StepThreshold(up) : StepGain(up);
        return true;
    }
    return false;
}

}  // namespace controller
