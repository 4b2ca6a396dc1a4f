// The amplifier's filters as complex values at any frequency: one section,
// an output's crossover and its EQ bands, each designed as the amplifier
// designs it at 48 kHz. Summing outputs needs the complex value itself; the
// chart's curves (dB and phase, -80 dB read as -400 dB with phase 0) would
// make a sum wrong and a ratio of two crossovers meaningless.
#pragma once

#include <complex>
#include <span>

#include "dsp_math/biquad.h"
#include "model/profile_records.h"

namespace dsp {

std::complex<double> sectionAt(const Biquad& section, double hz);

// Both sides of the crossover; a bypassed side passes everything.
std::complex<double> crossoverAt(const model::Crossover& crossover, double hz);

// The bands as the EQ chart draws them: with the EQ bypassed, or a band off,
// a peaking band is flat, while an all-pass band turns the phase whatever
// its gain and state.
std::complex<double> bandsAt(std::span<const model::EqBand> bands, bool eqBypassed, double hz);

}  // namespace dsp
