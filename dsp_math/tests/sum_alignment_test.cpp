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

// Analog Butterworth filters of any order, from their poles on the unit
// circle.
Complex Butterworth(double f, double fc, int order, bool lowPass) {
    const Complex s(0.0, f / fc);
    Complex h = 1.0;
    for (int k = 1; k <= order; ++k) {
        const double angle = kPi * (2 * k + order - 1) / (2 * order);
        h *= (lowPass ? 1.0 : s) / (s - std::polar(1.0, angle));
    }
    return h;
}

// Linkwitz-Riley filters: squared Butterworths of half the order.
Complex LinkwitzRiley(double f, double fc, int order, bool lowPass) {
    const Complex half = Butterworth(f, fc, order / 2, lowPass);
    return half * half;
}

Complex LinkwitzRiley4(double f, double fc, bool lowPass) {
    return LinkwitzRiley(f, fc, 4, lowPass);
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
        // The mean is taken over all of the band where both play, where the
        // dip around the crossing is a part.
        EXPECT_GT(p->afterDb, p->beforeDb + 2.5);
        EXPECT_FALSE(p->Worsens());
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

// Subwoofer and woofer pairs as a car gives them: crossovers of several
// slopes and frequencies, speakers at several distances, one wired the
// other way round; a woofer in a sealed box rolling off by itself with no
// high-pass; a subwoofer beside an output that plays full range, where a
// delay that fills one part of their shared band digs a notch in another;
// two full-range outputs; a subwoofer and a tweeter. Wherever the two are
// within 10 dB of each other, no proposal lowers the sum by more than 1 dB
// unless it says so, and pairs that do not cross get no delay.
TEST(SumAlignment, NoProposalLowersTheSumWhereBothPlayUnlessItSaysSo) {
    using Verdict = dsp::AlignmentVerdict;
    using Shape = std::function<Complex(double)>;
    auto lr = [](int order, double fc, bool lowPass, double ms, double sign) -> Shape {
        return [=](double f) { return sign * LinkwitzRiley(f, fc, order, lowPass) * Late(f, ms); };
    };
    auto bw = [](int order, double fc, bool lowPass, double ms, double sign) -> Shape {
        return [=](double f) { return sign * Butterworth(f, fc, order, lowPass) * Late(f, ms); };
    };
    auto full = [](double gain, double ms) -> Shape {
        return [=](double f) { return gain * Late(f, ms); };
    };
    struct Pair {
        const char* name;
        Shape sub;  // the output moved
        Shape other;
        double delayNowMs;
        Verdict verdict;
        bool fills;  // the proposal raises the level where both play
        bool warns;
    };
    const Pair pairs[] = {
        {"LR 24 dB at 80 Hz, woofer 2.5 ms later and inverted", lr(4, 80, true, 4.0, 1),
         lr(4, 80, false, 6.5, -1), 3.0, Verdict::kProposed, true, false},
        {"LR 12 dB at 100 Hz, woofer 1.2 ms later", lr(2, 100, true, 3.0, 1),
         lr(2, 100, false, 4.2, 1), 3.0, Verdict::kProposed, true, false},
        {"Butterworth 18 dB at 63 Hz, subwoofer 3.1 ms later", bw(3, 63, true, 6.1, 1),
         bw(3, 63, false, 3.0, 1), 3.0, Verdict::kProposed, false, false},
        {"Butterworth 24 dB at 120 Hz, subwoofer inverted", bw(4, 120, true, 2.0, -1),
         bw(4, 120, false, 3.4, 1), 0.0, Verdict::kProposed, true, false},
        {"LR 24 dB at 100 Hz, sealed woofer rolling off at 70 Hz", lr(4, 100, true, 4.0, 1),
         bw(2, 70, false, 4.0, -1), 0.0, Verdict::kProposed, false, false},
        // Safe, it fills the sum by more than a decibel; a fuller one would
        // lower it by 3 dB near 110 Hz.
        {"LR 24 dB at 80 Hz, woofer 6 dB from 100 Hz and 1 ms earlier", lr(4, 80, true, 3.0, 1),
         bw(1, 100, false, 2.0, 1), 0.0, Verdict::kProposed, true, false},
        {"LR 24 dB at 80 Hz beside a full-range output", lr(4, 80, true, 5.0, 1), full(1.0, 5.0),
         0.0, Verdict::kProposed, true, true},
        {"two full-range outputs 0.8 ms apart", full(1.0, 3.0), full(0.9, 3.8), 0.0,
         Verdict::kNoCrossing, false, false},
        {"subwoofer to 50 Hz, tweeter from 3 kHz", lr(4, 50, true, 4.0, 1),
         lr(4, 3000, false, 3.0, 1), 0.0, Verdict::kBandsApart, false, false},
    };
    const std::vector<double> steps = AmplifierDelaySteps();
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const model::Measurement sub = Measured(pair.sub);
        const model::Measurement other = Measured(pair.other);
        const std::vector<const model::Measurement*> both = {&sub, &other};
        const std::vector<double> hz = dsp::sharedGrid(both, 20.0, 20000.0);
        const dsp::OutputPath path{{}, pair.delayNowMs, false};
        const dsp::Response moved = dsp::predictOutput({&sub, path, path, {}, false}, hz);
        const dsp::Response others = dsp::predictOutput({&other, {}, {}, {}, false}, hz);
        const std::optional<dsp::AlignmentProposal> p =
            dsp::proposeAlignment({hz, moved, others, pair.delayNowMs, steps});
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->verdict, pair.verdict);
        if (p->verdict != Verdict::kProposed) {
            EXPECT_EQ(p->delayMs, pair.delayNowMs);
            EXPECT_FALSE(p->invert);
            continue;
        }
        const dsp::Response now = dsp::summedWith(hz, moved, others, 0.0, false);
        const dsp::Response after =
            dsp::summedWith(hz, moved, others, p->delayMs - pair.delayNowMs, p->invert);
        double loss = 0.0;
        for (size_t k = 0; k < hz.size(); ++k) {
            if (std::abs(dsp_test::db(moved[k]) - dsp_test::db(others[k])) <= 10.0) {
                loss = std::max(loss, dsp_test::db(now[k]) - dsp_test::db(after[k]));
            }
        }
        EXPECT_EQ(p->Worsens(), pair.warns) << loss << " dB lost at worst";
        if (p->Worsens()) {
            EXPECT_GE(p->lossDb, loss - 1e-9) << "the loss said is the largest";
            EXPECT_GE(p->afterDb, p->beforeDb + dsp::kWorthALossDb);
        } else {
            EXPECT_LE(loss, dsp::kTolerableLossDb);
        }
        if (pair.fills) {
            EXPECT_GT(p->afterDb, p->beforeDb + 1.0);
        }
    }
}

}  // namespace
