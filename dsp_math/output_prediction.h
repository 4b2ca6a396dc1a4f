// What one output will play at the microphone, predicted from its
// measurement with phase: the measured response with what changed on the
// output since the file was loaded taken into account. The crossover then
// is divided out and the crossover now multiplied in, the change of delay
// turns the phase by 2 pi f dt, a change of polarity inverts it, the EQ
// the file was measured through (none: made with the EQ flat) is divided
// out and the EQ now multiplied in. Every filter is the amplifier's own design, so the prediction
// is what the amplifier plays.
#pragma once

#include <complex>
#include <span>
#include <vector>

#include "model/measurement_file.h"
#include "model/profile_records.h"

namespace dsp {

using Response = std::vector<std::complex<double>>;

// The settings of an output that change what the microphone hears of it.
struct OutputPath {
    model::Crossover crossover;
    double delayMs = 0.0;
    bool inverted = false;
};

struct MeasuredOutput {
    const model::Measurement* measurement = nullptr;  // with phase
    OutputPath whenLoaded;
    OutputPath now;
    std::span<const model::EqBand> bandsNow;
    bool eqBypassedNow = false;
    // The bands that played while the file was measured; empty for the EQ
    // flat then.
    std::span<const model::EqBand> bandsWhenLoaded{};
};

// Where the crossover when loaded had silenced the speaker the measurement
// holds mostly noise: a new crossover lifts it by at most this much.
inline constexpr double kMaxCrossoverLiftDb = 60.0;
inline constexpr int kSumPointsPerOctave = 48;

// What the crossover now does to the sound against what it did when the
// file was measured; its lift limited to kMaxCrossoverLiftDb.
std::complex<double> crossoverChange(const model::Crossover& then, const model::Crossover& now,
                                     double hz);

// Log-spaced frequencies, kSumPointsPerOctave to the octave, over the part
// of [lowHz, highHz] that every measurement covers; empty when they share
// less than a point's step.
std::vector<double> sharedGrid(std::span<const model::Measurement* const> measurements,
                               double lowHz, double highHz);

// The measurement as a complex response at each frequency: dB and phase
// (unwrapped) read linearly over log frequency between its points. The
// frequencies must lie within its range; a measurement without phase reads
// as phase 0.
Response measuredAt(const model::Measurement& measurement, std::span<const double> hz);

Response predictOutput(const MeasuredOutput& output, std::span<const double> hz);

}  // namespace dsp
