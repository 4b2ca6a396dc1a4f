#include "dsp_math/textbook_filters.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace dsp {
namespace {

using model::FilterType;

constexpr double kFloorDb = -120.0;

// Where the cookbook leaves the Q to the user, the files leave it out.
std::optional<double> qOf(const model::FilterEntry& f) {
    if (f.q) {
        return f.q;
    }
    switch (f.type) {
        case FilterType::LowShelf:
        case FilterType::HighShelf:
        case FilterType::LowPass:
        case FilterType::HighPass:
            return 1.0 / std::numbers::sqrt2;
        default:
            return std::nullopt;
    }
}

// The cookbook's coefficients, a0 not yet divided out.
struct Raw {
    double b0, b1, b2, a0, a1, a2;
};

Raw shelf(bool low, double A, double c, double alpha) {
    const double s = 2.0 * std::sqrt(A) * alpha;
    const double sign = low ? 1.0 : -1.0;
    return {A * ((A + 1.0) - sign * (A - 1.0) * c + s),
            sign * 2.0 * A * ((A - 1.0) - sign * (A + 1.0) * c),
            A * ((A + 1.0) - sign * (A - 1.0) * c - s),
            (A + 1.0) + sign * (A - 1.0) * c + s,
            -sign * 2.0 * ((A - 1.0) + sign * (A + 1.0) * c),
            (A + 1.0) + sign * (A - 1.0) * c - s};
}

Raw rawFilter(FilterType type, double A, double c, double alpha) {
    switch (type) {
        case FilterType::Peaking:
            return {1.0 + alpha * A, -2.0 * c, 1.0 - alpha * A,
                    1.0 + alpha / A, -2.0 * c, 1.0 - alpha / A};
        case FilterType::LowShelf:
            return shelf(true, A, c, alpha);
        case FilterType::HighShelf:
            return shelf(false, A, c, alpha);
        case FilterType::LowPass:
            return {(1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
        case FilterType::HighPass:
            return {(1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0,
                    1.0 + alpha,     -2.0 * c,   1.0 - alpha};
        case FilterType::Notch:
            return {1.0, -2.0 * c, 1.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
        case FilterType::AllPass:
            return {1.0 - alpha, -2.0 * c, 1.0 + alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
        case FilterType::BandPass:
            return {alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
    }
    return {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
}

}  // namespace

std::optional<Biquad> textbookFilter(const model::FilterEntry& filter) {
    const std::optional<double> q = qOf(filter);
    const double w0 = 2.0 * std::numbers::pi * filter.frequencyHz / kSampleRate;
    if (!q || !(*q > 0.0) || !std::isfinite(*q) || !(w0 > 0.0) || !(w0 < std::numbers::pi) ||
        !std::isfinite(filter.gainDb)) {
        return std::nullopt;
    }
    const double A = std::pow(10.0, filter.gainDb / 40.0);
    const Raw r = rawFilter(filter.type, A, std::cos(w0), std::sin(w0) / (2.0 * *q));
    Biquad s;
    s.b[0] = r.b0 / r.a0;
    s.b[1] = r.b1 / r.a0;
    s.b[2] = r.b2 / r.a0;
    s.a[1] = r.a1 / r.a0;
    s.a[2] = r.a2 / r.a0;
    return s;
}

double sectionMagnitudeDb(const Biquad& s, double hz) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * hz / kSampleRate);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> h =
        (s.b[0] + s.b[1] * z1 + s.b[2] * z2) / (1.0 + s.a[1] * z1 + s.a[2] * z2);
    const double magnitude = std::abs(h);
    return magnitude > 0.0 ? std::max(20.0 * std::log10(magnitude), kFloorDb) : kFloorDb;
}

void filterListMagnitudeDb(const model::FilterList& list, std::span<const double> hz,
                           std::span<double> magDb) {
    if (magDb.size() < hz.size()) {
        return;
    }
    std::fill(magDb.begin(), magDb.begin() + static_cast<std::ptrdiff_t>(hz.size()), 0.0);
    for (const model::FilterEntry& filter : list.filters) {
        const std::optional<Biquad> section = filter.on ? textbookFilter(filter) : std::nullopt;
        for (size_t i = 0; section && i < hz.size(); ++i) {
            magDb[i] += sectionMagnitudeDb(*section, hz[i]);
        }
    }
    for (size_t i = 0; i < hz.size(); ++i) {
        magDb[i] = std::max(magDb[i], kFloorDb);
    }
}

}  // namespace dsp
