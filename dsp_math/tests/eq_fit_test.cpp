// The EQ fit against synthetic measurements whose deviations are known
// (synthetic_response.h): its quality and the amplifier's limits.
#include "dsp_math/eq_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp_math/band_design.h"
#include "dsp_math/tests/reference_response.h"
#include "dsp_math/tests/synthetic_response.h"

namespace dsp {
namespace {

using dsp_test::defaultBands;
using dsp_test::levelAt;
using dsp_test::Synthetic;
using dsp_test::synthetic;

// Fits towards a flat target with the request's default range and boost limit; the PEQ test shows
// that this range is reported as 40 Hz to 16 kHz.
EqFitResult fit(const Synthetic& s, EqFitMode mode, const std::vector<model::EqBand>& bands) {
    EqFitRequest request;
    request.hz = s.hz;
    request.measuredDb = s.db;
    request.targetDb = s.flat;
    request.mode = mode;
    request.bands = bands;
    return fitEq(request);
}

// Every returned band is held to these limits in every case; the boost cap is a parameter because
// one test lowers it to 4 dB.
void expectWithinLimits(const std::vector<model::EqBand>& bands, double maxBoostDb) {
    for (const model::EqBand& b : bands) {
        EXPECT_GE(b.eqFactor, 0.5f);
        EXPECT_LE(b.eqFactor, 9.0f);
        EXPECT_GE(b.eqGain, -18.0f);
        EXPECT_LE(b.eqGain, maxBoostDb);
        EXPECT_GE(b.freq, 20);
        EXPECT_LE(b.freq, 20000);
        EXPECT_TRUE(b.enable);
        EXPECT_EQ(b.type, 0);
    }
}

// A function-local static, so the synthetics are built once and the reference taken from
// cases().back() stays valid; the last case, "mixed", feeds the prediction and error-now tests.
const std::vector<std::pair<const char*, Synthetic>>& cases() {
    static const std::vector<std::pair<const char*, Synthetic>> all = {
        {"peaks", synthetic({{90, 12, 0.6}, {420, 9, 0.3}, {2500, 10, 0.4}, {7000, 8, 0.8}})},
        {"dips", synthetic({{150, -10, 1.0}, {1100, -8, 1.5}, {5000, -10, 1.0}})},
        {"shelf", synthetic({}, -9.0, 2500.0)},
        {"mixed",
         synthetic({{60, 8, 0.8}, {250, -6, 0.6}, {900, 6, 0.3}, {3500, -5, 1.0}}, 5.0, 6000.0)},
    };
    return all;
}

TEST(EqFit, PeqBringsKnownDeviationsUnderOneDbWithinTheAmplifiersLimits) {
    for (const auto& [name, s] : cases()) {
        SCOPED_TRACE(name);
        const EqFitResult r = fit(s, EqFitMode::Peq, defaultBands(21));
        // Each case starts 3–6 dB RMS from flat, so staying under 1 dB afterwards is a real
        // reduction.
        EXPECT_GE(r.rmsBeforeDb, 3.0);
        EXPECT_LE(r.rmsBeforeDb, 6.0);
        EXPECT_LT(r.rmsAfterDb, 1.0);
        EXPECT_EQ(r.bands.size(), 21u);
        expectWithinLimits(r.bands, 6.0);
        EXPECT_DOUBLE_EQ(r.fromHz, 40.0);
        EXPECT_DOUBLE_EQ(r.toHz, 16000.0);
    }
}

TEST(EqFit, GeqChoosesOnlyGainsAtTheFixedFrequenciesUnderTwoDb) {
    const std::vector<model::EqBand> given = defaultBands(31);
    for (const auto& [name, s] : cases()) {
        SCOPED_TRACE(name);
        const EqFitResult r = fit(s, EqFitMode::Geq, given);
        EXPECT_LT(r.rmsAfterDb, 2.0);
        expectWithinLimits(r.bands, 6.0);
        // GEQ may change only the gains: frequency and Q match the given bands index for index.
        for (size_t b = 0; b < given.size(); ++b) {
            EXPECT_EQ(r.bands[b].freq, given[b].freq);
            EXPECT_EQ(r.bands[b].eqFactor, given[b].eqFactor);
        }
    }
}

// A cancellation a tenth of an octave wide is left alone; a broad shortfall
// is lifted, and nothing anywhere lifts more than the boost limit.
TEST(EqFit, BoostsStopAtTheLimitAndNeverReachIntoNarrowDips) {
    // A 15 dB cancellation 0.1 octave wide at 700 Hz, and a 12 dB shortfall 1.5 octaves wide at 3
    // kHz.
    const Synthetic s = synthetic({{700, -15, 0.1}, {3000, -12, 1.5}});
    EqFitRequest request;
    request.hz = s.hz;
    request.measuredDb = s.db;
    request.targetDb = s.flat;
    const std::vector<model::EqBand> bands = defaultBands(21);
    request.bands = bands;
    request.maxBoostDb = 4.0;
    const EqFitResult r = fitEq(request);
    std::vector<double> eq(r.gridHz.size());
    bandsMagnitudeDb(r.bands, r.gridHz, eq);
    double at700 = 0.0, at3000 = 0.0, highest = -100.0;
    // Grid points within 0.01 octave of each centre are read; if none falls there the value stays
    // 0, and the 3 kHz check fails.
    for (size_t i = 0; i < r.gridHz.size(); ++i) {
        highest = std::max(highest, eq[i]);
        if (std::abs(std::log2(r.gridHz[i] / 700.0)) < 0.01) {
            at700 = eq[i];
        }
        if (std::abs(std::log2(r.gridHz[i] / 3000.0)) < 0.01) {
            at3000 = eq[i];
        }
    }
    // The summed lift may exceed the 4 dB cap by at most 0.3 dB, while expectWithinLimits holds
    // each band's own gain to 4 dB.
    EXPECT_LT(highest, 4.3);
    EXPECT_GT(at3000, 3.0);
    EXPECT_LT(at700, 1.0);
    expectWithinLimits(r.bands, 4.0);
}

// What the fit predicts is the measurement plus what the amplifier's bands
// play, evaluated here from their coefficients term by term.
TEST(EqFit, ThePredictionIsTheMeasurementPlusTheAmplifiersBands) {
    const Synthetic& s = cases().back().second;
    const EqFitResult r = fit(s, EqFitMode::Peq, defaultBands(21));
    // Every seventh grid point is checked.
    for (size_t i = 0; i < r.gridHz.size(); i += 7) {
        const double f = r.gridHz[i];
        double played = 0.0;
        for (const model::EqBand& b : r.bands) {
            // Each band is designed at 48 kHz and its dB are added, because bands in series
            // multiply.
            played += dsp_test::db(
                dsp_test::responseAt(designPeaking(48000.0, b.freq, b.eqGain, b.eqFactor), f));
        }
        const double measured = levelAt(s.shape, f);
        EXPECT_NEAR(r.predictedDb[i], measured + played, 0.01) << f << " Hz";
    }
}

// The error now is taken with the bands the output plays: with the bands a
// fit chose it is what that fit promised after; with the EQ bypassed, as
// measured.
TEST(EqFit, TheErrorNowIsTakenWithTheBandsTheOutputPlays) {
    const Synthetic& s = cases().back().second;
    const EqFitResult first = fit(s, EqFitMode::Geq, defaultBands(31));
    // Refitting from the first fit's bands must start where that fit ended, at least 1 dB better
    // than it started.
    const EqFitResult again = fit(s, EqFitMode::Geq, first.bands);
    EXPECT_NEAR(again.rmsBeforeDb, first.rmsAfterDb, 0.01);
    EXPECT_LT(again.rmsBeforeDb, first.rmsBeforeDb - 1.0);
    EqFitRequest request;
    request.hz = s.hz;
    request.measuredDb = s.db;
    request.targetDb = s.flat;
    request.mode = EqFitMode::Geq;
    request.bands = first.bands;
    // With the EQ bypassed the same bands are left out of the error now, which then matches the
    // raw measurement's.
    request.eqBypassed = true;
    EXPECT_NEAR(fitEq(request).rmsBeforeDb, first.rmsBeforeDb, 0.01);
}

TEST(EqFit, ARangeOutsideTheMeasurementOrNoBandsChangesNothing) {
    const Synthetic s = synthetic({{1000, 6, 1.0}});
    EqFitRequest request;
    request.hz = s.hz;
    request.measuredDb = s.db;
    request.targetDb = s.flat;
    const std::vector<model::EqBand> bands = defaultBands(11);
    request.bands = bands;
    // The range lies above every measured frequency, so the bands must come back unchanged and the
    // error before must equal the error after.
    request.fromHz = 30000.0;
    request.toHz = 40000.0;
    const EqFitResult outside = fitEq(request);
    EXPECT_EQ(outside.bands, bands);
    EXPECT_EQ(outside.rmsBeforeDb, outside.rmsAfterDb);
    request.fromHz = 40.0;
    // With no bands given, the fit returns none.
    request.bands = {};
    EXPECT_TRUE(fitEq(request).bands.empty());
}

}  // namespace
}  // namespace dsp
