#include "dsp_math/fractional_octave.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dsp {

void smoothFractionalOctave(std::span<const double> hz, std::span<const double> db, int fraction,
                            std::span<double> out) {
    const size_t n = hz.size();
    if (db.size() != n || out.size() != n) {
        return;
    }
    if (fraction <= 0) {
        std::copy(db.begin(), db.end(), out.begin());
        return;
    }
    // Running sums of power: the mean over any run of points in one step.
    std::vector<double> power(n + 1, 0.0);
    for (size_t k = 0; k < n; ++k) {
        power[k + 1] = power[k] + std::pow(10.0, db[k] / 10.0);
    }
    // A point on the window's edge belongs to it, whatever the rounding of
    // the frequencies that put it there: exports write five or six
    // significant digits, so a point of a log-spaced file sits up to 1e-5
    // off the edge, and windows that took it on one side and not on the
    // other would step the curve along a slope.
    constexpr double kEdgeTolerance = 1.0 + 1e-4;
    const double half = std::exp2(1.0 / (2.0 * fraction)) * kEdgeTolerance;
    size_t low = 0;
    size_t high = 0;  // one past the window
    for (size_t i = 0; i < n; ++i) {
        while (low < i && hz[low] < hz[i] / half) {
            ++low;
        }
        high = std::max(high, i + 1);
        while (high < n && hz[high] <= hz[i] * half) {
            ++high;
        }
        const double mean = (power[high] - power[low]) / static_cast<double>(high - low);
        out[i] = 10.0 * std::log10(mean);
    }
}

}  // namespace dsp
