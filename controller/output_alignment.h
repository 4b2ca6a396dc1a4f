// The prediction behind the subwoofer alignment window: each chosen output
// as it plays now, from its kept measurement and what changed on it since
// the file was loaded; their sum; and the delay and polarity of one of them
// that sum fullest where it plays together with the others. Knows
// the working profile and the kept measurements, no controls.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "controller/alignment_chart.h"
#include "controller/measurements/measurement_store.h"
#include "dsp_math/sum_alignment.h"
#include "model/profile.h"

namespace controller {

struct ChosenOutput {
    int output = -1;
    const OutputMeasurement* kept = nullptr;  // with phase
};

struct OutputAlignment {
    enum class Outcome {
        kFewerThanTwo,
        kNoSharedRange,  // the measurements share no frequencies
        kBandsApart,     // the outputs play no band together
        kNoCrossing,     // the outputs both play to either end
        kProposed,
    };
    Outcome outcome = Outcome::kFewerThanTwo;
    std::optional<dsp::AlignmentProposal> proposal;  // with kProposed
    // Whether the proposal differs from what the moved output plays now.
    bool changesDelay = false;
    bool changesPolarity = false;
    AlignmentView view;
};

// The chart's dB range: this many dB below a top on whole tens.
inline constexpr double kAlignmentDbSpan = 50.0;

// The chosen outputs summed and `moved` (one of them) aligned with the
// rest, its delay taken from delaysMs. Every output's delay, polarity,
// crossover and EQ are read from the profile.
OutputAlignment AlignOutputs(const model::Profile& profile, std::span<const ChosenOutput> chosen,
                             int moved, std::span<const double> delaysMs);

}  // namespace controller
