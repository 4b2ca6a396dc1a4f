/*
 * Shared handling of one compressor value shown on a slider and an edit, for the two compressor
 * windows. HandleValue picks an action from a table keyed by the notification type and by whether
 * it came from the edit or the slider. Each action ends in StoreAndSend, which writes the profile
 * before the subclass's Send reads from it. The logging, where a step ends, where the focus goes
 * next and what gets sent are supplied by the subclass.
 */
#include "controller/compressor_value_editor.h"

#include <algorithm>
#include <array>

#include "model/units.h"

namespace controller {

using namespace compressor;

CompressorValueEditor::CompressorValueEditor(ControllerContext& ctx, toolkit::ControlAccess& window)
    : mCtx(ctx) {
    // Every later lookup of a control by name goes through this binding.
    mControls.Bind(&window);
}

void CompressorValueEditor::ShowValue(const ValueTarget& target) {
    const ParameterSpec& spec = SpecOf(target.parameter);
    const double value = ValueOf(mCtx.profile, target.channel, target.parameter);
    mControls(target.edit).SetText(EditText(spec, value));
    mControls(target.slider).SetValue(PositionOf(spec, value));
}

void CompressorValueEditor::FocusEdit(const std::string& edit) {
    toolkit::ControlHandle& control = mControls(edit);
    control.SetFocus();
    control.SelectAllText();
}

void CompressorValueEditor::StoreAndSend(const ValueTarget& target, double value) {
    // Store comes first because both Send overrides build their commands from the profile.
    Store(mCtx.profile, target.channel, target.parameter, value);
    Send(target);
}

// A text without a number is no choice of the user's: rather than read it
// as 0 (for a threshold the loudest setting there is), the value stays.
void CompressorValueEditor::CommitEdit(const ValueTarget& target) {
    toolkit::ControlHandle& edit = mControls(target.edit);
    // With no number in the text, the stored value is shown again and the text selected, so the
    // user can type over it.
    const std::optional<double> typed = model::leadingNumber(edit.Text());
    if (!typed) {
        ShowValue(target);
        edit.SelectAllText();
        return;
    }
    LogEdit(target, *typed);
    const ParameterSpec& spec = SpecOf(target.parameter);
    toolkit::ControlHandle& slider = mControls(target.slider);
    // The limit comes from the slider's own range, and the edit is rewritten with the limited
    // value. Edit, slider and profile therefore end up holding the same value.
    const double value = Limited(spec, RangeOf(slider, spec), *typed);
    edit.SetText(EditText(spec, value));
    slider.SetValue(PositionOf(spec, value));
    StoreAndSend(target, value);
}

void CompressorValueEditor::ApplySlider(const ValueTarget& target) {
    const ParameterSpec& spec = SpecOf(target.parameter);
    toolkit::ControlHandle& slider = mControls(target.slider);
    const Positions range = RangeOf(slider, spec);
    // A slider position outside its range is pulled to the nearer end before it is converted.
    const double value = ValueAt(spec, std::clamp(slider.Value(), range.lowest, range.highest));
    LogSlider(target, value);
    mControls(target.edit).SetText(EditText(spec, value));
    FocusEdit(target.edit);
    StoreAndSend(target, value);
}

void CompressorValueEditor::Step(const ValueTarget& target, bool up) {
    LogStep(target, up);
    const ParameterSpec& spec = SpecOf(target.parameter);
    toolkit::ControlHandle& slider = mControls(target.slider);
    slider.SetValue(
        Stepped(slider.Value(), up, spec.step, DropsRemainder(), RangeOf(slider, spec)));
    ApplySlider(target);
}

bool CompressorValueEditor::ShowsStoredValue(const ValueTarget& target) {
    const double value = ValueOf(mCtx.profile, target.channel, target.parameter);
    // The comparison is on text: any edit text that differs from the stored value's formatted text
    // counts as a change.
    return mControls(target.edit).Text() == EditText(SpecOf(target.parameter), value);
}

// The bool argument exists only so that this function fits the route table.
void CompressorValueEditor::OnReturn(const ValueTarget& target, bool) {
    CommitEdit(target);
}

// Leaving an edit as it was sends nothing again.
void CompressorValueEditor::OnLeave(const ValueTarget& target, bool) {
    if (!ShowsStoredValue(target)) {
        CommitEdit(target);
    }
}

void CompressorValueEditor::OnSlider(const ValueTarget& target, bool) {
    ApplySlider(target);
}

void CompressorValueEditor::MoveFocus(const ValueTarget& target, bool right) {
    // When there is no neighbour, the focus stays where it is.
    if (const std::optional<ValueTarget> next = Neighbour(target, right)) {
        FocusEdit(next->edit);
    }
}

bool CompressorValueEditor::HandleValue(const ValueTarget& target, const toolkit::Notification& n) {
    struct Route {
        const char* type;
        bool onEdit;
        void (CompressorValueEditor::*act)(const ValueTarget&, bool);
        bool flag;  // up, or rightwards
    };
    // Routes are tried in order and the first match wins. The type alone does not pick a route;
    // the route's control must be the edit or the slider as well.
    static constexpr std::array<Route, 8> kRoutes = {{
        {toolkit::kNotifyReturn, true, &CompressorValueEditor::OnReturn, false},
        {toolkit::kNotifyKillFocus, true, &CompressorValueEditor::OnLeave, false},
        {toolkit::kNotifyValueChangedUp, true, &CompressorValueEditor::Step, true},
        {toolkit::kNotifyValueChangedDown, true, &CompressorValueEditor::Step, false},
        {toolkit::kNotifyValueChangedRight, true, &CompressorValueEditor::MoveFocus, true},
        {toolkit::kNotifyValueChangedLeft, true, &CompressorValueEditor::MoveFocus, false},
        {toolkit::kNotifyValueChanged, false, &CompressorValueEditor::OnSlider, false},
        {toolkit::kNotifyMoveValueChanged, false, &CompressorValueEditor::OnSlider, false},
    }};
    const bool onEdit = n.name == target.edit;
    // A notification from neither of the target's controls is not handled.
    if (!onEdit && n.name != target.slider) {
        return false;
    }
    for (const Route& route : kRoutes) {
        if (route.onEdit == onEdit && n.type == route.type) {
            (this->*route.act)(target, route.flag);
            return true;
        }
    }
    // A type with no route, for example a click, is not handled.
    return false;
}

}  // namespace controller
