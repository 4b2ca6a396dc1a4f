#include "dsp_math/output_prediction.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp_math/complex_response.h"

namespace dsp {
namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;

// Measured phase comes wrapped to +-180 degrees; between two points it is
// taken as having moved by less than half a turn.
std::vector<double> unwrappedRadians(const std::vector<double>& degrees) {
    std::vector<double> out(degrees.size());
    double turns = 0.0;
    for (size_t i = 0; i < degrees.size(); ++i) {
        if (i > 0) {
            const double step = degrees[i] - degrees[i - 1];
            turns -= std::round(step / 360.0);
        }
        out[i] = (degrees[i] + 360.0 * turns) * kDegrees;
    }
    return out;
}

double linearAt(double position, const std::vector<double>& values, size_t at) {
    return values[at] + position * (values[at + 1] - values[at]);
}

}  // namespace

// Where the crossover then had silenced the speaker, the measurement holds
// mostly noise: the lift is limited.
std::complex<double> crossoverChange(const model::Crossover& then, const model::Crossover& now,
                                     double hz) {
    const std::complex<double> before = crossoverAt(then, hz);
    const std::complex<double> after = crossoverAt(now, hz);
    const double most = std::pow(10.0, kMaxCrossoverLiftDb / 20.0);
    if (std::abs(before) == 0.0 || std::abs(after) > most * std::abs(before)) {
        return std::abs(after) == 0.0 ? 0.0 : std::polar(most, std::arg(after) - std::arg(before));
    }
    return after / before;
}

std::vector<double> sharedGrid(std::span<const model::Measurement* const> measurements,
                               double lowHz, double highHz) {
    double low = lowHz;
    double high = highHz;
    for (const model::Measurement* m : measurements) {
        if (m == nullptr || m->hz.empty()) {
            return {};
        }
        low = std::max(low, m->hz.front());
        high = std::min(high, m->hz.back());
    }
    std::vector<double> grid;
    if (!(low > 0.0) || !(high > low)) {
        return grid;
    }
    const double step = std::pow(2.0, 1.0 / kSumPointsPerOctave);
    for (double f = low; f <= high * (1.0 + 1e-12); f *= step) {
        grid.push_back(f);
    }
    return grid.size() >= 2 ? grid : std::vector<double>{};
}

Response measuredAt(const model::Measurement& measurement, std::span<const double> hz) {
    const std::vector<double>& from = measurement.hz;
    Response out(hz.size(), 0.0);
    const size_t n = from.size();
    const bool withPhase = measurement.phaseDeg.size() == n;
    if (n < 2 || measurement.db.size() != n) {
        return out;  // the reader never gives fewer than three points
    }
    const std::vector<double> phase =
        withPhase ? unwrappedRadians(measurement.phaseDeg) : std::vector<double>(n, 0.0);
    for (size_t k = 0; k < hz.size(); ++k) {
        // The segment [at, at + 1] that holds the frequency.
        const auto above = std::upper_bound(from.begin(), from.end(), hz[k]);
        const size_t at =
            std::clamp<size_t>(static_cast<size_t>(above - from.begin()), 1, n - 1) - 1;
        const double position =
            std::clamp(std::log(hz[k] / from[at]) / std::log(from[at + 1] / from[at]), 0.0, 1.0);
        const double db = linearAt(position, measurement.db, at);
        out[k] = std::polar(std::pow(10.0, db / 20.0), linearAt(position, phase, at));
    }
    return out;
}

Response predictOutput(const MeasuredOutput& output, std::span<const double> hz) {
    if (output.measurement == nullptr) {
        return Response(hz.size(), 0.0);
    }
    Response h = measuredAt(*output.measurement, hz);
    const double delayS = (output.now.delayMs - output.whenLoaded.delayMs) / 1000.0;
    const double polarity = output.now.inverted != output.whenLoaded.inverted ? -1.0 : 1.0;
    for (size_t k = 0; k < hz.size(); ++k) {
        const double f = hz[k];
        const std::complex<double> delay = std::polar(1.0, -2.0 * std::numbers::pi * f * delayS);
        h[k] *= crossoverChange(output.whenLoaded.crossover, output.now.crossover, f) * delay *
                polarity * bandsAt(output.bandsNow, output.eqBypassedNow, f) /
                bandsAt(output.bandsWhenLoaded, false, f);
    }
    return h;
}

}  // namespace dsp
