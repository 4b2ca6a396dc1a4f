// Measurements kept for the subwoofer alignment window, as the installer's
// measurement files would give them: the subwoofer on output 9 low-passed
// at 80 Hz, the centre woofer on output 6 high-passed at 80 Hz and heard
// 2.5 ms after the subwoofer and inverted, and output 3 measured without
// phase; two outputs playing full range, the rear right on output 4 heard
// 2 ms before the subwoofer, the front right on output 2 0.8 ms after it
// and 1 dB quieter; the centre tweeter on output 5 from 3 kHz. Each is kept with its output's
// crossover, delay and polarity as they are, so nothing changed since it
// was loaded.
#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "controller/measurements/measurement_store.h"
#include "dsp_math/complex_response.h"
#include "model/profile.h"

namespace ui::testing {

inline constexpr int kSubwoofer = 8;
inline constexpr int kMidbass = 5;
inline constexpr int kWithoutPhase = 2;
inline constexpr int kRearFullRange = 3;
inline constexpr int kFrontFullRange = 1;
inline constexpr int kTweeter = 4;

// A Linkwitz-Riley filter of 24 dB to the octave at `hz`, or none at 0 Hz.
inline model::Measurement AlignmentMeasurement(bool lowPass, double lateMs, bool inverted,
                                               bool withPhase, int hz = 80, double levelDb = 85.0) {
    model::Crossover linkwitzRiley;
    if (hz > 0) {
        (lowPass ? linkwitzRiley.lp : linkwitzRiley.hp) = {hz, 2, 4, 0};
    }
    model::Measurement m;
    for (double f = 10.0; f <= 20000.0; f *= std::pow(2.0, 1.0 / 48.0)) {
        const std::complex<double> h =
            dsp::crossoverAt(linkwitzRiley, f) * (inverted ? -1.0 : 1.0) *
            std::polar(1.0, -2.0 * std::numbers::pi * f * lateMs / 1000.0);
        m.hz.push_back(f);
        m.db.push_back(levelDb + 20.0 * std::log10(std::abs(h)));
        if (withPhase) {
            m.phaseDeg.push_back(std::arg(h) * 180.0 / std::numbers::pi);
        }
    }
    return m;
}

// Every other output of the section has none.
inline void KeepAlignmentMeasurements(const std::string& section, const model::Profile& profile) {
    const controller::MeasurementStore store(section);
    for (int c = 0; c < 10; ++c) {
        store.Forget(c);
    }
    auto keep = [&](int output, model::Measurement measurement) {
        const model::Channel& channel = profile.channels[output];
        ASSERT_TRUE(store.Keep(output, {std::move(measurement), "output.txt", channel.crossover,
                                        channel.delay, channel.phase}));
    };
    keep(kSubwoofer, AlignmentMeasurement(true, 4.0, false, true));
    keep(kMidbass, AlignmentMeasurement(false, 6.5, true, true));
    keep(kWithoutPhase, AlignmentMeasurement(false, 6.5, false, false));
    keep(kRearFullRange, AlignmentMeasurement(false, 2.0, false, true, 0));
    keep(kFrontFullRange, AlignmentMeasurement(false, 2.8, false, true, 0, 84.0));
    keep(kTweeter, AlignmentMeasurement(false, 3.0, false, true, 3000));
}

}  // namespace ui::testing
