// Predicting outputs from their measurements and aligning one with the
// others, against responses written here from the textbook formulas: a
// Linkwitz-Riley pair of fourth order sums to an all-pass, so in step its
// sum is flat and any other delay or polarity sums less.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

#include "dsp_math/band_design.h"
#include "dsp_math/crossover_design.h"
#include "dsp_math/output_prediction.h"
#include "dsp_math/sum_alignment.h"
#include "reference_response.h"

namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// A measurement as a room-measurement program exports it: 48 points to the
// octave from 10 Hz to 20 kHz, phase wrapped to +-180 degrees.
model::Measurement Measured(const std::function<Complex(double)>& response) {
    model::Measurement m;
    for (double f = 10.0; f <= 20000.0; f *= std::pow(2.0, 1.0 / 48.0)) {
        const Complex h = response(f);
        m.hz.push_back(f);
        m.db.push_back(20.0 * std::log10(std::abs(h)));
        m.phaseDeg.push_back(std::arg(h) * 180.0 / kPi);
    }
    return m;
}

Complex Late(double f, double ms) {
    return std::polar(1.0, -2.0 * kPi * f * ms / 1000.0);
}

// Analog Linkwitz-Riley filters of fourth order: squared Butterworths.
Complex LinkwitzRiley4(double f, double fc, bool lowPass) {
    const Complex s(0.0, f / fc);
    const Complex butterworth = (lowPass ? 1.0 : s * s) / (s * s + std::numbers::sqrt2 * s + 1.0);
    return butterworth * butterworth;
}

std::vector<double> AmplifierDelaySteps() {
    std::vector<double> delays;
    for (int us = 0; us <= 15000; us += 21) {
        delays.push_back(us / 1000.0);
    }
    return delays;
}

model::FilterSection Side(int hz, int family, int slope) {
    return {hz, family, slope, 0};
}

TEST(OutputPrediction, TakesOutTheCrossoverDelayAndPolarityWhenLoadedAndAddsThoseOfNowAndTheEq) {
    // A woofer rolling off below 40 Hz, 1 ms from the microphone, measured
    // behind a 500 Hz Bessel low-pass, 1 ms of delay and inverted.
    const auto woofer = [](double f) {
        const Complex s(0.0, f / 40.0);
        return s * s / (s * s + std::numbers::sqrt2 * s + 1.0) * Late(f, 1.0);
    };
    model::Crossover then;
    then.lp = Side(500, dsp::kFamilyBessel, 4);
    model::Crossover now;
    now.hp = Side(30, dsp::kFamilyBessel, 2);
    now.lp = Side(120, dsp::kFamilyLinkwitzRiley, 4);
    model::EqBand boost{4.0f, 2.0f, 60, true, 0};
    model::EqBand allpass{0.0f, 0.7f, 150, true, dsp::kBandTypeAllpass};
    model::EqBand off{-6.0f, 3.0f, 90, false, 0};
    const std::vector<model::EqBand> bands = {boost, allpass, off};
    auto xover = [](bool lowPass, const model::FilterSection& side, double f) {
        return dsp_test::responseAt(dsp::designCrossover(lowPass, side.fs, side.slope, side.type),
                                    f);
    };
    const model::Measurement measured =
        Measured([&](double f) { return -woofer(f) * xover(true, then.lp, f) * Late(f, 1.0); });

    dsp::MeasuredOutput output{&measured, {then, 1.0, true}, {now, 3.5, false}, bands, false};
    // A third of the way between the measured points from 25 Hz to 10 kHz,
    // so that some lie between two points whose phases were wrapped apart,
    // and some where the low-pass then had taken the woofer down by more
    // than 60 dB.
    std::vector<double> hz;
    for (size_t i = 64; i < 478; ++i) {
        hz.push_back(measured.hz[i] * std::cbrt(measured.hz[i + 1] / measured.hz[i]));
    }
    const dsp::Response predicted = dsp::predictOutput(output, hz);
    for (size_t k = 0; k < hz.size(); ++k) {
        const double f = hz[k];
        const Complex expected =
            woofer(f) * xover(false, now.hp, f) * xover(true, now.lp, f) * Late(f, 3.5) *
            dsp_test::responseAt(dsp::designPeaking(48000.0, 60, 4.0, 2.0), f) *
            dsp_test::responseAt(dsp::designAllpass(48000.0, 150, 0.7), f);
        EXPECT_LT(std::abs(predicted[k] - expected), 1e-2 * std::abs(expected)) << f << " Hz";
    }
}

// A subwoofer low-passed at 80 Hz and a midbass high-passed at 80 Hz that
// arrives 2.5 ms late and inverted: moving either of them finds the delay
// within one of the amplifier's steps and the polarity, and fills the dip.
TEST(SumAlignment, RecoversTheDelayAndPolarityOfEitherOutput) {
    const model::Measurement sub =
        Measured([](double f) { return LinkwitzRiley4(f, 80.0, true) * Late(f, 4.0); });
    const model::Measurement midbass =
        Measured([](double f) { return -LinkwitzRiley4(f, 80.0, false) * Late(f, 6.5); });
    const std::vector<const model::Measurement*> both = {&sub, &midbass};
    const std::vector<double> hz = dsp::sharedGrid(both, 20.0, 20000.0);
    ASSERT_FALSE(hz.empty());
    const std::vector<double> steps = AmplifierDelaySteps();

    struct Case {
        const model::Measurement* moved;
        const model::Measurement* other;
        double delayNowMs;
        double expectedMs;
    };
    // The midbass plays 3 ms of delay already: it can come 2.5 ms earlier.
    for (const Case& c : {Case{&sub, &midbass, 0.0, 2.5}, Case{&midbass, &sub, 3.0, 0.5}}) {
        SCOPED_TRACE(c.moved == &sub ? "moving the subwoofer" : "moving the midbass");
        const dsp::OutputPath path{{}, c.delayNowMs, false};
        const dsp::MeasuredOutput moved{c.moved, path, path, {}, false};
        const dsp::MeasuredOutput other{c.other, {}, {}, {}, false};
        const dsp::Response movedNow = dsp::predictOutput(moved, hz);
        const dsp::Response othersNow = dsp::predictOutput(other, hz);
        const std::optional<dsp::AlignmentProposal> p =
            dsp::proposeAlignment({hz, movedNow, othersNow, c.delayNowMs, steps});
        ASSERT_TRUE(p.has_value());
        EXPECT_NEAR(p->crossingHz, 80.0, 80.0 * 0.02);
        EXPECT_NEAR(p->delayMs, c.expectedMs, 0.021);
        EXPECT_TRUE(p->invert);
        EXPECT_NEAR(p->afterDb, 0.0, 0.05) << "in step the pair sums flat";
        EXPECT_GT(p->afterDb, p->beforeDb + 3.0);
        // The sum drawn for the proposal is the one that was measured.
        const dsp::Response after =
            dsp::summedWith(hz, movedNow, othersNow, p->delayMs - c.delayNowMs, p->invert);
        for (size_t k = 0; k < hz.size(); ++k) {
            if (hz[k] > 40.0 && hz[k] < 160.0) {
                EXPECT_NEAR(std::abs(after[k]), 1.0, 0.02) << hz[k] << " Hz";
            }
        }
    }
}

}  // namespace
