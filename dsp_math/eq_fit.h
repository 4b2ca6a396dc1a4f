// Choosing an output's EQ bands from a measurement: the bands that bring the
// measured response closest to a target over a frequency range, inside what
// the amplifier can play (Q 0.5 to 9, gain -18 to +12 dB, the output's band
// count; in GEQ mode only the gains of bands at fixed frequencies).
//
// Boosts are held back on purpose: no band and no sum of bands lifts more
// than the boost limit, a dip narrower than about half an octave is not
// aimed at, and no sum of bands lifts a narrow dip (narrow_dips.h) by more
// than 1 dB, because such dips are cancellations at the microphone that
// more power only makes louder elsewhere. Broad deviations, shelves
// included, are met with several peaking bands.
//
// Bands act inside the range: no band's centre lies outside it. Their
// skirts reach beyond it, where the response as measured is what the fit
// keeps to, and the error it reports covers wherever the bands act.
//
// Every response here is computed with the amplifier's own band design, so
// the predicted response is what the amplifier will play.
#pragma once

#include <span>
#include <vector>

#include "dsp_math/narrow_dips.h"
#include "model/profile_records.h"

namespace dsp {

enum class EqFitMode { Peq, Geq };

struct EqFitLimits {
    double minQ = 0.5;
    double maxQ = 9.0;
    double minGainDb = -18.0;
    double maxGainDb = 12.0;
    double minHz = 20.0;
    double maxHz = 20000.0;
};

// The limits of this model's bands, from its record: Q, gain and
// frequency ranges. A chosen Q is on the amplifier's grid (model::deviceQ).
EqFitLimits amplifierFitLimits();

// The range a fit corrects and how much its bands may lift together; the
// defaults are where a fit starts unless the user asks for another.
struct FitRange {
    double fromHz = 40.0;
    double toHz = 16000.0;
    double maxBoostDb = 6.0;
};

struct EqFitRequest {
    // The response to correct (the output as measured, with its crossover as
    // it is now and its EQ flat) and the target, both at the same rising
    // frequencies.
    std::span<const double> hz;
    std::span<const double> measuredDb;
    std::span<const double> targetDb;
    double fromHz = FitRange{}.fromHz;
    double toHz = FitRange{}.toHz;
    double maxBoostDb = FitRange{}.maxBoostDb;
    EqFitMode mode = EqFitMode::Peq;
    // The output's bands now: their number is the number the fit may use. In
    // GEQ mode each keeps its frequency and Q and only the gains of those
    // inside the range are chosen; in PEQ mode only the count matters. The
    // error before is taken with them, as the output plays now, unless its
    // EQ is bypassed.
    std::span<const model::EqBand> bands;
    bool eqBypassed = false;
    // The fit compares shapes: the target is first moved to the
    // measurement's mean level over the range. Off, the target is taken as
    // it stands (a filter file's response, for one).
    bool matchLevel = true;
    // Off, narrow dips are boosted like any other deviation (a filter file's
    // response has no microphone cancellations in it).
    bool holdBackNarrowDips = true;
    EqFitLimits limits;
};

struct EqFitResult {
    // As many bands as the request had, enabled, peaking, at the precision
    // the amplifier keeps (whole hertz, 0.1 dB, Q on model::deviceQ's grid); bands the fit
    // did not need are at 0 dB.
    std::vector<model::EqBand> bands;
    // RMS in dB of the response now (the output's bands) and after (the
    // chosen bands) against the target inside the range and against the
    // response as measured beyond it, taken from errorFromHz to errorToHz.
    double rmsBeforeDb = 0.0;
    double rmsAfterDb = 0.0;
    // How far the target was moved to meet the measurement's level.
    double targetOffsetDb = 0.0;
    // The range fitted: the request's, within the measured frequencies.
    double fromHz = 0.0;
    double toHz = 0.0;
    // Where the errors are taken: the range, widened to wherever the bands
    // now or the chosen ones change the response by more than half a dB.
    double errorFromHz = 0.0;
    double errorToHz = 0.0;
    // The fit's own grid (log spaced) over the measured frequencies from
    // 20 Hz to 20 kHz, the range included, with the target as moved (it
    // counts inside the range only) and the response as it plays now and
    // as predicted with the chosen bands (the measurement plus the bands).
    std::vector<double> gridHz;
    std::vector<double> targetDb;
    std::vector<double> nowDb;
    std::vector<double> predictedDb;
    // The narrow dips inside the range, left as measured.
    std::vector<NarrowDip> narrowDips;
};

// An empty request (no frequencies in the range, no bands) gives flat bands
// and equal RMS before and after.
EqFitResult fitEq(const EqFitRequest& request);

// The magnitude in dB of enabled peaking bands at each frequency, as the
// amplifier's filters play them (all-pass bands and disabled bands are flat
// in magnitude).
void bandsMagnitudeDb(std::span<const model::EqBand> bands, std::span<const double> hz,
                      std::span<double> magDb);

}  // namespace dsp
