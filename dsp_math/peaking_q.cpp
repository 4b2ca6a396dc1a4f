#include "dsp_math/peaking_q.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "dsp_math/biquad.h"

namespace dsp {
namespace {

constexpr double kNoQ = std::numeric_limits<double>::quiet_NaN();

double omegaOf(double hz) {
    return 2.0 * std::numbers::pi * hz / kSampleRate;
}

bool usable(double hz, double gainDb, double q) {
    return std::isfinite(hz) && std::isfinite(gainDb) && std::isfinite(q) && q > 0.0 && hz > 0.0 &&
           omegaOf(hz) < std::numbers::pi;
}

// The textbook filter's gain factor A; boost and cut mirror each other in
// both designs, so only the size of the gain counts.
double amplitudeOf(double gainDb) {
    return std::pow(10.0, std::fabs(gainDb) / 40.0);
}

// The width designPeaking builds a band of Q on: t = sin(w1) sin(w0) /
// (2 (cos w1 - cos w0)), w1 the band's lower edge. The textbook filter with
// the same poles has Q = t / A (its denominator is 1 + alpha / A with alpha =
// sin(w0) / 2Q, the band's is 1 + sin(w0) / 2t).
double widthOfBandQ(double w0, double q) {
    const double w1 = w0 * (std::sqrt(4.0 * q * q + 1.0) - 1.0) / (2.0 * q);
    return std::sin(w1) * std::sin(w0) / (2.0 * (std::cos(w1) - std::cos(w0)));
}

// The band Q of a width: w1 solves sin(w0) sin(w1) - 2t cos(w1) = -2t cos(w0)
// within (0, w0); with r = w1 / w0 the band's Q is r / (1 - r^2).
double bandQOfWidth(double w0, double t) {
    const double a = std::sin(w0);
    const double b = 2.0 * t;
    const double w1 = std::atan2(b, a) + std::asin(-b * std::cos(w0) / std::hypot(a, b));
    const double r = w1 / w0;
    return r / (1.0 - r * r);
}

}  // namespace

double bandQOfTextbookPeaking(double hz, double gainDb, double textbookQ) {
    if (!usable(hz, gainDb, textbookQ)) {
        return kNoQ;
    }
    const double q = bandQOfWidth(omegaOf(hz), textbookQ * amplitudeOf(gainDb));
    return std::isfinite(q) && q > 0.0 ? q : kNoQ;
}

double textbookQOfBandPeaking(double hz, double gainDb, double bandQ) {
    if (!usable(hz, gainDb, bandQ)) {
        return kNoQ;
    }
    const double q = widthOfBandQ(omegaOf(hz), bandQ) / amplitudeOf(gainDb);
    return std::isfinite(q) && q > 0.0 ? q : kNoQ;
}

}  // namespace dsp
