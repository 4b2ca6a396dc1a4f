/*
 * Drives the subwoofer alignment window from the measurements kept for each output. Open reads the
 * store for the connected amplifier into mKept, lays out one row per output and runs Recompute.
 * Recompute gathers the ticked usable outputs, settles which one is moved, refills the
 * moved-output combo, runs AlignOutputs over every delay step, and hands the view to the chart
 * before writing the dB marks, proposal labels, Apply buttons and warning. mResult is the state
 * shared by the Show methods and Apply, so Apply acts only on what was last shown. Handle ignores
 * everything until Open has run.
 */
#include "controller/alignment_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "app/log.h"
#include "app/model_cfg.h"
#include "controller/connection/connection.h"
#include "controller/core/ui_services.h"
#include "controller/outputs/output_delays.h"
#include "controller/outputs/output_strips.h"
#include "model/filter_import_summary.h"
#include "model/output_type.h"
#include "model/units.h"

namespace controller {
namespace {

using namespace alignment;

// Builds a control name by appending the decimal index, e.g. ("align_use_", 3) gives
// "align_use_3".
std::string Indexed(const char* prefix, int index) {
    return prefix + std::to_string(index);
}

std::string PolarityKey(bool inverted) {
    return inverted ? "${align_inverted}" : "${align_normal}";
}

// Why there is nothing to propose.
std::string ReasonKey(OutputAlignment::Outcome outcome) {
    switch (outcome) {
        case OutputAlignment::Outcome::kNoSharedRange:
            return "${align_no_shared_range}";
        case OutputAlignment::Outcome::kBandsApart:
            return "${align_bands_apart}";
        case OutputAlignment::Outcome::kNoCrossing:
            return "${align_no_crossing}";
        case OutputAlignment::Outcome::kFewerThanTwo:
        case OutputAlignment::Outcome::kProposed:
            break;
    }
    // kFewerThanTwo and kProposed both fall through to the prompt to choose two outputs;
    // ShowProposal asks for a reason only when there is no proposal.
    return "${align_choose_two}";
}

std::string Hertz(double hz) {
    // Rounds to the nearest whole hertz, so 79.6 shows as "80".
    return std::to_string(std::lround(hz));
}

}  // namespace

AlignmentPanel::AlignmentPanel(ControllerContext& ctx, OutputDelays& outputDelays,
                               OutputStrips& outputStrips, Connection& connection, UiServices& ui,
                               toolkit::ControlAccess& window, AlignmentChart* chart)
    : mCtx(ctx),
      mOutputDelays(outputDelays),
      mOutputStrips(outputStrips),
      mConnection(connection),
      mUi(ui),
      mChart(chart) {
    mControls.Bind(&window);
}

void AlignmentPanel::Open() {
    // The model's output count is capped at the slot count, and that cap bounds every loop over
    // outputs in this panel.
    mOutputs = std::min(app::CurrentModelCfg().mOUT_CHANNEL_NUMBER, model::kOutputSlots);
    // Kept with the settings of the amplifier they were made on, as the
    // distances are.
    const MeasurementStore store(
        MeasurementSectionOf(mCtx.link.IsConnected() ? mConnection.SelectedName() : ""));
    // mKept is rebuilt on each Open, so entry c always belongs to output c for ShowRow and Chosen.
    mKept.clear();
    for (int c = 0; c < mOutputs; ++c) {
        mKept.push_back(store.Read(c));
        ShowRow(c);
    }
    // The layout has a row for as many outputs as any model has.
    for (int c = mOutputs; mControls.Exists(Indexed(kUsePrefix, c)); ++c) {
        for (const char* piece : {kUsePrefix, kNamePrefix, kReasonPrefix}) {
            mControls(Indexed(piece, c)).SetVisible(false);
        }
    }
    // mOpen is set before Recompute so that later notifications are handled; Recompute itself does
    // not check it.
    mOpen = true;
    Recompute();
}

void AlignmentPanel::ShowRow(int output) {
    const std::optional<OutputMeasurement>& kept = mKept[static_cast<size_t>(output)];
    // A kept measurement without phase still gives its file name as the tooltip, but its box stays
    // disabled.
    const bool usable = kept && kept->measurement.HasPhase();
    toolkit::ControlHandle& box = mControls(Indexed(kUsePrefix, output));
    char number[16];
    std::snprintf(number, sizeof number, "CH%d", output + 1);
    box.SetText(number);
    // Each Open starts with every box unticked, so nothing is chosen until the user ticks outputs.
    box.SetSelected(false, false);
    box.SetEnabled(usable);
    box.SetToolTip(kept ? kept->fileName : "");
    // The chart's legend: the installer's name of the output, else its type.
    toolkit::ControlHandle& name = mControls(Indexed(kNamePrefix, output));
    const std::string type =
        model::outputTypeText(mCtx.profile.outputs[static_cast<size_t>(output)]);
    const std::string& given = mCtx.outputNames.Name(output);
    name.SetText(given.empty() ? type : given);
    name.SetToolTip(given.empty() ? "" : type);
    if (!usable) {
        box.SetTextColor(kUnavailableColor);
        name.SetTextColor(kUnavailableColor);
    }
    // Empty for a usable row, the no-phase reason when a measurement is kept without phase, else
    // the no-measurement reason.
    mControls(Indexed(kReasonPrefix, output))
        .SetText(usable ? ""
                 : kept ? "${align_no_phase}"
                        : "${align_no_measurement}");
}

std::vector<int> AlignmentPanel::Chosen() {
    std::vector<int> chosen;
    for (int c = 0; c < mOutputs; ++c) {
        const std::optional<OutputMeasurement>& kept = mKept[static_cast<size_t>(c)];
        // Usability is checked again as well as the tick, and outputs are added in ascending
        // order, which ChooseMoved relies on for "first".
        if (kept && kept->measurement.HasPhase() && mControls(Indexed(kUsePrefix, c)).Selected()) {
            chosen.push_back(c);
        }
    }
    return chosen;
}

void AlignmentPanel::ChooseMoved(const std::vector<int>& chosen) {
    // For example, with chosen {0, 2, 3}, output 2 of a subwoofer type and no pick, output 2 is
    // moved; if the user picked 3 and it stays ticked, 3 stays. An empty choice leaves mMoved as
    // it was.
    const bool stillChosen = std::find(chosen.begin(), chosen.end(), mMoved) != chosen.end();
    if (chosen.empty() || (mMovedPicked && stillChosen)) {
        return;
    }
    // A pick that is no longer ticked is dropped, and the automatic choice takes over again.
    mMovedPicked = false;
    mMoved = chosen.front();
    for (int c : chosen) {
        const int type = mCtx.profile.outputs[static_cast<size_t>(c)];
        if (type >= kFirstSubwooferType && type <= kLastSubwooferType) {
            mMoved = c;
            return;
        }
    }
}

std::string AlignmentPanel::OutputName(int output) {
    const std::string& given = mCtx.outputNames.Name(output);
    // Unlike the row legend, the combo text translates the type itself and adds the channel
    // number, e.g. "CH3 " followed by the name.
    return "CH" + std::to_string(output + 1) + " " +
           (given.empty() ? mUi.Translate(model::outputTypeText(
                                mCtx.profile.outputs[static_cast<size_t>(output)]))
                          : given);
}

void AlignmentPanel::FillMovedChoice(const std::vector<int>& chosen) {
    toolkit::ControlHandle& combo = mControls(kMovedCombo);
    combo.ClearItems();
    for (size_t i = 0; i < chosen.size(); ++i) {
        combo.AddItem(OutputName(chosen[i]), std::to_string(chosen[i]));
        if (chosen[i] == mMoved) {
            combo.SelectItem(static_cast<int>(i), false);
        }
    }
    // With fewer than two outputs chosen there is nothing to move against, so the combo shows its
    // single item but cannot change it.
    combo.SetEnabled(chosen.size() >= 2);
}

std::vector<double> AlignmentPanel::DelaySteps() {
    const int unit = mOutputDelays.ShownDelayUnit();
    std::vector<double> delays;
    // Starts at 0 ms and asks for the next step up in the shown unit until the value stops rising,
    // so the list ends at the largest delay reachable; the negated comparison also ends the loop
    // on NaN.
    for (float ms = 0.0f;;) {
        delays.push_back(ms);
        const float next = model::stepDelay(unit, ms, true);
        if (!(next > ms)) {
            return delays;
        }
        ms = next;
    }
}

void AlignmentPanel::Recompute() {
    const std::vector<int> chosen = Chosen();
    ChooseMoved(chosen);
    FillMovedChoice(chosen);
    std::vector<ChosenOutput> outputs;
    for (int c : chosen) {
        // Dereferencing is valid because Chosen returns only outputs with a kept measurement, and
        // mKept is not changed while AlignOutputs runs.
        outputs.push_back({c, &*mKept[static_cast<size_t>(c)]});
    }
    mResult = AlignOutputs(mCtx.profile, outputs, mMoved, DelaySteps());
    // Without a chart the labels, marks and buttons are still updated from mResult.
    if (mChart != nullptr) {
        mChart->ShowAlignment(mResult.view);
    }
    ShowDbMarks();
    ShowProposal();
}

void AlignmentPanel::ShowDbMarks() {
    for (int i = 0; i < kDbMarks; ++i) {
        // The marks run down from highDb in 10 dB steps: with highDb 10 the six marks read 10, 0,
        // -10, -20, -30 and -40.
        const double db = mResult.view.highDb - 10.0 * i;
        mControls(Indexed(kDbPrefix, i)).SetText(std::to_string(std::lround(db)));
    }
}

void AlignmentPanel::ShowProposal() {
    const bool proposed = mResult.proposal.has_value();
    for (const char* name : {kCrossingLabel, kDelayLabel, kPolarityLabel, kGainLabel}) {
        mControls(name).SetVisible(proposed);
    }
    mControls(kProposedLegend).SetVisible(proposed);
    ShowApply();
    ShowWarning();
    // The reason is shown only without a proposal; with one, the empty text hides the status
    // label.
    ShowText(kStatusLabel, proposed ? "" : ReasonKey(mResult.outcome));
    if (!proposed) {
        ShowText(kNoteLabel, "");
        return;
    }
    const dsp::AlignmentProposal& p = *mResult.proposal;
    const model::Channel& moved = mCtx.profile.channels[mMoved];
    mControls(kCrossingLabel)
        .SetText(model::FillInValues(mUi.Translate("${align_crossing}"), {Hertz(p.crossingHz)}));
    // Pairs the moved output's current delay with the proposed one, both in the unit the main page
    // shows.
    mControls(kDelayLabel)
        .SetText(
            model::FillInValues(mUi.Translate("${align_delay}"),
                                {mOutputDelays.ShownDelayText(moved.delay),
                                 mOutputDelays.ShownDelayText(static_cast<float>(p.delayMs))}));
    // The proposed polarity flips the current one when p.invert is set: an output that is now
    // inverted, with invert true, is shown as going to normal.
    const bool inverted = moved.phase != 0;
    mControls(kPolarityLabel)
        .SetText(model::FillInValues(mUi.Translate("${align_polarity}"),
                                     {mUi.Translate(PolarityKey(inverted)),
                                      mUi.Translate(PolarityKey(inverted != p.invert))}));
    char gain[32];
    // The gain is the signed difference to one decimal, e.g. afterDb 4.0 and beforeDb 1.5 give
    // "+2.5".
    std::snprintf(gain, sizeof gain, "%+.1f", p.afterDb - p.beforeDb);
    mControls(kGainLabel)
        .SetText(model::FillInValues(mUi.Translate("${align_gain}"),
                                     {Hertz(p.lowHz), Hertz(p.highHz), gain}));
    const bool changes = mResult.changesDelay || mResult.changesPolarity;
    // The note appears only when the proposal matches the current delay and polarity.
    ShowText(kNoteLabel, changes ? "" : "${align_in_step}");
}

// A proposal that lowers the sum somewhere is not offered as the default:
// the plain "Apply anyway" stands where Apply stood.
void AlignmentPanel::ShowApply() {
    const bool worsens = mResult.proposal && mResult.proposal->Worsens();
    toolkit::ControlHandle& apply = mControls(kApplyButton);
    apply.SetVisible(!worsens);
    // Apply is enabled only when the proposal would change something.
    apply.SetEnabled(!worsens && (mResult.changesDelay || mResult.changesPolarity));
    mControls(kApplyAnywayButton).SetVisible(worsens);
}

void AlignmentPanel::ShowWarning() {
    if (!mResult.proposal || !mResult.proposal->Worsens()) {
        ShowText(kWarningLabel, "");
        return;
    }
    const dsp::AlignmentProposal& p = *mResult.proposal;
    // Fills in the loss to one decimal and the frequency where it occurs, rounded to whole hertz.
    ShowText(kWarningLabel, model::FillInValues(mUi.Translate("${align_worse}"),
                                                {model::FixedText(p.lossDb, 1), Hertz(p.lossHz)}));
}

void AlignmentPanel::ShowText(const char* name, const std::string& text) {
    toolkit::ControlHandle& label = mControls(name);
    label.SetText(text);
    label.SetVisible(!text.empty());
}

bool AlignmentPanel::Apply() {
    // Checks mResult again, so a click that arrives when no usable proposal is shown sends
    // nothing.
    if (!mResult.proposal || !(mResult.changesDelay || mResult.changesPolarity)) {
        return false;
    }
    const dsp::AlignmentProposal& p = *mResult.proposal;
    app::Log("alignment: output %d delay %.3f ms%s\n", mMoved, p.delayMs,
             p.invert ? ", polarity turned" : "");
    if (mResult.changesDelay) {
        // Only the parts that differ are sent: the delay is set alone when only the delay changes.
        mOutputDelays.SetDelay(mMoved, static_cast<float>(p.delayMs));
    }
    if (mResult.changesPolarity) {
        // Polarity is toggled from the profile's current phase: a phase of 0 asks for inversion,
        // anything else asks for normal.
        mOutputStrips.ApplyPhase(mMoved, mCtx.profile.channels[mMoved].phase == 0);
    }
    return true;
}

bool AlignmentPanel::Handle(const toolkit::Notification& notification) {
    if (!mOpen) {
        return false;
    }
    if (notification.type == toolkit::kNotifySelectChanged &&
        notification.name.rfind(kUsePrefix, 0) == 0) {
        Recompute();
        return true;
    }
    if (notification.type == toolkit::kNotifyItemSelect && notification.name == kMovedCombo) {
        toolkit::ControlHandle& combo = mControls(kMovedCombo);
        const int index = combo.SelectedIndex();
        if (index >= 0) {
            // The item data is the output number written by FillMovedChoice; marking it as picked
            // keeps it across later recomputes while it stays chosen.
            mMoved = std::atoi(combo.ItemUserData(index).c_str());
            mMovedPicked = true;
            Recompute();
        }
        return true;
    }
    return false;
}

}  // namespace controller
