// The measurements of the outputs as the EQ chart and the fit use them: read
// from the store once per amplifier, smoothed as chosen and thinned to what
// the chart can show once per measurement and smoothing, so that a band
// dragged on the chart only recomputes the prediction at those points.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "controller/core/eq_chart.h"
#include "controller/measurements/measurement_store.h"
#include "dsp_math/output_fit.h"
#include "dsp_math/output_prediction.h"
#include "dsp_math/target_curve.h"
#include "model/profile.h"

namespace controller {

// The output's bands that shape its sound now: none while its EQ is
// bypassed, and neither a band switched off nor a peaking band of 0 dB.
std::vector<model::EqBand> PlayingBands(const model::Profile& profile, int output);

// What the prediction of the output reads: its measurement (these points
// of it), the output as it was when the file was loaded and as it is now.
// The spans point into the profile and the kept measurement.
dsp::MeasuredOutput PredictionInputOf(const model::Profile& profile, int output,
                                      const OutputMeasurement& kept,
                                      const model::Measurement& points);

struct LayerChoices {
    bool measuredShown = true;
    bool predictedShown = true;
    bool targetShown = true;
    int smoothing = 12;  // 1/N octave, 0 for none
    dsp::HouseCurve houseCurve = dsp::HouseCurve::Flat;
    // A target read from a file replaces the house curve while it is kept.
    std::optional<model::Measurement> targetFile;
    std::string targetFileName;
};

class MeasuredResponses {
public:
    MeasuredResponses();
    ~MeasuredResponses();
    MeasuredResponses(const MeasuredResponses&) = delete;
    MeasuredResponses& operator=(const MeasuredResponses&) = delete;

    // The amplifier whose measurements are shown (its store section);
    // forgets what was read for another.
    void UseSection(const std::string& section);
    const MeasurementStore& Store() const { return *mStore; }

    // The output's measurement, read from the store the first time.
    const OutputMeasurement* Of(int output);
    bool Keep(int output, const OutputMeasurement& kept);
    void Forget(int output);

    LayerChoices& Choices() { return mChoices; }
    const LayerChoices& Choices() const { return mChoices; }
    // After a change of smoothing: every cached curve is made anew.
    void ChoicesChanged();

    // The layers of the output's measurement with the output's crossover and
    // EQ in the profile; nothing shown without a measurement.
    MeasurementLayers Layers(const model::Profile& profile, int output);

    // The target at the given frequencies, before it is moved to a level.
    std::vector<double> TargetAt(std::span<const double> hz) const;

private:
    struct Cached;
    Cached& CacheOf(int output);

    std::unique_ptr<MeasurementStore> mStore;
    LayerChoices mChoices;
    std::array<std::unique_ptr<Cached>, model::kOutputSlots> mCache;
};

}  // namespace controller
