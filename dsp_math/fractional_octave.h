// Smoothing of a measured response over a fraction of an octave, as
// measurement programs offer it: each point becomes the power average of the
// points within 1/(2N) of an octave on either side. A reflection's narrow
// notch at one microphone position fades; the tonal balance stays.
#pragma once

#include <span>

namespace dsp {

// The smoothing choices: none, 1/24, 1/12, 1/6 and 1/3 octave (N = 0 for
// none).
inline constexpr int kOctaveFractions[] = {0, 24, 12, 6, 3};

// out[i] = 10·log10 of the mean of 10^(db[k]/10) over the points k with
// hz[i]·2^(-1/(2N)) <= hz[k] <= hz[i]·2^(1/(2N)); out = db when N <= 0.
// hz must rise; out must be as long as hz (and db); nothing is written
// otherwise.
void smoothFractionalOctave(std::span<const double> hz, std::span<const double> db, int fraction,
                            std::span<double> out);

}  // namespace dsp
