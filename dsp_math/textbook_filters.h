// The filters of a filter file as the software that wrote it plays them: the
// textbook biquads of the audio EQ cookbook at 48 kHz, and the magnitude of
// a whole list. Shelves and passes without a Q take 1/sqrt(2) (the
// cookbook's shelf slope 1, a Butterworth pass).
#pragma once

#include <optional>
#include <span>

#include "dsp_math/biquad.h"
#include "model/filter_file.h"

namespace dsp {

// None for a filter that cannot be built: no Q where its type needs one
// (peaking, notch, band-pass, all-pass), a frequency at or above half the
// sample rate, or a value that is no number.
std::optional<Biquad> textbookFilter(const model::FilterEntry& filter);

// The magnitude in dB of the list's switched-on filters that can be built,
// at each frequency; magDb must be as long as hz (nothing is written
// otherwise). Deep notches read -120 dB rather than minus infinity.
void filterListMagnitudeDb(const model::FilterList& list, std::span<const double> hz,
                           std::span<double> magDb);

// The magnitude in dB of one section at a frequency (48 kHz), at least -120.
double sectionMagnitudeDb(const Biquad& section, double hz);

}  // namespace dsp
