// What the fit window promises, held on a synthetic set: narrow dips of
// several widths and depths at several places, and content at and beyond
// the ends of the range, fitted in PEQ and GEQ with 11 and 21 bands. No sum
// of bands lifts a dip narrower than a third of an octave by more than
// 1 dB, no band's centre lies outside the range, and the error reported
// covers wherever the bands change the response.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dsp_math/eq_fit.h"
#include "dsp_math/tests/synthetic_response.h"

namespace dsp {
namespace {

using dsp_test::Bump;
using dsp_test::Synthetic;
using dsp_test::synthetic;

struct Case {
    const char* name;
    Synthetic s;
    double fromHz;
    double toHz;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"a null at 450 Hz", synthetic({{450, -13, 0.2}, {120, 6, 1.0}, {2500, -4, 1.5}}), 40,
         16000},
        {"nulls in a broad shortfall",
         synthetic({{1000, -6, 2.5}, {700, -10, 0.15}, {1400, -8, 0.3}}), 40, 16000},
        {"nulls near the ends", synthetic({{48, -9, 0.25}, {14000, -12, 0.2}, {9000, -5, 1.0}}), 40,
         16000},
        {"narrow and shallow",
         synthetic({{200, -6, 0.1}, {3000, -7, 0.3}, {9000, -15, 0.1}, {5000, -5, 1.2}}), 40,
         16000},
        {"a range ending at 1 kHz", synthetic({{1600, 8, 0.5}, {800, -9, 0.12}, {300, 6, 1.0}}), 40,
         1000},
        {"content beyond both ends",
         synthetic({{28, 9, 0.6}, {20000, 7, 0.8}, {60, -8, 0.2}}, -5.0, 12000.0), 40, 16000},
    };
    return all;
}

std::vector<double> logSpaced(double fromHz, double toHz) {
    std::vector<double> hz;
    for (double f = fromHz; f <= toHz; f *= std::pow(2.0, 1.0 / 192.0)) {
        hz.push_back(f);
    }
    return hz;
}

std::vector<double> liftOf(const EqFitResult& r, const std::vector<double>& hz) {
    std::vector<double> lift(hz.size());
    bandsMagnitudeDb(r.bands, hz, lift);
    return lift;
}

// Inside each narrow dip (between the points of half its depth) the bands
// lift no more than 1 dB, and the window lists the dips of the range.
void expectNarrowDipsLeft(const Case& c, const EqFitResult& r) {
    for (const Bump& b : c.s.shape.bumps) {
        if (b.db >= 0.0 || b.widthOctaves >= 1.0 / 3.0) {
            continue;
        }
        const std::vector<double> hz = logSpaced(b.hz * std::pow(2.0, -b.widthOctaves / 2.0),
                                                 b.hz * std::pow(2.0, b.widthOctaves / 2.0));
        const std::vector<double> lift = liftOf(r, hz);
        EXPECT_LE(*std::max_element(lift.begin(), lift.end()), 1.0) << "dip at " << b.hz << " Hz";
        if (b.hz < c.fromHz || b.hz > c.toHz) {
            continue;
        }
        EXPECT_TRUE(std::any_of(r.narrowDips.begin(), r.narrowDips.end(),
                                [&](const NarrowDip& d) {
                                    return std::abs(std::log2(d.hz / b.hz)) < 0.05 &&
                                           d.depthDb > -b.db / 2.0 && d.widthOctaves < 1.0 / 3.0;
                                }))
            << "dip at " << b.hz << " Hz not listed";
    }
}

// Every band that lifts or cuts has its centre inside the range.
void expectBandsInsideTheRange(const Case& c, const EqFitResult& r) {
    for (const model::EqBand& band : r.bands) {
        if (band.eqGain != 0.0f) {
            EXPECT_GE(band.freq, c.fromHz) << band.eqGain << " dB";
            EXPECT_LE(band.freq, c.toHz) << band.eqGain << " dB";
        }
    }
}

// Wherever the bands change the response by more than half a dB lies in
// the span the error is reported over, and the error after is the RMS
// there of the response with the bands against the target inside the range
// and the response as measured beyond it.
void expectTheErrorCoversWhereBandsAct(const Case& c, const EqFitResult& r) {
    const double step = std::pow(2.0, 1.0 / 48.0);
    const std::vector<double> everywhere = logSpaced(20.0, 20000.0);
    const std::vector<double> everyLift = liftOf(r, everywhere);
    for (size_t i = 0; i < everywhere.size(); ++i) {
        if (std::abs(everyLift[i]) > 0.5) {
            EXPECT_GE(everywhere[i] * step, r.errorFromHz) << everyLift[i] << " dB";
            EXPECT_LE(everywhere[i] / step, r.errorToHz) << everyLift[i] << " dB";
        }
    }
    EXPECT_LE(r.errorFromHz, c.fromHz);
    EXPECT_GE(r.errorToHz, c.toHz);
    const std::vector<double> hz = logSpaced(r.errorFromHz, r.errorToHz);
    const std::vector<double> lift = liftOf(r, hz);
    double before = 0.0, after = 0.0;
    for (size_t i = 0; i < hz.size(); ++i) {
        const double measured = dsp_test::levelAt(c.s.shape, hz[i]);
        const bool inside = hz[i] >= c.fromHz && hz[i] <= c.toHz;
        const double reference = inside ? r.targetOffsetDb : measured;
        before += std::pow(measured - reference, 2.0);
        after += std::pow(measured + lift[i] - reference, 2.0);
    }
    EXPECT_NEAR(r.rmsBeforeDb, std::sqrt(before / hz.size()), 0.05);
    EXPECT_NEAR(r.rmsAfterDb, std::sqrt(after / hz.size()), 0.05);
}

TEST(EqFitPromises, NarrowDipsAreLeftAndBandsActInsideTheRangeWhereTheErrorIsTaken) {
    for (const Case& c : cases()) {
        for (const EqFitMode mode : {EqFitMode::Peq, EqFitMode::Geq}) {
            for (const int count : {11, 21}) {
                SCOPED_TRACE(std::string(c.name) + (mode == EqFitMode::Peq ? ", PEQ " : ", GEQ ") +
                             std::to_string(count));
                const std::vector<model::EqBand> bands = dsp_test::defaultBands(count);
                EqFitRequest request;
                request.hz = c.s.hz;
                request.measuredDb = c.s.db;
                request.targetDb = c.s.flat;
                request.fromHz = c.fromHz;
                request.toHz = c.toHz;
                request.mode = mode;
                request.bands = bands;
                const EqFitResult r = fitEq(request);
                expectNarrowDipsLeft(c, r);
                expectBandsInsideTheRange(c, r);
                expectTheErrorCoversWhereBandsAct(c, r);
                EXPECT_LT(r.rmsAfterDb, r.rmsBeforeDb);
            }
        }
    }
}

}  // namespace
}  // namespace dsp
