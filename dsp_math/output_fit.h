// The fit of one output's EQ to a measurement, as the fit window and the
// command-line tool make it: the same measurement and output give the same
// request and so the same bands, whichever path asks.
//
// The measurement is read smoothed over 1/24 octave, with the crossover and
// EQ it was measured through taken out and the output's crossover now put
// in (crossoverChange: the lift limited where the old crossover had
// silenced the speaker). The range asked is kept inside what the crossover
// now lets through, where the output plays.
#pragma once

#include <span>
#include <vector>

#include "dsp_math/eq_fit.h"
#include "model/measurement_file.h"
#include "model/profile.h"

namespace dsp {

// A measurement program's finest usual smoothing: it keeps every band a
// fit can place and drops the noise between neighbouring points.
inline constexpr int kFitSmoothing = 24;

// Where an output plays: the range asked within what its crossover lets
// through; the range asked when the crossover leaves none of it.
FitRange playedRange(const model::Crossover& crossover, FitRange asked = {});

// A measurement of one output and what it was measured through.
struct MeasuredThrough {
    const model::Measurement* measurement = nullptr;
    model::Crossover crossover;
    std::span<const model::EqBand> eq;  // empty: made with the EQ flat
};

// What a fit request points into; kept alive as long as the request.
struct OutputFitData {
    std::vector<double> measuredDb;
    std::vector<double> targetDb;
    std::vector<model::EqBand> bands;
};

// The request that fits the output's EQ to the target (in dB at the
// measurement's frequencies): the output's band count and bypass from the
// profile, the amplifier's limits, the range asked inside the crossover.
EqFitRequest outputFitRequest(const MeasuredThrough& measured, std::vector<double> targetDb,
                              const model::Profile& profile, int output, EqFitMode mode,
                              FitRange asked, OutputFitData& data);

// The fitted bands on an output, its EQ switched on when any band has a
// gain (off when the fit found nothing to do).
void putFittedBands(model::Profile& profile, int output, const EqFitResult& fit);

}  // namespace dsp
