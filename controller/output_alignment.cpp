/*
 * Predicts how the chosen outputs play under the working profile and proposes a delay and polarity
 * for one of them. Each kept measurement is turned into a response on a frequency grid the
 * measurements share, using that output's current settings from the profile. The responses of the
 * other outputs are summed, and dsp::proposeAlignment compares the moved output against that sum.
 * Every path returns a view of dB curves with its range fitted; when a proposal is found, the view
 * also holds the summed curve as it would play with the proposal and the band the proposal covers.
 */
#include "controller/output_alignment.h"

#include <algorithm>
#include <cmath>

#include "controller/measurements/measured_responses.h"
#include "dsp_math/output_prediction.h"

namespace controller {
namespace {

constexpr double kLowHz = 20.0;
constexpr double kHighHz = 20000.0;
// The device keeps delays in thousandths of a millisecond.
constexpr double kSameDelayMs = 0.0005;
// A floor on magnitude so log10 never sees zero; a silent bin shows as -240 dB.
constexpr double kSilence = 1e-12;

// The output as it plays now: its kept measurement passed through the delay, polarity, crossover
// and EQ the profile holds for it.
dsp::Response Predicted(const model::Profile& profile, const ChosenOutput& chosen,
                        std::span<const double> hz) {
    const OutputMeasurement& kept = *chosen.kept;
    return dsp::predictOutput(PredictionInputOf(profile, chosen.output, kept, kept.measurement),
                              hz);
}

AlignmentCurve Curve(AlignmentCurveKind kind, int output, std::span<const double> hz,
                     const dsp::Response& response) {
    // The curve gets its own copy of the grid, so it does not depend on the caller's span.
    AlignmentCurve curve{kind, output, {hz.begin(), hz.end()}, {}};
    for (const std::complex<double>& h : response) {
        curve.db.push_back(20.0 * std::log10(std::max(std::abs(h), kSilence)));
    }
    return curve;
}

// The range shows the loudest curve just under its top, on whole tens.
void FitRange(AlignmentView& view) {
    double loudest = -1e9;
    for (const AlignmentCurve& curve : view.curves) {
        for (const double db : curve.db) {
            loudest = std::max(loudest, db);
        }
    }
    // The top is the loudest dB plus 1, rounded up to a whole ten. Loudest 3.2 gives 10, loudest
    // 9.5 gives 20, and an empty view gives 10; the bottom is always kAlignmentDbSpan below the
    // top.
    view.highDb = view.curves.empty() ? 10.0 : std::ceil((loudest + 1.0) / 10.0) * 10.0;
    view.lowDb = view.highDb - kAlignmentDbSpan;
}

}  // namespace

OutputAlignment AlignOutputs(const model::Profile& profile, std::span<const ChosenOutput> chosen,
                             int moved, std::span<const double> delaysMs) {
    OutputAlignment result;
    std::vector<const model::Measurement*> measurements;
    for (const ChosenOutput& c : chosen) {
        measurements.push_back(&c.kept->measurement);
    }
    // One grid from 20 Hz to 20 kHz that all chosen measurements cover; it is empty when they
    // share no frequencies.
    const std::vector<double> hz = dsp::sharedGrid(measurements, kLowHz, kHighHz);
    std::vector<dsp::Response> responses;
    size_t movedAt = 0;
    for (size_t i = 0; i < chosen.size(); ++i) {
        responses.push_back(Predicted(profile, chosen[i], hz));
        result.view.curves.push_back(
            Curve(AlignmentCurveKind::kOutput, chosen[i].output, hz, responses.back()));
        // If `moved` matches no chosen output, movedAt stays 0 and the first chosen output is the
        // one aligned.
        movedAt = chosen[i].output == moved ? i : movedAt;
    }
    // With fewer than two outputs the outcome stays kFewerThanTwo, even when the grid is empty.
    if (chosen.size() >= 2 && hz.empty()) {
        result.outcome = OutputAlignment::Outcome::kNoSharedRange;
    }
    if (chosen.size() < 2 || hz.empty()) {
        FitRange(result.view);
        return result;
    }
    // A complex sum of every response except the moved one, taken bin by bin, so phase counts
    // toward the result.
    dsp::Response others(hz.size(), 0.0);
    for (size_t i = 0; i < responses.size(); ++i) {
        for (size_t k = 0; i != movedAt && k < hz.size(); ++k) {
            others[k] += responses[i][k];
        }
    }
    const double delayNow = profile.channels[chosen[movedAt].output].delay;
    const dsp::Response& movedNow = responses[movedAt];
    const std::optional<dsp::AlignmentProposal> found =
        dsp::proposeAlignment({hz, movedNow, others, delayNow, delaysMs});
    if (!found) {
        result.outcome = OutputAlignment::Outcome::kNoSharedRange;
        FitRange(result.view);
        return result;
    }
    // The sum as it plays now: a delay offset of 0 and no inversion.
    result.view.curves.push_back(Curve(AlignmentCurveKind::kSumNow, -1, hz,
                                       dsp::summedWith(hz, movedNow, others, 0.0, false)));
    if (found->verdict != dsp::AlignmentVerdict::kProposed) {
        result.outcome = found->verdict == dsp::AlignmentVerdict::kBandsApart
                             ? OutputAlignment::Outcome::kBandsApart
                             : OutputAlignment::Outcome::kNoCrossing;
        FitRange(result.view);
        return result;
    }
    result.proposal = found;
    const dsp::AlignmentProposal& p = *found;
    result.outcome = OutputAlignment::Outcome::kProposed;
    // movedNow already includes the current delay, so a change counts only beyond half of the
    // device's 0.001 ms step. For example, 2.3004 ms against 2.3 ms is not a change.
    result.changesDelay = std::abs(p.delayMs - delayNow) > kSameDelayMs;
    result.changesPolarity = p.invert;
    result.view.curves.push_back(
        Curve(AlignmentCurveKind::kSumProposed, -1, hz,
              dsp::summedWith(hz, movedNow, others, p.delayMs - delayNow, p.invert)));
    result.view.bandLowHz = p.lowHz;
    result.view.bandHighHz = p.highHz;
    FitRange(result.view);
    return result;
}

}  // namespace controller
