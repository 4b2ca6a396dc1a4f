// One EQ fit of 21 bands to a measurement with many deviations (a car's
// speaker at 96 points per octave with peaks, dips and a shelf), in PEQ and
// in GEQ mode. A fit runs when the installer asks for it and must answer
// within 200 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsp_math/eq_fit.h"
#include "model/profile.h"

namespace {

struct Measured {
    std::vector<double> hz, db, target;
};

Measured carSpeaker() {
    Measured m;
    for (double f = 10.0; f < 24000.0; f *= std::pow(2.0, 1.0 / 96.0)) {
        const double octave = std::log2(f / 1000.0);
        // Ripples of several widths on a falling treble and a bass hump.
        const double db = 85.0 + 6.0 * std::sin(3.1 * octave) + 3.0 * std::sin(7.7 * octave + 1.0) +
                          8.0 / (1.0 + std::pow(f / 90.0, 2.0)) -
                          4.0 / (1.0 + std::pow(5000.0 / f, 2.0));
        m.hz.push_back(f);
        m.db.push_back(db);
        m.target.push_back(0.0);
    }
    return m;
}

void fitOnce(benchmark::State& state, dsp::EqFitMode mode) {
    const Measured m = carSpeaker();
    std::vector<model::EqBand> bands(21);
    model::Profile::fillDefaultBands(bands.data(), 21);
    dsp::EqFitRequest request;
    request.hz = m.hz;
    request.measuredDb = m.db;
    request.targetDb = m.target;
    request.bands = bands;
    request.mode = mode;
    for (auto _ : state) {
        dsp::EqFitResult result = dsp::fitEq(request);
        benchmark::DoNotOptimize(result);
    }
    const double after = dsp::fitEq(request).rmsAfterDb;
    state.SetLabel("RMS after " + std::to_string(after) + " dB");
}

void BM_EqFitPeq21Bands(benchmark::State& state) {
    fitOnce(state, dsp::EqFitMode::Peq);
}
BENCHMARK(BM_EqFitPeq21Bands)->Unit(benchmark::kMillisecond);

void BM_EqFitGeq21Bands(benchmark::State& state) {
    fitOnce(state, dsp::EqFitMode::Geq);
}
BENCHMARK(BM_EqFitGeq21Bands)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
