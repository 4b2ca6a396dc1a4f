/*
 * Drives the multi-channel compressor window: one column per output, each with an enable box and
 * three values. Control names are built as kind_row_column. Open sets every column of the layout,
 * hiding those past the model's outputs. Handle sends enable boxes, recognised by their name
 * prefix, to ServicePanels. For value controls it takes the column from the control's user data
 * and the row from its name, then passes them to the base class. Send sends threshold, attack and
 * release for that one column.
 */
#include "controller/compressors_on_panel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "app/log.h"
#include "app/model_cfg.h"
#include "controller/panels/service_panels.h"

namespace controller {
namespace {

using namespace compressor;

constexpr const char* kEnablePrefix = "box_enable_";

// The rows of every column, in focus order.
struct Row {
    Parameter parameter;
    const char* name;  // the part of the controls' names that tells the row
};
constexpr std::array<Row, 3> kRows = {{
    {Parameter::kThreshold, "threshold"},
    {Parameter::kAttack, "attack_time"},
    {Parameter::kRelease, "release_time"},
}};

std::string Named(const char* kind, const char* row, int column) {
    char name[48];
    // For example, slider, attack_time and column 2 give "slider_attack_time_2"; a longer name
    // would be cut to fit the 48-character buffer.
    std::snprintf(name, sizeof name, "%s_%s_%d", kind, row, column);
    return name;
}

compressor::ValueTarget TargetAt(size_t row, int column) {
    return {kRows[row].parameter, column, Named("slider", kRows[row].name, column),
            Named("edit", kRows[row].name, column)};
}

size_t RowIndexOf(Parameter parameter) {
    for (size_t i = 0; i < kRows.size(); ++i) {
        if (kRows[i].parameter == parameter) {
            return i;
        }
    }
    return 0;
}

bool StartsWith(const std::string& text, const char* prefix) {
    // Searching from position 0 only finds a match that begins the text.
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

CompressorsOnPanel::CompressorsOnPanel(ControllerContext& ctx, ServicePanels& servicePanels,
                                       toolkit::ControlAccess& window)
    : CompressorValueEditor(ctx, window), mServicePanels(servicePanels) {}

int CompressorsOnPanel::Columns() {
    // The clamp keeps column indexes inside the profile's per-output arrays.
    return std::clamp(app::CurrentModelCfg().mMIXER_MAX_OUTPUT_CH, 0, model::kOutputSlots);
}

int CompressorsOnPanel::ShownColumns() {
    return std::clamp(app::CurrentModelCfg().mOUT_CHANNEL_NUMBER, 0, Columns());
}

void CompressorsOnPanel::Open() {
    const model::Profile& profile = mCtx.profile;
    for (int i = 0; i < Columns(); ++i) {
        // Hidden columns still get their values filled in; only their visibility differs.
        mControls.Indexed("column_%d", i).SetVisible(i < ShownColumns());
        mControls.Indexed("box_enable_%d", i)
            .SetSelected(profile.channels[static_cast<size_t>(i)].compressorOn, false);
        for (size_t row = 0; row < kRows.size(); ++row) {
            ShowValue(TargetAt(row, i));
        }
    }
    mOpen = true;
}

// The column from the control's user data; the row from its name.
std::optional<CompressorValueEditor::ValueTarget> CompressorsOnPanel::TargetOf(
    const toolkit::Notification& n) const {
    const int column = n.userDataInt;
    // A column past the shown ones is ignored, even when the control's name matches a row.
    if (column < 0 || column >= ShownColumns()) {
        return std::nullopt;
    }
    for (size_t row = 0; row < kRows.size(); ++row) {
        // A substring match: "edit_threshold_1" contains "threshold".
        if (n.name.find(kRows[row].name) != std::string::npos) {
            return TargetAt(row, column);
        }
    }
    return std::nullopt;
}

bool CompressorsOnPanel::HandleEnableBox(const toolkit::Notification& n) {
    if (n.type != toolkit::kNotifySelectChanged) {
        return false;
    }
    // Handle has already checked the prefix, so the column digits follow it.
    const char* digits = n.name.c_str() + std::char_traits<char>::length(kEnablePrefix);
    char* end = nullptr;
    const long column = std::strtol(digits, &end, 10);
    // "box_enable_3" gives column 3. "box_enable_3x" is rejected because text follows the digits,
    // and "box_enable_" because it has no digits.
    if (end == digits || *end != '\0' || column < 0 || column >= ShownColumns()) {
        return false;
    }
    // Without a sender, the box is looked up by its name.
    const bool on = n.sender != nullptr ? n.sender->Selected() : mControls(n.name).Selected();
    // The panel stores nothing itself; ServicePanels changes the compressor's on state.
    mServicePanels.SetCompressorOn(static_cast<int>(column), on);
    return true;
}

bool CompressorsOnPanel::Handle(const toolkit::Notification& n) {
    if (!mOpen) {
        return false;
    }
    if (StartsWith(n.name, kEnablePrefix)) {
        return HandleEnableBox(n);
    }
    const std::optional<ValueTarget> target = TargetOf(n);
    return target && HandleValue(*target, n);
}

void CompressorsOnPanel::LogEdit(const ValueTarget& target, double typed) {
    // %g prints the number without trailing zeros.
    app::Log("SetEdit %g %s\n", typed, SpecOf(target.parameter).unit);
}

void CompressorsOnPanel::LogSlider(const ValueTarget& target, double value) {
    app::Log("SetSlider %g %s\n", value, SpecOf(target.parameter).unit);
}

void CompressorsOnPanel::LogStep(const ValueTarget& target, bool) {
    // The log names the edit, not the direction of the step.
    app::Log("SetSliderUp %s\n", target.edit.c_str());
}

void CompressorsOnPanel::Send(const ValueTarget& target) {
    const model::Profile& p = mCtx.profile;
    const auto c = static_cast<size_t>(target.channel);
    const device::Compressor2Entry entry{
        p.compressorNoise[c], p.compressorAttack[c],
        static_cast<uint32_t>(std::max(p.compressorRelease[c], 0))};
    const auto column = static_cast<uint8_t>(target.channel);
    mCtx.link.Compressor_Ctrl2(
        {static_cast<uint8_t>(p.scene), static_cast<uint8_t>(p.source), column, column},
        std::span(&entry, 1), false);
}

// Across the columns of the model's outputs, then on to the next row; past
// the last row back to the first.
std::optional<CompressorValueEditor::ValueTarget> CompressorsOnPanel::Neighbour(
    const ValueTarget& target, bool right) {
    const int columns = ShownColumns();
    // Without shown columns there is no cell to move to, and the modulo below would divide by
    // zero.
    if (columns <= 0) {
        return std::nullopt;
    }
    const int rows = static_cast<int>(kRows.size());
    // Cells are numbered row by row. With 4 columns, threshold in column 3 is cell 3; rightwards
    // gives cell 4, attack in column 0. Leftwards from cell 0 gives cell 11, release in column 3.
    const int at = static_cast<int>(RowIndexOf(target.parameter)) * columns + target.channel;
    const int cells = rows * columns;
    const int next = right ? (at + 1) % cells : (at + cells - 1) % cells;
    return TargetAt(static_cast<size_t>(next / columns), next % columns);
}

}  // namespace controller
