// The texts of one output's settings as the report prints them, and its
// response curve: the numbers come out as the program shows them (the same
// units, rounding and filter names), the words through the report's
// translation.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/profile.h"
#include "report/tune_report.h"

namespace report {

// "80 Hz, Linkwitz-Riley, 24 dB/oct", or "Off".
std::string CrossoverSideText(const model::FilterSection& side, const Translate& translate);
// "1.250 ms (43 cm)", the units in the report's language.
std::string DelayText(float ms, const Translate& translate);
// "-3.5 dB" or "-3 dB", as the trim's edit shows it.
std::string TrimText(float gainDb, const Translate& translate);

// The bands of an output that are not flat: enabled with a gain, or of a
// type other than peaking (an all-pass band turns the phase without gain).
std::vector<int> SetBands(const model::Profile& profile, int output);
// Band, frequency, Q, gain and type of band `band` of the output.
std::vector<std::string> BandRow(const model::EqBand& band, int number, const Translate& translate);

// The output's crossover and EQ magnitude (dB) from 20 Hz to 20 kHz, as the
// EQ chart draws it: the bands flat when the output's EQ is bypassed.
std::vector<std::pair<double, double>> ResponsePoints(const model::Profile& profile, int output);

}  // namespace report
