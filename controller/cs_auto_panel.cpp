/*
 * Every value lives in the block ServicePanels holds, reached through Block each time; the panel
 * keeps no copy. Handle picks a method by the control's name prefix and the notification type.
 * Each such method writes one field of the block, makes the matching controls show it and sends
 * the whole block. Each level shows twice, as an edit with three decimals and as a slider position
 * in hundredths, both set from the same value.
 */
#include "controller/cs_auto_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/log.h"
#include "controller/core/ui_services.h"
#include "controller/panels/service_panels.h"
#include "model/units.h"

namespace controller {
namespace cs_auto {

std::string LevelText(double level) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", level);
    return text;
}

// The prefix must be followed by at least one character, and every character after it must be a
// digit: with count 11, "btn_auto_10" gives 10, while "btn_auto_11", "btn_auto_" and "btn_auto_1x"
// give -1.
int IndexAfter(const std::string& name, const std::string& prefix, int count) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return -1;
    }
    int index = 0;
    for (size_t at = prefix.size(); at < name.size(); ++at) {
        // Stopping once the index reaches count, before another digit is added, keeps a long run
        // of digits from overflowing int.
        if (name[at] < '0' || name[at] > '9' || index >= count) {
            return -1;
        }
        index = index * 10 + (name[at] - '0');
    }
    return index < count ? index : -1;
}

}  // namespace cs_auto

namespace {

using model::CsAutoSettings;
using namespace cs_auto;

constexpr const char* kSwitch = "btn_auto_";
constexpr const char* kSlider = "slider_auto_";
constexpr const char* kEdit = "edit_auto_";

struct Selection {
    const char* combo;
    const char* logLine;
    uint8_t CsAutoSettings::*field;
};

// The order is the index ApplyCombo takes; each entry ties a combo's name to its log line and to
// the block byte it sets, so ShowBlock and ApplyCombo walk one table.
constexpr std::array<Selection, 4> kSelections = {{
    {"combo_mode", "set combo mode to %s index %d\n", &CsAutoSettings::mode},
    {"combo_front", "set combo front to %s index %d\n", &CsAutoSettings::front},
    {"combo_surround", "set combo surround to %s index %d\n", &CsAutoSettings::surround},
    {"combo_subwoofer", "set combo subwoofer to %s index %d\n", &CsAutoSettings::subwoofer},
}};

std::string Indexed(const char* prefix, int index) {
    return prefix + std::to_string(index);
}

// The slider position that shows a level.
int PositionOf(double level) {
    // Clamping before lround keeps a huge level from overflowing the int; 0.257 gives 25.7 and
    // position 26.
    const double position = std::clamp(level * kSliderScale, -1.0e6, 1.0e6);
    return static_cast<int>(std::lround(position));
}

}  // namespace

CsAutoPanel::CsAutoPanel(ControllerContext& ctx, ServicePanels& servicePanels, UiServices& ui,
                         toolkit::ControlAccess& window)
    : mCtx(ctx), mServicePanels(servicePanels), mUi(ui) {
    mControls.Bind(&window);
}

model::CsAutoSettings& CsAutoPanel::Block() {
    return mServicePanels.CsAutoSettings();
}

void CsAutoPanel::Open() {
    // The scene goes into the block before anything shows or sends, and mOpen is set last, so
    // Handle acts only once the controls show the block.
    Block().scene = static_cast<uint8_t>(mCtx.profile.scene);
    ShowBlock();
    mOpen = true;
}

void CsAutoPanel::ShowBlock() {
    const CsAutoSettings& block = Block();
    for (int i = 0; i < CsAutoSettings::kSwitches; ++i) {
        mControls(Indexed(kSwitch, i)).SetSelected(block.autoEnable[i] != 0, false);
    }
    for (int i = 0; i < CsAutoSettings::kLevels; ++i) {
        ShowLevel(i, block.autoLevel[i]);
    }
    for (const Selection& selection : kSelections) {
        mControls(selection.combo).SelectItem(block.*selection.field, false);
    }
}

void CsAutoPanel::ShowLevel(int index, float level) {
    mControls(Indexed(kEdit, index)).SetText(LevelText(level));
    mControls(Indexed(kSlider, index)).SetValue(PositionOf(level));
}

void CsAutoPanel::Send() {
    mServicePanels.SendCsAutoSettings();
}

void CsAutoPanel::ApplySwitch(int index) {
    const bool on = mControls(Indexed(kSwitch, index)).Selected();
    Block().autoEnable[index] = on ? 1 : 0;
    app::Log("cs auto %d seleted %d\n", index, on ? 1 : 0);
    Send();
}

void CsAutoPanel::ApplySlider(int index) {
    // Positions are hundredths: position 37 gives 0.370 in the edit and in the block.
    const double level = double(mControls(Indexed(kSlider, index)).Value()) / kSliderScale;
    app::Log("set auto %d slider to %.3f\n", index, level);
    mControls(Indexed(kEdit, index)).SetText(LevelText(level));
    Block().autoLevel[index] = static_cast<float>(level);
    Send();
}

