#include "dsp_math/complex_response.h"

#include <cmath>
#include <numbers>

#include "dsp_math/band_design.h"
#include "dsp_math/crossover_design.h"

namespace dsp {
namespace {

std::complex<double> sideAt(const model::FilterSection& side, bool lowPass, double hz) {
    if (side.bypass != 0) {
        return 1.0;
    }
    std::complex<double> h = 1.0;
    for (const CrossoverSection& s : designCrossover(lowPass, side.fs, side.slope, side.type)) {
        if (s.kind != SectionKind::Absent) {
            h *= sectionAt(s.coeffs, hz);
        }
    }
    return h;
}

}  // namespace

std::complex<double> sectionAt(const Biquad& section, double hz) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * hz / kSampleRate);
    const std::complex<double> z2 = z1 * z1;
    return (section.b[0] + section.b[1] * z1 + section.b[2] * z2) /
           (1.0 + section.a[1] * z1 + section.a[2] * z2);
}

std::complex<double> crossoverAt(const model::Crossover& crossover, double hz) {
    return sideAt(crossover.hp, false, hz) * sideAt(crossover.lp, true, hz);
}

std::complex<double> bandsAt(std::span<const model::EqBand> bands, bool eqBypassed, double hz) {
    std::complex<double> h = 1.0;
    for (const model::EqBand& band : bands) {
        const double gain = (eqBypassed || !band.enable) ? 0.0 : band.eqGain;
        if (gain == 0.0 && band.type != kBandTypeAllpass) {
            continue;  // a peaking band of 0 dB is exactly flat
        }
        h *= sectionAt(designBand(kSampleRate, band.freq, gain, band.eqFactor, band.type), hz);
    }
    return h;
}

}  // namespace dsp
