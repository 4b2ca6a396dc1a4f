#include "dsp_math/smoothed_response.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp_math/band_design.h"

namespace dsp {
namespace {

// Points averaged per frequency: enough that a band of Q 6 (a quarter of an
// octave) is seen at several places across the window.
constexpr int kPointsPerWindow = 13;

}  // namespace

void smoothedBandsResponse(double fs, std::span<const model::EqBand> bands,
                           std::span<const double> frequencies, std::span<double> db,
                           double octaves) {
    if (db.size() < frequencies.size()) {
        return;
    }
    // Every averaged point of every frequency in one grid, which ends with
    // the Nyquist frequency and fs as the filter evaluation wants it.
    const double highest = fs / 2.0 * 0.999;
    std::vector<double> grid;
    grid.reserve(frequencies.size() * kPointsPerWindow + 2);
    for (double f : frequencies) {
        for (int k = 0; k < kPointsPerWindow; ++k) {
            const double offset = octaves * (static_cast<double>(k) / (kPointsPerWindow - 1) - 0.5);
            grid.push_back(f > 0.0 ? std::min(f * std::exp2(offset), highest) : 0.0);
        }
    }
    grid.push_back(fs / 2.0);
    grid.push_back(fs);
    std::vector<double> sum(grid.size(), 0.0);
    std::vector<double> magnitude(grid.size());
    std::vector<double> phase(grid.size());
    for (const model::EqBand& band : bands) {
        if (band.eqGain == 0.0f && band.type == 0) {
            continue;  // a flat peaking band adds nothing
        }
        bandResponse(fs, band.freq, band.eqGain, band.eqFactor, grid, band.type, magnitude, phase);
        for (size_t i = 0; i < sum.size(); ++i) {
            sum[i] += magnitude[i];
        }
    }
    for (size_t i = 0; i < frequencies.size(); ++i) {
        double total = 0.0;
        for (int k = 0; k < kPointsPerWindow; ++k) {
            total += sum[i * kPointsPerWindow + static_cast<size_t>(k)];
        }
        db[i] = frequencies[i] > 0.0 ? total / kPointsPerWindow : 0.0;
    }
}

}  // namespace dsp
