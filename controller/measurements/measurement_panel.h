// The installer's measurements on the EQ chart: loading one for the current
// output (kept with the program's settings for the amplifier, never sent to
// it), forgetting it, choosing what the chart shows of it (the measurement,
// the prediction, the target, the smoothing) and the target, and fitting
// the output's EQ to the target, applied as one step that can be undone.
#pragma once

#include <string>

#include "controller/core/controller_context.h"
#include "controller/core/eq_fit_summary.h"
#include "controller/measurements/measured_responses.h"

namespace controller {

class Connection;
class LinkRules;
class ResponseChart;
class TuningHistory;

enum class MeasurementLayer { Measured, Predicted, Target };

class MeasurementPanel {
public:
    MeasurementPanel(ControllerContext& ctx, LinkRules& linkRules, ResponseChart& chart,
                     TuningHistory& history, Connection& connection);
    MeasurementPanel(const MeasurementPanel&) = delete;
    MeasurementPanel& operator=(const MeasurementPanel&) = delete;

    void LoadForCurrentOutput();
    void ForgetForCurrentOutput();
    void ToggleLayer(MeasurementLayer layer);
    void ChooseSmoothing(int fraction);
    void ChooseHouseCurve(dsp::HouseCurve curve);
    void LoadTargetFile();
    void FitCurrentOutput();

    // For the menu: whether the current output has a measurement, and the
    // choices to tick.
    bool CurrentHasMeasurement();
    const LayerChoices& Choices() const { return mResponses.Choices(); }

    // What the chart draws of the output's measurement.
    MeasurementLayers LayersFor(int output);
    // The measurement and fit as the fit window and the tool compute them.
    EqFitSummary FitSummaryOf(int output, const EqFitSettings& settings);

private:
    void SyncSection();
    void Redraw();
    bool AskWhatWasMeasured(int output, OutputMeasurement& kept);
    void Fit(EqFitSummary& summary);
    void ApplyFit(int output, const dsp::EqFitResult& fit);
    std::string ChooseMeasurementFile();

    ControllerContext& mCtx;
    LinkRules& mLinkRules;
    ResponseChart& mChart;
    TuningHistory& mHistory;
    Connection& mConnection;
    MeasuredResponses mResponses;
};

}  // namespace controller
