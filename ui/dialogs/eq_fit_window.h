// The EQ fit window: before a fit changes an output it says what was
// fitted (output, measurement, target, mode) and what it assumes, shows
// the range and boost limit (which the user may change and fit again), the
// RMS error now and after, the bands and the narrow dips left with why,
// and a chart of the target, the output now and after the fit. "Apply"
// applies the bands as one step that can be undone; "Apply nothing" and
// closing send nothing.
#pragma once

#include <string>

#include "controller/core/eq_fit_summary.h"
#include "ui/dialogs/dialog_frame.h"

namespace ui {

class UIAlignmentChart;

class CEqFitWnd : public DialogFrame {
public:
    CEqFitWnd(controller::EqFitSummary& summary, controller::EqFitRefit refit);

    void Prepare(toolkit::Window* owner);
    // The chart, or nullptr when the layout has none.
    UIAlignmentChart* Chart() const;

protected:
    void Notify(const toolkit::Notification& notification) override;

private:
    void ShowSettings();
    void ShowResult();
    void ShowDips(toolkit::Control& list);
    void ShowChart();
    void FitAgain();

    controller::EqFitSummary& mSummary;
    controller::EqFitRefit mRefit;
};

// Runs the window over the owner until it closes: true when the user chose
// to apply the bands the summary then holds.
bool RunEqFitWindow(toolkit::Window* owner, controller::EqFitSummary& summary,
                    const controller::EqFitRefit& refit);

}  // namespace ui
