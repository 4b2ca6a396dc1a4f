#include "dsp_math/eq_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "app/model_cfg.h"
#include "dsp_math/band_design.h"
#include "dsp_math/band_solver.h"
#include "dsp_math/section_response.h"
#include "dsp_math/target_curve.h"
#include "model/units.h"

namespace dsp {
namespace {

// The fit's grid: 48 points per octave, fine enough for a band of Q 9
// (about a sixth of an octave wide) to be seen by eight of them.
constexpr double kPointsPerOctave = 48.0;
// A dip narrower than this is not filled: the level around it is taken as
// the running median over half an octave (a quarter either side).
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

std::vector<double> fitGrid(double fromHz, double toHz) {
    const double octaves = std::log2(toHz / fromHz);
    const int n = std::max(2, static_cast<int>(std::ceil(octaves * kPointsPerOctave)) + 1);
    std::vector<double> grid(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        grid[static_cast<size_t>(i)] = fromHz * std::pow(2.0, octaves * i / (n - 1));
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

double rms(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    }
    return a.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(a.size()));
}

// The correction the fit aims at: target less measurement, with boosts held
// to the limit and, unless told otherwise, not reaching into narrow dips.
std::vector<double> wantedCorrection(const EqFitRequest& request, const std::vector<double>& m,
                                     const std::vector<double>& t) {
    const std::vector<double> level =
        request.holdBackNarrowDips ? runningMedian(m, pointsIn(kDipWindowOctaves)) : m;
    std::vector<double> wanted(m.size());
    for (size_t i = 0; i < m.size(); ++i) {
        double d = t[i] - m[i];
        if (d > 0.0) {
            d = std::min({d, std::max(0.0, t[i] - level[i]), request.maxBoostDb});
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

void fitPeq(BandSolver& solver, const std::vector<double>& grid, size_t bandCount) {
    while (solver.Bands().size() < bandCount) {
        const std::vector<double> residual = solver.Residual();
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
    const double qStep = std::pow(10.0, -std::clamp(limits.qDecimals, 0, 3));
    band.eqFactor = static_cast<float>(std::clamp(roundedTo(b.q, qStep), limits.minQ, limits.maxQ));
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
    // Tenths, or thousandths on the models with the finer Q.
    limits.qDecimals = cfg.mEQ_FACTOR_PRECISION == 3 ? 3 : 1;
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
    const std::vector<double> grid = fitGrid(result.fromHz, result.toHz);
    const std::vector<double> m =
        responseAt(request.hz.first(n), request.measuredDb.first(n), grid);
    std::vector<double> t = responseAt(request.hz.first(n), request.targetDb.first(n), grid);
    if (request.matchLevel) {
        result.targetOffsetDb = targetOffsetDb(grid, m, t, result.fromHz, result.toHz);
        for (double& v : t) {
            v += result.targetOffsetDb;
        }
    }
    const double maxBandGain = std::min(request.limits.maxGainDb, request.maxBoostDb);
    BandSolver solver(grid, wantedCorrection(request, m, t), request.maxBoostDb, request.limits,
                      maxBandGain);
    if (request.mode == EqFitMode::Geq) {
        for (const model::EqBand& band : request.bands) {
            solver.Add({static_cast<double>(band.freq), band.eqFactor, 0.0, true});
        }
        solver.Refine(-1, kFinalSteps);
        for (size_t b = 0; b < result.bands.size(); ++b) {
            result.bands[b].eqGain = amplifierBand(solver.Bands()[b], request.limits).eqGain;
        }
    } else {
        fitPeq(solver, grid, request.bands.size());
        std::vector<model::EqBand> chosen;
        for (const SolverBand& b : solver.Bands()) {
            chosen.push_back(amplifierBand(b, request.limits));
        }
        std::sort(chosen.begin(), chosen.end(),
                  [](const model::EqBand& a, const model::EqBand& b) { return a.freq < b.freq; });
        std::copy(chosen.begin(), chosen.end(), result.bands.begin());
    }
    std::vector<double> eq(grid.size());
    bandsMagnitudeDb(result.bands, grid, eq);
    result.predictedDb.resize(grid.size());
    for (size_t i = 0; i < grid.size(); ++i) {
        result.predictedDb[i] = m[i] + eq[i];
    }
    result.rmsBeforeDb = rms(m, t);
    result.rmsAfterDb = rms(result.predictedDb, t);
    result.gridHz = grid;
    result.targetDb = std::move(t);
    return result;
}

}  // namespace dsp
