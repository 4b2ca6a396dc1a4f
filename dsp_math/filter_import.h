// A filter list onto one output's bands, and how close the bands come to
// what the file asks for. The file's peaking filters are taken one to one,
// each at the band Q that plays its response (peaking_q.h); the rest of the
// file is refused with its reasons (model::FitFiltersToOutput) unless the
// user has the whole response approximated (filter_approximation.h).
#pragma once

#include <span>
#include <vector>

#include "model/filter_file.h"

namespace dsp {

// The range the difference is told over: all that is heard, so that what
// a band does near either end is not left out of it.
inline constexpr double kCompareFromHz = 20.0;
inline constexpr double kCompareToHz = 20000.0;

struct FilterImport {
    // The bands in the order they go onto the output (its other bands become
    // flat), and the filters that were not taken one to one.
    model::FilterFit fit;
    // The bands approximate the file's whole response.
    bool approximated = false;
    // RMS over the compare range of the bands' magnitude against the whole
    // response of the file (its switched-on filters), in dB.
    double remainingDb = 0.0;
    // The same for a flat EQ, none of the file applied: what the bands are
    // to be measured against before they are offered.
    double flatDb = 0.0;
};

FilterImport importFilters(const model::FilterList& list, int bandCount);

// Log-spaced frequencies from fromHz to toHz, 48 to the octave.
std::vector<double> logSpacedHz(double fromHz, double toHz);

// The RMS difference over the compare range between the bands as the
// amplifier plays them and the file's whole response.
double remainingDifferenceDb(const model::FilterList& list, std::span<const model::EqBand> bands);

// The magnitude in dB of the enabled bands as the amplifier plays them.
void playedMagnitudeDb(std::span<const model::EqBand> bands, std::span<const double> hz,
                       std::span<double> magDb);

}  // namespace dsp
