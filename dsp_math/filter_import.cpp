#include "dsp_math/filter_import.h"

#include <algorithm>
#include <cmath>

#include "dsp_math/band_design.h"
#include "dsp_math/peaking_q.h"
#include "dsp_math/textbook_filters.h"

namespace dsp {

namespace {

constexpr double kPointsPerOctave = 48.0;

}  // namespace

FilterImport importFilters(const model::FilterList& list, int bandCount) {
    FilterImport result;
    result.fit = model::FitFiltersToOutput(list, bandCount, kTextbookPeakingQ);
    result.remainingDb = remainingDifferenceDb(list, result.fit.bands);
    result.flatDb = remainingDifferenceDb(list, {});
    return result;
}

std::vector<double> logSpacedHz(double fromHz, double toHz) {
    const double octaves = std::log2(toHz / fromHz);
    const int steps = static_cast<int>(std::ceil(octaves * kPointsPerOctave));
    std::vector<double> hz(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        hz[static_cast<size_t>(i)] = fromHz * std::pow(2.0, octaves * i / steps);
    }
    return hz;
}

void playedMagnitudeDb(std::span<const model::EqBand> bands, std::span<const double> hz,
                       std::span<double> magDb) {
    if (magDb.size() < hz.size()) {
        return;
    }
    std::fill(magDb.begin(), magDb.begin() + static_cast<std::ptrdiff_t>(hz.size()), 0.0);
    for (const model::EqBand& band : bands) {
        if (!band.enable) {
            continue;  // a band switched off plays flat
        }
        const Biquad section =
            designBand(kSampleRate, band.freq, band.eqGain, band.eqFactor, band.type);
        for (size_t i = 0; i < hz.size(); ++i) {
            magDb[i] += sectionMagnitudeDb(section, hz[i]);
        }
    }
}

double remainingDifferenceDb(const model::FilterList& list, std::span<const model::EqBand> bands) {
    const std::vector<double> hz = logSpacedHz(kCompareFromHz, kCompareToHz);
    std::vector<double> wanted(hz.size());
    std::vector<double> played(hz.size());
    filterListMagnitudeDb(list, hz, wanted);
    playedMagnitudeDb(bands, hz, played);
    double sum = 0.0;
    for (size_t i = 0; i < hz.size(); ++i) {
        sum += (played[i] - wanted[i]) * (played[i] - wanted[i]);
    }
    return std::sqrt(sum / static_cast<double>(hz.size()));
}

}  // namespace dsp
