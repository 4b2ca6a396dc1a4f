// The response of a set of EQ bands as a listener hears its colour: the
// summed magnitude averaged over a third of an octave around each
// frequency. Narrow peaking bands laid a third of an octave apart ripple
// between their centres; the calibration's target is the tonal balance those
// bands stand for, not that ripple, so the window draws it and the amplifier
// corrects towards it in this form.
#pragma once

#include <span>

#include "model/profile_records.h"

namespace dsp {

inline constexpr double kThirdOctave = 1.0 / 3.0;

// db[i] is the mean, over points spread evenly in log frequency across
// `octaves` centred on frequencies[i], of the bands' summed magnitude in dB
// at fs. Frequencies at or below 0 read 0 dB. db must be as long as
// frequencies; nothing is written otherwise.
void smoothedBandsResponse(double fs, std::span<const model::EqBand> bands,
                           std::span<const double> frequencies, std::span<double> db,
                           double octaves = kThirdOctave);

}  // namespace dsp