void CsAutoPanel::Step(int index, bool up) {
    app::Log("SetChVolumeUp %d \n", up ? 1 : 0);
    toolkit::ControlHandle& slider = mControls(Indexed(kSlider, index));
    const int position = slider.Value();
    // At either end the level stays and nothing is sent; otherwise the move of one hundredth goes
    // through ApplySlider, so the edit, the block and the amplifier follow.
    if ((up && position >= slider.Maximum()) || (!up && position <= slider.Minimum())) {
        return;
    }
    slider.SetValue(std::clamp(position + (up ? 1 : -1), slider.Minimum(), slider.Maximum()));
    ApplySlider(index);
}

void CsAutoPanel::ApplyEdit(int index) {
    toolkit::ControlHandle& slider = mControls(Indexed(kSlider, index));
    const std::optional<double> typed =
        model::leadingNumber(mControls(Indexed(kEdit, index)).Text());
    if (!typed) {
        // A text without a number is no level: the kept one shows again and
        // nothing is sent.
        ShowLevel(index, Block().autoLevel[index]);
        return;
    }
    // The typed number is limited to the slider's range divided by 100: with a slider from 0 to
    // 200, a typed 3.5 is kept as 2.0.
    const double level = std::clamp(*typed, double(slider.Minimum()) / kSliderScale,
                                    double(slider.Maximum()) / kSliderScale);
    Block().autoLevel[index] = static_cast<float>(level);
    // Shown from the stored float, so the edit shows the value kept to three decimals: a typed
    // 1.23456 shows as 1.235.
    ShowLevel(index, Block().autoLevel[index]);
    Send();
}

void CsAutoPanel::ApplyCombo(int which) {
    const Selection& selection = kSelections[which];
    const toolkit::ControlHandle& combo = mControls(selection.combo);
    const int index = combo.SelectedIndex();
    // The field is one byte, so an index above 255 is not taken either.
    if (index < 0 || index > UINT8_MAX) {
        return;  // nothing chosen: the block keeps its selection
    }
    app::Log(selection.logLine, mUi.Translate(combo.ItemText(index)).c_str(), index);
    Block().*selection.field = static_cast<uint8_t>(index);
    Send();
}

void CsAutoPanel::Restore() {
    app::Log("on %s\n", "CSAutoWnd::RestoreCSAuto");
    if (!mUi.Confirm("${tips}", "${restore_cs_auto}")) {
        return;
    }
    Block().Restore();  // the scene stays the working profile's
    ShowBlock();
    Send();
}

bool CsAutoPanel::Handle(const toolkit::Notification& n) {
    if (!mOpen) {
        return false;
    }
    const std::string& type = n.type;
    if (type == toolkit::kNotifyClick && n.name == kRestoreButton) {
        Restore();
        return true;
    }
    if (const int i = IndexAfter(n.name, kSwitch, CsAutoSettings::kSwitches);
        i >= 0 && type == toolkit::kNotifySelectChanged) {
        app::Log("on option %s DUI_MSGTYPE_SELECTCHANGED index %d\n", n.name.c_str(),
                 n.userDataInt);
        ApplySwitch(i);
        return true;
    }
    if (const int i = IndexAfter(n.name, kSlider, CsAutoSettings::kLevels);
        i >= 0 &&
        (type == toolkit::kNotifyValueChanged || type == toolkit::kNotifyMoveValueChanged)) {
        // The name is widened character by character only for the %ls log line.
        const std::wstring wide(n.name.begin(), n.name.end());
        app::Log("on cs auto silder %ls valuechanged index %d\n", wide.c_str(), i);
        ApplySlider(i);
        return true;
    }
    if (const int i = IndexAfter(n.name, kEdit, CsAutoSettings::kLevels); i >= 0) {
        if (type == toolkit::kNotifyValueChangedUp || type == toolkit::kNotifyValueChangedDown) {
            const bool up = type == toolkit::kNotifyValueChangedUp;
            app::Log(up ? "on edit %s DUI_MSGTYPE_VALUECHANGED_UP\n"
                        : "on edit %s DUI_MSGTYPE_VALUECHANGED_DOWN\n",
                     n.name.c_str());
            Step(i, up);
            return true;
        }
        if (type == toolkit::kNotifyReturn) {
            app::Log("on edit %s DUI_MSGTYPE_RETURN\n", n.name.c_str());
            ApplyEdit(i);
            return true;
        }
        // Other notifications of an edit leave the level alone and are not the panel's.
        return false;
    }
    // Combos are matched by their full name, and only a chosen item applies.
    for (size_t which = 0; which < kSelections.size(); ++which) {
        if (n.name == kSelections[which].combo && type == toolkit::kNotifyItemSelect) {
            ApplyCombo(static_cast<int>(which));
            return true;
        }
    }
    return false;
}

}  // namespace controller
