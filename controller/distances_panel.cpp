/*
 * The distances window's panel: Open fills one row per output of the current model and hides the
 * rest of the layout, ReadAll parses every editable row, and ShowResults either turns the
 * distances into delays through AlignByDistance or shows the first fault. Apply runs the same
 * reading, then hands the delays to OutputDelays and keeps the distance texts in the connection's
 * distances section. The upper half of a bridged pair never takes its own distance and shows its
 * lower partner's delay. Handle acts only once Open has run, and only on Enter or focus loss in a
 * distance edit.
 */
#include "controller/distances_panel.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "app/log.h"
#include "app/model_cfg.h"
#include "controller/connection/connection.h"
#include "controller/core/distance_settings.h"
#include "controller/core/ui_services.h"
#include "controller/outputs/output_delays.h"
#include "model/filter_import_summary.h"
#include "model/output_type.h"
#include "model/units.h"

namespace controller {
namespace {

using namespace distances;

// Longest slice of a kept text shown in its edit when that text does not read as a distance.
constexpr size_t kShownTextChars = 32;
// Prefixes of every control in a row; Open hides all of them for rows past mOutputs.
constexpr const char* kRowParts[] = {"dist_ch_", "dist_name_", kEditPrefix, "dist_unit_",
                                     "dist_delay_"};

// For example, Indexed("dist_ch_", 3) gives "dist_ch_3".
std::string Indexed(const char* prefix, int index) {
    return prefix + std::to_string(index);
}

int DistanceUnitFor(int delayUnit) {
    // Delays shown in milliseconds still take distances in centimetres.
    return delayUnit == model::kDelayUnitInch ? model::kDelayUnitInch : model::kDelayUnitCm;
}

}  // namespace

DistancesPanel::DistancesPanel(ControllerContext& ctx, OutputDelays& outputDelays,
                               Connection& connection, UiServices& ui,
                               toolkit::ControlAccess& window)
    : mCtx(ctx), mOutputDelays(outputDelays), mConnection(connection), mUi(ui) {
    mControls.Bind(&window);
}

void DistancesPanel::Open() {
    // Capped at kOutputSlots, so no more rows are filled than the profile has output slots.
    mOutputs = std::min(app::CurrentModelCfg().mOUT_CHANNEL_NUMBER, model::kOutputSlots);
    mDistanceUnit = DistanceUnitFor(mOutputDelays.ShownDelayUnit());
    const std::string unitText =
        mDistanceUnit == model::kDelayUnitInch ? "${distances_unit_in}" : "${distances_unit_cm}";
    // Indexed per output below, so it is expected to hold at least mOutputs texts.
    const std::vector<std::string> kept =
        ReadKeptDistances(mConnection.DistancesSection(), mOutputs);
    const model::Profile& profile = mCtx.profile;
    // The layout has a row for as many outputs as any model has.
    for (int c = mOutputs; mControls.Exists(Indexed(kEditPrefix, c)); ++c) {
        for (const char* part : kRowParts) {
            mControls(Indexed(part, c)).SetVisible(false);
        }
    }
    for (int c = 0; c < mOutputs; ++c) {
        char number[16];
        std::snprintf(number, sizeof number, "CH%d", c + 1);
        mControls(Indexed("dist_ch_", c)).SetText(number);
        // The installer's name of the output, else its type.
        const std::string type = model::outputTypeText(profile.outputs[static_cast<size_t>(c)]);
        const std::string& given = mCtx.outputNames.Name(c);
        mControls(Indexed("dist_name_", c)).SetText(given.empty() ? type : given);
        // The tooltip carries the type only when a given name hides it.
        mControls(Indexed("dist_name_", c)).SetToolTip(given.empty() ? "" : type);
        mControls(Indexed("dist_unit_", c)).SetText(unitText);
        const DistanceReading reading = ReadDistance(kept[static_cast<size_t>(c)], mDistanceUnit);
        toolkit::ControlHandle& edit = mControls(Indexed(kEditPrefix, c));
        // A kept text that does not read as a distance is shown raw, cut to 32 characters, so
        // ShowResults can name its fault.
        edit.SetText(reading.distance ? DistanceNumberText(*reading.distance)
                                      : kept[static_cast<size_t>(c)].substr(0, kShownTextChars));
        // Bridged upper halves are disabled here and skipped by ReadAll.
        edit.SetEnabled(!FollowsPartner(c));
        if (FollowsPartner(c)) {
            edit.SetToolTip("${distances_bridged}");
        }
    }
    mOpen = true;
    // Shows the delays, or the first fault, as soon as the rows are filled.
    ShowResults();
}

bool DistancesPanel::FollowsPartner(int output) const {
    const model::Profile& profile = mCtx.profile;
    // Only odd outputs follow a partner; output 3 follows output 2 when bridgeOutputs[1] is
    // nonzero.
    return output % 2 == 1 && output < mOutputs &&
           profile.bridgeOutputs[static_cast<size_t>(output / 2)] != 0;
}

DistancesPanel::Reading DistancesPanel::ReadAll() {
    Reading reading;
    reading.distances.resize(static_cast<size_t>(mOutputs));
    for (int c = 0; c < mOutputs; ++c) {
        // A skipped row keeps an empty distance, so the alignment has nothing of its own for it.
        if (FollowsPartner(c)) {
            continue;
        }
        const DistanceReading row =
            ReadDistance(mControls(Indexed(kEditPrefix, c)).Text(), mDistanceUnit);
        // Only the first faulty row is recorded; later faulty rows do not replace it.
        if (row.fault != DistanceFault::kNone && reading.faultyOutput < 0) {
            reading.faultyOutput = c;
            reading.fault = row.fault;
        }
        reading.distances[static_cast<size_t>(c)] = row.distance;
    }
    return reading;
}

std::string DistancesPanel::OutputName(int output) {
    char number[16];
    std::snprintf(number, sizeof number, "CH%d", output + 1);
    const int type = mCtx.profile.outputs[static_cast<size_t>(output)];
    const std::string& given = mCtx.outputNames.Name(output);
    // Unlike the row label in Open, the type text is translated here because it goes into a
    // message.
    return std::string(number) + " " +
           (given.empty() ? mUi.Translate(model::outputTypeText(type)) : given);
}

std::string DistancesPanel::FaultText(const Reading& reading) {
    // Any fault other than negative or too far is told as not a number.
    const char* key = reading.fault == DistanceFault::kNegative ? "${distances_negative}"
                      : reading.fault == DistanceFault::kTooFar ? "${distances_too_far}"
                                                                : "${distances_not_number}";
    return model::FillInValues(mUi.Translate(key), {OutputName(reading.faultyOutput)});
}

std::string DistancesPanel::LimitedText(const DistanceAlignment& alignment) {
    // Numbers only: every output may be in the list.
    std::string names;
    // For example, limited {0, 3} gives "CH1, CH4".
    for (int c : alignment.limited) {
        names += (names.empty() ? "CH" : ", CH") + std::to_string(c + 1);
    }
    const std::string largest = mOutputDelays.ShownDelayText(app::CurrentModelCfg().mMAX_DELAY_MS);
    return model::FillInValues(mUi.Translate("${distances_limited}"), {largest, names});
}

void DistancesPanel::ShowResults() {
    const Reading reading = ReadAll();
    // A single unreadable row blanks every delay to "-" rather than showing a partial alignment.
    if (reading.faultyOutput >= 0) {
        ShowDelays(std::nullopt, true);
        ShowStatus(FaultText(reading));
        return;
    }
    const std::optional<DistanceAlignment> alignment =
        AlignByDistance(reading.distances, mDistanceUnit);
    ShowDelays(alignment, false);
    // With no alignment (no distances given), or none cut to the largest delay, the status label
    // is hidden.
    ShowStatus(alignment && !alignment->limited.empty() ? LimitedText(*alignment) : "");
}

// Each row shows the delay its output will have: the new one, the lower
// half's for a bridged upper half, or the one it keeps, in the main page's
// unit; "-" while a distance cannot be read.
void DistancesPanel::ShowDelays(const std::optional<DistanceAlignment>& alignment,
                                bool unreadable) {
    const model::Profile& profile = mCtx.profile;
    const int unit = mOutputDelays.ShownDelayUnit();
    for (int c = 0; c < mOutputs; ++c) {
        toolkit::ControlHandle& label = mControls(Indexed("dist_delay_", c));
        // A bridged upper half shows its lower partner's new delay and limited mark.
        const int source = FollowsPartner(c) ? c - 1 : c;
        if (unreadable) {
            label.SetText("-");
            label.SetTextColor(kKeptDelayColor);
            continue;
        }
        const std::optional<float> ms =
            alignment ? alignment->delaysMs[static_cast<size_t>(source)] : std::nullopt;
        const bool limited =
            alignment && std::find(alignment->limited.begin(), alignment->limited.end(), source) !=
                             alignment->limited.end();
        // A new delay is quantized to the shown unit; without one the row shows the channel's
        // current delay.
        const float shown = ms ? model::quantizeDelay(unit, *ms) : profile.channels[c].delay;
        label.SetText(mOutputDelays.ShownDelayText(shown));
        // The limited colour wins, then the default colour (0) for a new delay, else the kept
        // colour.
        label.SetTextColor(limited ? kLimitedDelayColor : ms ? 0 : kKeptDelayColor);
    }
}

void DistancesPanel::ShowStatus(const std::string& text) {
    toolkit::ControlHandle& status = mControls(kStatusLabel);
    status.SetText(text);
    // Empty text hides the label.
    status.SetVisible(!text.empty());
}

std::vector<std::string> DistancesPanel::KeptTexts(const Reading& reading) {
    std::vector<std::string> texts;
    for (int c = 0; c < mOutputs; ++c) {
        std::optional<double> distance = reading.distances[static_cast<size_t>(c)];
        if (FollowsPartner(c)) {
            // A bridged upper half keeps what it had for the day it is unbridged.
            distance =
                ReadDistance(mControls(Indexed(kEditPrefix, c)).Text(), mDistanceUnit).distance;
        }
        // A row with no distance keeps an empty text.
        texts.push_back(distance ? DistanceWithUnitText(*distance, mDistanceUnit) : "");
    }
    return texts;
}

bool DistancesPanel::Apply() {
    const Reading reading = ReadAll();
    // ReadAll sets fault and faultyOutput together, so this matches the check in ShowResults.
    if (reading.fault != DistanceFault::kNone) {
        app::Log("distances: output %d cannot be read, nothing set\n", reading.faultyOutput);
        // Refreshes the rows so the window shows the same fault the message names.
        ShowResults();
        mUi.ShowMessage("${tips}", FaultText(reading));
        return false;
    }
    const std::optional<DistanceAlignment> alignment =
        AlignByDistance(reading.distances, mDistanceUnit);
    if (!alignment) {
        app::Log("distances: none given, nothing set\n");
        mUi.ShowMessage("${tips}", mUi.Translate("${distances_none}"));
        return false;
    }
    app::Log("distances: farthest output %d\n", alignment->farthest);
    // The delays are set first; the distances are kept only after the alignment succeeded.
    mOutputDelays.SetDelaysFromDistances(alignment->delaysMs);
    KeepDistances(mConnection.DistancesSection(), KeptTexts(reading));
    if (!alignment->limited.empty()) {
        mUi.ShowMessage("${tips}", LimitedText(*alignment));
    }
    return true;
}

bool DistancesPanel::Handle(const toolkit::Notification& notification) {
    if (!mOpen) {
        return false;
    }
    // rfind at position 0 is a prefix test on the control name.
    const bool onEdit = notification.name.rfind(kEditPrefix, 0) == 0;
    if (onEdit && (notification.type == toolkit::kNotifyReturn ||
                   notification.type == toolkit::kNotifyKillFocus)) {
        // A distance typed with a unit of its own shows in the window's unit.
        toolkit::ControlHandle& edit = mControls(notification.name);
        if (const DistanceReading reading = ReadDistance(edit.Text(), mDistanceUnit);
            reading.distance) {
            // Only a readable text is rewritten; an unreadable one stays for the user to correct,
            // and ShowResults names its fault.
            edit.SetText(DistanceNumberText(*reading.distance));
        }
        ShowResults();
        // True for any Enter or focus loss on a distance edit, even when nothing changed.
        return true;
    }
    return false;
}

}  // namespace controller
