// Aligning one output with others around the frequency where they cross:
// the delay and polarity of that output that give the fullest sum there.
// Two speakers that share a band add up fully only when they arrive in
// step; a late one, or one wired the other way round, cancels part of the
// other, and the sum dips around the crossover.
#pragma once

#include <complex>
#include <optional>
#include <span>

#include "dsp_math/output_prediction.h"

namespace dsp {

struct AlignmentSearch {
    // The frequencies, rising, and what the outputs play at them now: the
    // output whose delay and polarity may change, and every other chosen
    // output summed.
    std::span<const double> hz;
    std::span<const std::complex<double>> moved;
    std::span<const std::complex<double>> others;
    double delayNowMs = 0.0;
    // The delays the moved output may take, in the steps it takes them.
    std::span<const double> delaysMs;
};

struct AlignmentProposal {
    // Where the two cross, and the octave around it that is filled.
    double crossingHz = 0.0;
    double lowHz = 0.0;
    double highHz = 0.0;
    double delayMs = 0.0;
    bool invert = false;  // the moved output's polarity turned over
    // The sum's mean level in dB over the octave, now and as proposed.
    double beforeDb = 0.0;
    double afterDb = 0.0;
};

// The frequency where the quieter of the two is loudest: where a falling
// response meets a rising one. 0 for empty responses.
double crossingFrequency(std::span<const double> hz, std::span<const std::complex<double>> a,
                         std::span<const std::complex<double>> b);

// The delay and polarity with the highest mean level of the sum over the
// octave around the crossing; the delay and polarity now unless one of the
// candidates sums fuller. Nothing when the spans do not match or hold
// nothing.
std::optional<AlignmentProposal> proposeAlignment(const AlignmentSearch& search);

// The moved output with its delay changed by byMs and, with invert, its
// polarity turned over, summed with the others.
Response summedWith(std::span<const double> hz, std::span<const std::complex<double>> moved,
                    std::span<const std::complex<double>> others, double byMs, bool invert);

}  // namespace dsp
