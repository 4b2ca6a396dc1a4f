#include "dsp_math/sum_alignment.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace dsp {
namespace {

// A level for silence, so that a full cancellation counts as very quiet
// rather than as minus infinity.
constexpr double kSilence = 1e-12;
// A candidate replaces the best so far only when it sums fuller by more
// than rounding.
constexpr double kBetterDb = 1e-9;

struct Band {
    size_t first = 0;
    size_t last = 0;  // inclusive
};

// The moved output's change at one frequency: its delay changed by byMs
// and, with invert, its polarity turned over.
std::complex<double> changeAt(double hz, double byMs, bool invert) {
    return (invert ? -1.0 : 1.0) * std::polar(1.0, -2.0 * std::numbers::pi * hz * byMs / 1000.0);
}

// The mean level of the sum over the band with the moved output changed.
double bandLevel(const AlignmentSearch& s, Band band, double byMs, bool invert) {
    double total = 0.0;
    for (size_t k = band.first; k <= band.last; ++k) {
        const std::complex<double> turn = changeAt(s.hz[k], byMs, invert);
        total += 20.0 * std::log10(std::max(std::abs(s.moved[k] * turn + s.others[k]), kSilence));
    }
    return total / static_cast<double>(band.last - band.first + 1);
}

}  // namespace

double crossingFrequency(std::span<const double> hz, std::span<const std::complex<double>> a,
                         std::span<const std::complex<double>> b) {
    double best = -1.0;
    double at = 0.0;
    for (size_t k = 0; k < hz.size() && k < a.size() && k < b.size(); ++k) {
        const double quieter = std::min(std::abs(a[k]), std::abs(b[k]));
        if (quieter > best) {
            best = quieter;
            at = hz[k];
        }
    }
    return at;
}

std::optional<AlignmentProposal> proposeAlignment(const AlignmentSearch& s) {
    const size_t n = s.hz.size();
    if (n == 0 || s.moved.size() != n || s.others.size() != n) {
        return std::nullopt;
    }
    AlignmentProposal p;
    p.crossingHz = crossingFrequency(s.hz, s.moved, s.others);
    p.lowHz = p.crossingHz / std::numbers::sqrt2;
    p.highHz = p.crossingHz * std::numbers::sqrt2;
    Band band{n, 0};
    for (size_t k = 0; k < n; ++k) {
        if (s.hz[k] >= p.lowHz && s.hz[k] <= p.highHz) {
            band.first = std::min(band.first, k);
            band.last = k;
        }
    }
    if (band.first > band.last) {
        return std::nullopt;
    }
    p.delayMs = s.delayNowMs;
    p.beforeDb = bandLevel(s, band, 0.0, false);
    p.afterDb = p.beforeDb;
    for (const double delay : s.delaysMs) {
        for (const bool invert : {false, true}) {
            const double level = bandLevel(s, band, delay - s.delayNowMs, invert);
            if (level > p.afterDb + kBetterDb) {
                p.afterDb = level;
                p.delayMs = delay;
                p.invert = invert;
            }
        }
    }
    return p;
}

Response summedWith(std::span<const double> hz, std::span<const std::complex<double>> moved,
                    std::span<const std::complex<double>> others, double byMs, bool invert) {
    Response sum(hz.size());
    for (size_t k = 0; k < hz.size() && k < moved.size() && k < others.size(); ++k) {
        sum[k] = moved[k] * changeAt(hz[k], byMs, invert) + others[k];
    }
    return sum;
}

}  // namespace dsp
