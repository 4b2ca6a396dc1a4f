// What the subwoofer alignment window does: one row per output, with a box
// to choose it when a measurement with phase is kept for it and the reason
// otherwise; the output whose delay and polarity may change; the chart of
// the chosen outputs, their sum now and with the proposal; and the
// proposal, or why the chosen outputs cannot be aligned. A proposal that
// lowers the sum somewhere they play together says where and by how much,
// and Apply gives way to a plain "Apply anyway". Apply sets that delay and
// polarity as the user's own change (the window's Apply is one
// notification, so one step to undo), and link partners follow as for any
// change; closing sends nothing. The window hands its controls and
// notifications to this panel; the panel knows no window system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controller/alignment_chart.h"
#include "controller/core/control_lookup.h"
#include "controller/core/controller_context.h"
#include "controller/measurements/measurement_store.h"
#include "controller/output_alignment.h"
#include "toolkit/control_access.h"

namespace controller {

class OutputDelays;
class OutputStrips;
class Connection;
class UiServices;

namespace alignment {

inline constexpr const char* kUsePrefix = "align_use_";
inline constexpr const char* kNamePrefix = "align_name_";
inline constexpr const char* kReasonPrefix = "align_reason_";
inline constexpr const char* kMovedCombo = "align_moved";
inline constexpr const char* kApplyButton = "apply_btn";
inline constexpr const char* kApplyAnywayButton = "apply_anyway_btn";
// Why there is no proposal, in place of it.
inline constexpr const char* kStatusLabel = "align_status";
// Below the proposal: that it changes nothing, or where it lowers the sum.
inline constexpr const char* kNoteLabel = "align_note";
inline constexpr const char* kWarningLabel = "align_warning";
inline constexpr const char* kProposedLegend = "align_legend_proposed";
inline constexpr const char* kCrossingLabel = "align_crossing";
inline constexpr const char* kDelayLabel = "align_delay";
inline constexpr const char* kPolarityLabel = "align_polarity";
inline constexpr const char* kGainLabel = "align_gain";
// The chart's dB marks, top to bottom, every 10 dB.
inline constexpr const char* kDbPrefix = "align_db_";
inline constexpr int kDbMarks = 6;
// The box and name of an output that cannot be chosen: the theme's muted
// grey, dimmer than the outputs' colours and still readable on the card.
inline constexpr uint32_t kUnavailableColor = 0xFF8A95A4;
// Output types 22 to 24 are the subwoofers: the first chosen is the one
// moved unless the user picks another.
inline constexpr int kFirstSubwooferType = 22;
inline constexpr int kLastSubwooferType = 24;

}  // namespace alignment

class AlignmentPanel {
public:
    AlignmentPanel(ControllerContext& ctx, OutputDelays& outputDelays, OutputStrips& outputStrips,
                   Connection& connection, UiServices& ui, toolkit::ControlAccess& window,
                   AlignmentChart* chart);

    // Reads the measurements kept for the connected amplifier and shows a
    // row per output. Notifications before it are not acted on.
    void Open();
    bool IsOpen() const { return mOpen; }
    // Sends the proposed delay and polarity of the moved output; false,
    // with nothing sent, when there is no proposal or it changes nothing.
    bool Apply();
    // Routes one notification of the window; false when it is none of the
    // panel's.
    bool Handle(const toolkit::Notification& notification);

private:
    void ShowRow(int output);
    std::vector<int> Chosen();
    // Keeps the output the user picked to move while it is still chosen;
    // else the first subwoofer chosen, else the first output chosen.
    void ChooseMoved(const std::vector<int>& chosen);
    void FillMovedChoice(const std::vector<int>& chosen);
    void Recompute();
    void ShowProposal();
    void ShowApply();
    void ShowWarning();
    // Shows the text, or hides the label when it is empty.
    void ShowText(const char* name, const std::string& text);
    void ShowDbMarks();
    std::string OutputName(int output);
    // Every delay the moved output can take, in the steps of the unit the
    // main page shows.
    std::vector<double> DelaySteps();

    ControllerContext& mCtx;
    OutputDelays& mOutputDelays;
    OutputStrips& mOutputStrips;
    Connection& mConnection;
    UiServices& mUi;
    AlignmentChart* mChart;
    ControlLookup mControls;
    std::vector<std::optional<OutputMeasurement>> mKept;
    int mOutputs = 0;
    int mMoved = -1;
    bool mMovedPicked = false;
    OutputAlignment mResult;
    bool mOpen = false;
};

}  // namespace controller
