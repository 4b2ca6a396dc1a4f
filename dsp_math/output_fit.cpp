#include "dsp_math/output_fit.h"

#include <algorithm>
#include <cmath>

#include "dsp_math/fractional_octave.h"
#include "dsp_math/output_prediction.h"

namespace dsp {

FitRange playedRange(const model::Crossover& crossover, FitRange asked) {
    FitRange range = asked;
    if (crossover.hp.bypass == 0) {
        range.fromHz = std::max(range.fromHz, static_cast<double>(crossover.hp.fs));
    }
    if (crossover.lp.bypass == 0) {
        range.toHz = std::min(range.toHz, static_cast<double>(crossover.lp.fs));
    }
    return range.toHz > range.fromHz ? range : asked;
}

EqFitRequest outputFitRequest(const MeasuredThrough& measured, std::vector<double> targetDb,
                              const model::Profile& profile, int output, EqFitMode mode,
                              FitRange asked, OutputFitData& data) {
    const std::vector<double>& hz = measured.measurement->hz;
    const model::Crossover& now = profile.channels[output].crossover;
    data.measuredDb.assign(hz.size(), 0.0);
    smoothFractionalOctave(hz, measured.measurement->db, kFitSmoothing, data.measuredDb);
    std::vector<double> eqThen(hz.size());
    bandsMagnitudeDb(measured.eq, hz, eqThen);
    for (size_t i = 0; i < hz.size(); ++i) {
        const double change = std::abs(crossoverChange(measured.crossover, now, hz[i]));
        data.measuredDb[i] += 20.0 * std::log10(std::max(change, 1e-20)) - eqThen[i];
    }
    data.targetDb = std::move(targetDb);
    const model::EqBand* bands = profile.eqArray(output);
    data.bands.assign(bands, bands + (bands != nullptr ? profile.bandCount(output) : 0));

    const FitRange range = playedRange(now, asked);
    EqFitRequest request;
    request.hz = hz;
    request.measuredDb = data.measuredDb;
    request.targetDb = data.targetDb;
    request.fromHz = range.fromHz;
    request.toHz = range.toHz;
    request.maxBoostDb = range.maxBoostDb;
    request.mode = mode;
    request.bands = data.bands;
    request.eqBypassed = profile.channels[output].bypass;
    request.limits = amplifierFitLimits();
    return request;
}

void putFittedBands(model::Profile& profile, int output, const EqFitResult& fit) {
    model::EqBand* bands = profile.eqArray(output);
    if (bands == nullptr) {
        return;
    }
    const int count = std::min(profile.bandCount(output), static_cast<int>(fit.bands.size()));
    std::copy(fit.bands.begin(), fit.bands.begin() + count, bands);
    profile.channels[output].bypass =
        std::none_of(fit.bands.begin(), fit.bands.end(),
                     [](const model::EqBand& band) { return band.eqGain != 0.0f; });
}

}  // namespace dsp
