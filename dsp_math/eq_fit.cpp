#include "dsp_math/eq_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "app/model_cfg.h"
#include "dsp_math/band_design.h"
#include "dsp_math/band_solver.h"
#include "dsp_math/section_response.h"
#include "dsp_math/target_curve.h"
#include "model/device_steps.h"
#include "model/units.h"

namespace dsp {
namespace {

// The fit's grid: 48 points per octave, fine enough for a band of Q 9
// (about a sixth of an octave wide) to be seen by eight of them.
constexpr double kPointsPerOctave = 48.0;
// Inside a narrow dip the solver aims to lift no more than this, and the
// bands as the amplifier keeps them lift no more than the second: a tenth
// under the 1 dB promised, for the frequencies between the grid's points.
constexpr double kDipCeilingDb = 0.5;
constexpr double kHeldDipLiftDb = 0.9;
// Beyond the range the bands act where they change the response by more
// than this: the error is taken there too.
constexpr double kNoticeableDb = 0.5;
// A dip narrower than this is not aimed at: the level around it is taken
// as the running median over half an octave (a quarter either side).
constexpr double kDipWindowOctaves = 0.25;
// Deviations are looked for a sixth of an octave at a time, and a band is
// no longer added for less than this.
constexpr double kSearchWindowOctaves = 1.0 / 6.0;
constexpr double kSmallestDeviationDb = 0.3;
// Refinement: the new band alone, then every band together, then a longer
// run over all of them at the end.
constexpr int kNewBandSteps = 12;
constexpr int kJointSteps = 3;
constexpr int kFinalSteps = 25;

// Points [first, last] of the grid are the range.
struct RangeOnGrid {
    size_t first = 0;
    size_t last = 0;
    bool Holds(size_t i) const { return i >= first && i <= last; }
};

// The range from end to end, then beyond it at the same spacing down to
// lowHz and up to highHz, where the skirts of its bands reach.
std::vector<double> fitGrid(double fromHz, double toHz, double lowHz, double highHz,
                            RangeOnGrid& range) {
    const double octaves = std::log2(toHz / fromHz);
    const int n = std::max(2, static_cast<int>(std::ceil(octaves * kPointsPerOctave)) + 1);
    const double step = std::pow(2.0, 1.0 / kPointsPerOctave);
    std::vector<double> grid;
    for (double f = fromHz / step; f >= lowHz; f /= step) {
        grid.push_back(f);
    }
    std::reverse(grid.begin(), grid.end());
    range.first = grid.size();
    for (int i = 0; i + 1 < n; ++i) {
        grid.push_back(fromHz * std::pow(2.0, octaves * i / (n - 1)));
    }
    grid.push_back(toHz);
    range.last = grid.size() - 1;
    for (double f = toHz * step; f <= highHz; f *= step) {
        grid.push_back(f);
    }
    return grid;
}

int pointsIn(double octaves) {
    return std::max(1, static_cast<int>(std::lround(octaves * kPointsPerOctave)));
}

std::vector<double> runningMedian(const std::vector<double>& db, int halfWidth) {
    std::vector<double> out(db.size());
    std::vector<double> window;
    for (size_t i = 0; i < db.size(); ++i) {
        const size_t lo = i >= static_cast<size_t>(halfWidth) ? i - halfWidth : 0;
        const size_t hi = std::min(db.size(), i + halfWidth + 1);
        window.assign(db.begin() + static_cast<std::ptrdiff_t>(lo),
                      db.begin() + static_cast<std::ptrdiff_t>(hi));
        std::nth_element(window.begin(), window.begin() + window.size() / 2, window.end());
        out[i] = window[window.size() / 2];
    }
    return out;
}

std::vector<double> runningMean(const std::vector<double>& db, int halfWidth) {
    std::vector<double> out(db.size());
    for (size_t i = 0; i < db.size(); ++i) {
        const size_t lo = i >= static_cast<size_t>(halfWidth) ? i - halfWidth : 0;
        const size_t hi = std::min(db.size(), i + halfWidth + 1);
        out[i] = std::accumulate(db.begin() + static_cast<std::ptrdiff_t>(lo),
                                 db.begin() + static_cast<std::ptrdiff_t>(hi), 0.0) /
                 static_cast<double>(hi - lo);
    }
    return out;
}

double rmsOver(const std::vector<double>& a, const std::vector<double>& b, RangeOnGrid span) {
    double sum = 0.0;
    for (size_t i = span.first; i <= span.last; ++i) {
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    }
    return std::sqrt(sum / static_cast<double>(span.last - span.first + 1));
}

// The points inside one of the narrow dips.
std::vector<bool> insideDips(const std::vector<double>& grid, const std::vector<NarrowDip>& dips) {
    std::vector<bool> inside(grid.size(), false);
    for (const NarrowDip& dip : dips) {
        for (size_t i = 0; i < grid.size(); ++i) {
            inside[i] = inside[i] || (grid[i] >= dip.lowHz && grid[i] <= dip.highHz);
        }
    }
    return inside;
}

// The correction the fit aims at: inside the range target less measurement,
// with boosts held to the limit and, unless told otherwise, not reaching
// into narrow dips; beyond it none.
std::vector<double> wantedCorrection(const EqFitRequest& request, const std::vector<double>& m,
                                     const std::vector<double>& t, RangeOnGrid range,
                                     const std::vector<double>& ceiling) {
    const std::vector<double> level =
        request.holdBackNarrowDips ? runningMedian(m, pointsIn(kDipWindowOctaves)) : m;
    std::vector<double> wanted(m.size(), 0.0);
    for (size_t i = range.first; i <= range.last; ++i) {
        double d = t[i] - m[i];
        if (d > 0.0) {
            d = std::min({d, std::max(0.0, t[i] - level[i]), ceiling[i]});
        }
        wanted[i] = std::max(d, request.limits.minGainDb);
    }
    return wanted;
}

// A band where the deviation left is largest, as wide as that deviation.
SolverBand bandForLargestDeviation(const std::vector<double>& grid,
                                   const std::vector<double>& residual) {
    const std::vector<double> smooth = runningMean(residual, pointsIn(kSearchWindowOctaves) / 2);
    size_t peak = 0;
    for (size_t i = 1; i < smooth.size(); ++i) {
        if (std::abs(smooth[i]) > std::abs(smooth[peak])) {
            peak = i;
        }
    }
    const double height = smooth[peak];
    size_t lo = peak;
    size_t hi = peak;
    while (lo > 0 && smooth[lo - 1] * height > 0.25 * height * height) {
        --lo;
    }
    while (hi + 1 < smooth.size() && smooth[hi + 1] * height > 0.25 * height * height) {
        ++hi;
    }
    SolverBand band;
    band.hz = grid[peak];
    band.gainDb = height;
    band.q = grid[peak] / std::max(grid[hi] - grid[lo], 1e-3 * grid[peak]);
    return band;
}

double largestDeviation(const std::vector<double>& residual) {
    const std::vector<double> smooth = runningMean(residual, pointsIn(kSearchWindowOctaves) / 2);
    double largest = 0.0;
    for (double v : smooth) {
        largest = std::max(largest, std::abs(v));
    }
    return largest;
}

// Bands are added where the deviation inside the range is largest; beyond
// it the solver only sees to what their skirts do.
void fitPeq(BandSolver& solver, const std::vector<double>& grid, RangeOnGrid range,
            size_t bandCount) {
    while (solver.Bands().size() < bandCount) {
        std::vector<double> residual = solver.Residual();
        for (size_t i = 0; i < residual.size(); ++i) {
            residual[i] = range.Holds(i) ? residual[i] : 0.0;
        }
        if (largestDeviation(residual) < kSmallestDeviationDb) {
            break;
        }
        solver.Add(bandForLargestDeviation(grid, residual));
        solver.Refine(static_cast<int>(solver.Bands().size()) - 1, kNewBandSteps);
        solver.Refine(-1, kJointSteps);
    }
    solver.Refine(-1, kFinalSteps);
}

double roundedTo(double value, double step) {
    return std::round(value / step) * step;
}

model::EqBand amplifierBand(const SolverBand& b, const EqFitLimits& limits) {
    model::EqBand band;
    band.freq = static_cast<int32_t>(std::clamp(std::round(b.hz), limits.minHz, limits.maxHz));
    band.eqFactor = model::deviceQ(std::clamp(b.q, limits.minQ, limits.maxQ));
    band.eqGain = static_cast<float>(
        std::clamp(roundedTo(b.gainDb, 0.1), limits.minGainDb, limits.maxGainDb));
    band.enable = true;
    band.type = 0;
    return band;
}

// The request's bands at 0 dB: what every band the fit leaves unused keeps.
model::EqBand flatBand(const model::EqBand& given) {
    model::EqBand band = given;
    band.eqGain = 0.0f;
    band.enable = true;
    band.type = 0;
    return band;
}

// Where a band's centre may lie: inside the range, on whole hertz.
EqFitLimits rangeLimits(const EqFitLimits& limits, double fromHz, double toHz) {
    EqFitLimits inside = limits;
    inside.minHz = std::ceil(std::max(limits.minHz, fromHz));
    inside.maxHz = std::floor(std::min(limits.maxHz, toHz));
    return inside;
}

// The bands the solver chooses, at the precision the amplifier keeps. In
// GEQ mode a band whose frequency lies outside the range stays flat.
void chooseBands(const EqFitRequest& request, const std::vector<double>& grid, RangeOnGrid range,
                 const std::vector<double>& m, const std::vector<double>& t,
                 const std::vector<bool>& inDip, std::vector<model::EqBand>& bands) {
    const EqFitLimits limits = rangeLimits(request.limits, grid[range.first], grid[range.last]);
    if (!(limits.maxHz >= limits.minHz)) {
        return;  // less than a hertz: no band fits in
    }
    std::vector<double> ceiling(grid.size(), request.maxBoostDb);
    for (size_t i = 0; i < grid.size(); ++i) {
        ceiling[i] = inDip[i] ? std::min(kDipCeilingDb, request.maxBoostDb) : ceiling[i];
    }
    const double maxBandGain = std::min(request.limits.maxGainDb, request.maxBoostDb);
    BandSolver solver(grid, wantedCorrection(request, m, t, range, ceiling), ceiling, limits,
                      maxBandGain);
    if (request.mode == EqFitMode::Geq) {
        std::vector<size_t> fitted;
        for (size_t b = 0; b < bands.size(); ++b) {
            if (bands[b].freq >= limits.minHz && bands[b].freq <= limits.maxHz) {
                solver.Add({static_cast<double>(bands[b].freq), bands[b].eqFactor, 0.0, true});
                fitted.push_back(b);
            }
        }
        solver.Refine(-1, kFinalSteps);
        for (size_t k = 0; k < fitted.size(); ++k) {
            bands[fitted[k]].eqGain = amplifierBand(solver.Bands()[k], limits).eqGain;
        }
        return;
    }
    fitPeq(solver, grid, range, bands.size());
    std::vector<model::EqBand> chosen;
    for (const SolverBand& b : solver.Bands()) {
        chosen.push_back(amplifierBand(b, limits));
    }
    std::sort(chosen.begin(), chosen.end(),
              [](const model::EqBand& a, const model::EqBand& b) { return a.freq < b.freq; });
    std::copy(chosen.begin(), chosen.end(), bands.begin());
}

// The point where the bands' lifts (per band, per point) sum highest, and
// that sum.
std::pair<size_t, double> highestLift(const std::vector<std::vector<double>>& lift, size_t points) {
    std::pair<size_t, double> highest{0, -1e9};
    for (size_t i = 0; i < points; ++i) {
        double sum = 0.0;
        for (const std::vector<double>& band : lift) {
            sum += band[i];
        }
        highest = sum > highest.second ? std::pair(i, sum) : highest;
    }
    return highest;
}

// The promise for narrow dips, kept on the bands as the amplifier keeps
// them: where their sum still lifts a dip too much (the solver's ceiling is
// a weight, and rounding moves the bands), the band lifting most there
// gives up a tenth of a dB at a time.
void holdDipsDown(const std::vector<double>& grid, const std::vector<bool>& inDip,
                  std::vector<model::EqBand>& bands) {
    std::vector<double> hz;
    for (size_t i = 0; i < grid.size(); ++i) {
        if (inDip[i]) {
            hz.push_back(grid[i]);
        }
    }
    // Each band's lift at those points, made anew for the band that moved.
    std::vector<std::vector<double>> lift(bands.size(), std::vector<double>(hz.size()));
    const auto liftOf = [&](size_t b) {
        bandsMagnitudeDb(std::span<const model::EqBand>(&bands[b], 1), hz, lift[b]);
    };
    for (size_t b = 0; b < bands.size(); ++b) {
        liftOf(b);
    }
    for (;;) {
        const auto [at, sum] = highestLift(lift, hz.size());
        if (!(sum > kHeldDipLiftDb)) {
            return;
        }
        size_t most = bands.size();
        for (size_t b = 0; b < bands.size(); ++b) {
            if (bands[b].eqGain > 0.0f && (most == bands.size() || lift[b][at] > lift[most][at])) {
                most = b;
            }
        }
        if (most == bands.size()) {
            return;
        }
        bands[most].eqGain =
            static_cast<float>(std::max(0.0, roundedTo(bands[most].eqGain - 0.1, 0.1)));
        liftOf(most);
    }
}

// The points beyond the range where the EQ now or after changes the
// response noticeably widen the span the error is taken over.
RangeOnGrid errorSpan(RangeOnGrid range, const std::vector<double>& eqNow,
                      const std::vector<double>& eqAfter) {
    const auto acts = [&](size_t i) {
        return std::abs(eqNow[i]) > kNoticeableDb || std::abs(eqAfter[i]) > kNoticeableDb;
    };
    RangeOnGrid span = range;
    for (size_t i = 0; i < range.first && span.first == range.first; ++i) {
        span.first = acts(i) ? i : span.first;
    }
    for (size_t i = eqNow.size() - 1; i > range.last && span.last == range.last; --i) {
        span.last = acts(i) ? i : span.last;
    }
    return span;
}

// The responses now and after, and their errors: against the target inside
// the range and against the measurement beyond it.
void fillResponsesAndErrors(const EqFitRequest& request, const std::vector<double>& grid,
                            RangeOnGrid range, const std::vector<double>& m, std::vector<double> t,
                            EqFitResult& result) {
    std::vector<double> eqNow(grid.size(), 0.0);
    if (!request.eqBypassed) {
        bandsMagnitudeDb(request.bands, grid, eqNow);
    }
    std::vector<double> eq(grid.size());
    bandsMagnitudeDb(result.bands, grid, eq);
    std::vector<double> reference(grid.size());
    result.nowDb.resize(grid.size());
    result.predictedDb.resize(grid.size());
    for (size_t i = 0; i < grid.size(); ++i) {
        result.nowDb[i] = m[i] + eqNow[i];
        result.predictedDb[i] = m[i] + eq[i];
        reference[i] = range.Holds(i) ? t[i] : m[i];
    }
    const RangeOnGrid span = errorSpan(range, eqNow, eq);
    result.errorFromHz = grid[span.first];
    result.errorToHz = grid[span.last];
    result.rmsBeforeDb = rmsOver(result.nowDb, reference, span);
    result.rmsAfterDb = rmsOver(result.predictedDb, reference, span);
    result.gridHz = grid;
    result.targetDb = std::move(t);
}

}  // namespace

EqFitLimits amplifierFitLimits() {
    const app::ModelCfg& cfg = app::CurrentModelCfg();
    EqFitLimits limits;
    limits.minQ = cfg.mEQ_FACTOR_MIN;
    limits.maxQ = cfg.mEQ_FACTOR_MAX;
    limits.minGainDb = model::kMinBandGainDb;
    limits.maxGainDb = model::kMaxBandGainDb;
    limits.minHz = cfg.mEQ_FREQ_MIN;
    limits.maxHz = model::kMaxFrequencyHz;
    return limits;
}

void bandsMagnitudeDb(std::span<const model::EqBand> bands, std::span<const double> hz,
                      std::span<double> magDb) {
    std::fill(magDb.begin(), magDb.end(), 0.0);
    if (hz.size() < 2 || magDb.size() < hz.size()) {
        return;
    }
    // The evaluator reads its last point as the sample rate and the one
    // before as the Nyquist frequency.
    std::vector<double> grid(hz.begin(), hz.end());
    grid.push_back(kSampleRate / 2.0);
    grid.push_back(kSampleRate);
    std::vector<double> db(grid.size()), phase(grid.size());
    for (const model::EqBand& band : bands) {
        if (!band.enable || band.type == kBandTypeAllpass || band.eqGain == 0.0f) {
            continue;
        }
        const Biquad s = designBand(kSampleRate, band.freq, band.eqGain, band.eqFactor, band.type);
        evalSections(s.b, s.a, 2, 1, grid, db, phase);
        for (size_t i = 0; i < hz.size(); ++i) {
            magDb[i] += db[i];
        }
    }
}

EqFitResult fitEq(const EqFitRequest& request) {
    EqFitResult result;
    for (const model::EqBand& band : request.bands) {
        result.bands.push_back(flatBand(band));
    }
    const size_t n =
        std::min({request.hz.size(), request.measuredDb.size(), request.targetDb.size()});
    if (n < 2 || request.bands.empty()) {
        return result;
    }
    result.fromHz = std::max(request.fromHz, request.hz.front());
    result.toHz = std::min(request.toHz, request.hz[n - 1]);
    if (!(result.toHz > result.fromHz)) {
        return result;
    }
    RangeOnGrid range;
    const std::vector<double> grid =
        fitGrid(result.fromHz, result.toHz, std::max(request.hz.front(), request.limits.minHz),
                std::min(request.hz[n - 1], request.limits.maxHz), range);
    const std::vector<double> m =
        responseAt(request.hz.first(n), request.measuredDb.first(n), grid);
    std::vector<double> t = responseAt(request.hz.first(n), request.targetDb.first(n), grid);
    if (request.matchLevel) {
        result.targetOffsetDb = targetOffsetDb(grid, m, t, result.fromHz, result.toHz);
        for (double& v : t) {
            v += result.targetOffsetDb;
        }
    }
    const std::vector<NarrowDip> dips =
        request.holdBackNarrowDips ? findNarrowDips(grid, m) : std::vector<NarrowDip>{};
    const std::vector<bool> inDip = insideDips(grid, dips);
    chooseBands(request, grid, range, m, t, inDip, result.bands);
    holdDipsDown(grid, inDip, result.bands);
    fillResponsesAndErrors(request, grid, range, m, std::move(t), result);
    for (const NarrowDip& dip : dips) {
        if (dip.hz >= result.fromHz && dip.hz <= result.toHz) {
            result.narrowDips.push_back(dip);
        }
    }
    return result;
}

}  // namespace dsp
