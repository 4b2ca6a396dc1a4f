/*
 * Builds target responses in dB and reads given responses at other frequencies, with no shared
 * state between the functions. houseCurveShape supplies a curve's three parameters, and
 * houseCurveDb turns them into a level per frequency by adding a bass term and a treble term.
 * responseAt places a response read from a file onto any frequency grid. targetOffsetDb gives the
 * mean gap between measurement and target over a range, which is used to shift the target before
 * the two are compared.
 */
#include "dsp_math/target_curve.h"

#include <algorithm>
#include <cmath>

namespace dsp {
namespace {

constexpr double kTrebleCornerHz = 1000.0;

}  // namespace

HouseCurveShape houseCurveShape(HouseCurve curve) {
    switch (curve) {
        case HouseCurve::Flat:
            break;
        case HouseCurve::CarMild:
            return {6.0, 100.0, 1.0};
        case HouseCurve::CarStrong:
            return {10.0, 90.0, 1.5};
    }
    // Flat, and any value no case lists, get a zero rise and a zero fall, so the curve is 0 dB
    // everywhere.
    return {0.0, 100.0, 0.0};
}

std::vector<double> houseCurveDb(HouseCurve curve, std::span<const double> hz) {
    const HouseCurveShape shape = houseCurveShape(curve);
    std::vector<double> db(hz.size(), 0.0);
    for (size_t i = 0; i < hz.size(); ++i) {
        const double f = hz[i];
        // Points at or below 0 Hz, and NaN, stay at 0 dB, so log2 below never sees them.
        if (!(f > 0.0)) {
            continue;
        }
        const double ratio = f / shape.bassCornerHz;
        // For CarMild at 50 Hz the ratio is 0.5 and the rise is 6 / 1.25 = 4.8 dB; at 100 Hz it is
        // 3 dB.
        const double bass = shape.bassRiseDb / (1.0 + ratio * ratio);
        // For CarStrong at 4 kHz, two octaves above the corner, the fall is -1.5 × 2 = -3 dB.
        const double treble = f > kTrebleCornerHz
                                  ? -shape.trebleFallDbPerOctave * std::log2(f / kTrebleCornerHz)
                                  : 0.0;
        db[i] = bass + treble;
    }
    return db;
}

std::vector<double> responseAt(std::span<const double> fromHz, std::span<const double> fromDb,
                               std::span<const double> hz) {
    std::vector<double> db(hz.size(), 0.0);
    const size_t n = std::min(fromHz.size(), fromDb.size());
    if (n == 0) {
        return db;
    }
    for (size_t i = 0; i < hz.size(); ++i) {
        const double f = hz[i];
        // Needs fromHz rising; only the first n points are searched, so fromDb is never read past
        // its end.
        const auto above = std::lower_bound(fromHz.begin(), fromHz.begin() + n, f);
        const size_t k = static_cast<size_t>(above - fromHz.begin());
        if (k == 0) {
            db[i] = fromDb[0];
        } else if (k == n) {
            db[i] = fromDb[n - 1];
        } else {
            // Between 100 Hz at 0 dB and 400 Hz at 6 dB, 200 Hz gives share = ln2/ln4 = 0.5, so 3
            // dB.
            const double share = std::log(f / fromHz[k - 1]) / std::log(fromHz[k] / fromHz[k - 1]);
            db[i] = fromDb[k - 1] + share * (fromDb[k] - fromDb[k - 1]);
        }
    }
    return db;
}

double targetOffsetDb(std::span<const double> hz, std::span<const double> measuredDb,
                      std::span<const double> targetDb, double lowHz, double highHz) {
    const size_t n = std::min({hz.size(), measuredDb.size(), targetDb.size()});
    double sum = 0.0;
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        if (hz[i] >= lowHz && hz[i] <= highHz) {
            sum += measuredDb[i] - targetDb[i];
            ++count;
        }
    }
    // With no point in [lowHz, highHz] the target is left unmoved.
    return count > 0 ? sum / count : 0.0;
}

}  // namespace dsp
