#include "dsp_math/narrow_dips.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dsp {
namespace {

// A dip's shoulders are looked for this far either side: wider than any
// narrow dip, narrower than the broad deviations the fit corrects.
constexpr double kShoulderOctaves = 0.5;

// The first of the highest points from lo to hi.
size_t highestBetween(std::span<const double> values, size_t lo, size_t hi) {
    size_t highest = lo;
    for (size_t i = lo + 1; i <= hi; ++i) {
        highest = values[i] > values[highest] ? i : highest;
    }
    return highest;
}

// A dip's depth below the line between its shoulders at each point from the
// left shoulder to the right one.
struct Deficit {
    size_t left = 0;
    std::vector<double> db;
    double At(size_t i) const { return db[i - left]; }
    size_t Right() const { return left + db.size() - 1; }
};

Deficit deficitBetween(std::span<const double> hz, std::span<const double> db, size_t left,
                       size_t right) {
    Deficit d{left, {}};
    const double span = std::log(hz[right] / hz[left]);
    for (size_t i = left; i <= right; ++i) {
        const double along = std::log(hz[i] / hz[left]) / span;
        d.db.push_back(db[left] + along * (db[right] - db[left]) - db[i]);
    }
    return d;
}

// The first and last points around `at` deeper than `level`.
std::pair<size_t, size_t> deeperThan(const Deficit& d, size_t at, double level) {
    size_t lo = at;
    size_t hi = at;
    while (lo > d.left && d.At(lo - 1) > level) {
        --lo;
    }
    while (hi < d.Right() && d.At(hi + 1) > level) {
        ++hi;
    }
    return {lo, hi};
}

// How far past point `inside` towards `outside` the deficit falls to
// `level`, in octaves.
double crossingPast(std::span<const double> hz, const Deficit& d, size_t inside, size_t outside,
                    double level) {
    const double part = (d.At(inside) - level) / std::max(d.At(inside) - d.At(outside), 1e-12);
    return std::clamp(part, 0.0, 1.0) * std::abs(std::log2(hz[outside] / hz[inside]));
}

NarrowDip measure(std::span<const double> hz, const Deficit& d, size_t deepest) {
    NarrowDip dip;
    dip.hz = hz[deepest];
    dip.depthDb = d.At(deepest);
    const double half = dip.depthDb / 2.0;
    const auto [lo, hi] = deeperThan(d, deepest, half);
    dip.widthOctaves = std::log2(hz[hi] / hz[lo]);
    if (lo > d.left) {
        dip.widthOctaves += crossingPast(hz, d, lo, lo - 1, half);
    }
    if (hi < d.Right()) {
        dip.widthOctaves += crossingPast(hz, d, hi, hi + 1, half);
    }
    const auto [spanLo, spanHi] = deeperThan(d, deepest, dip.depthDb / 4.0);
    dip.lowHz = hz[std::max(spanLo, d.left + 1) - 1];
    dip.highHz = hz[std::min(spanHi + 1, d.Right())];
    return dip;
}

}  // namespace

std::vector<NarrowDip> findNarrowDips(std::span<const double> hz, std::span<const double> db) {
    const size_t n = std::min(hz.size(), db.size());
    std::vector<NarrowDip> dips;
    if (n < 3 || !(hz[n - 1] > hz[0])) {
        return dips;
    }
    const double pointsPerOctave = static_cast<double>(n - 1) / std::log2(hz[n - 1] / hz[0]);
    const size_t reach =
        std::max<size_t>(1, static_cast<size_t>(std::lround(kShoulderOctaves * pointsPerOctave)));
    for (size_t i = 1; i + 1 < n; ++i) {
        if (db[i] > db[i - 1] || !(db[i] < db[i + 1]) ||
            (!dips.empty() && hz[i] <= dips.back().highHz)) {
            continue;  // not the bottom of a dip, or of one already found
        }
        const size_t left = highestBetween(db, i - std::min(i, reach), i);
        const size_t right = highestBetween(db, i, std::min(n - 1, i + reach));
        if (left == i || right == i) {
            continue;  // no shoulder on one side: the end of a slope
        }
        const Deficit deficit = deficitBetween(hz, db, left, right);
        const NarrowDip dip =
            measure(hz, deficit, left + highestBetween(deficit.db, 0, deficit.db.size() - 1));
        if (dip.depthDb >= kNarrowDipMinDepthDb && dip.widthOctaves < kNarrowDipMaxWidthOctaves) {
            dips.push_back(dip);
        }
    }
    return dips;
}

}  // namespace dsp
