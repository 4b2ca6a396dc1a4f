/*
 * Fits a chain of peaking bands to a wanted dB curve over a frequency grid, using a damped
 * Gauss-Newton (Levenberg-Marquardt) search over each band's log frequency, log Q and gain. The
 * constructor fixes the grid, target, ceiling and limits. Add appends a clamped band, and Refine
 * then moves one band's values or, with a negative index, every band's values together. Each
 * band's dB response on the grid is cached in mBandDb and the sum of them in mSumDb, which
 * Recompute keeps in step after every change. The cost that Refine lowers squares the misses,
 * weighs lifts above the ceiling tenfold and charges a little for each band's gain.
 */
#include "dsp_math/band_solver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp_math/band_design.h"

namespace dsp {
namespace {

// How hard a lift above the ceiling counts against a fit: ten times a miss
// of the same size, so the ceiling holds to a few tenths of a dB.
constexpr double kCeilingWeight = 10.0;

// Every dB of gain costs a little, so that of two near fits the one with
// less gain wins: overlapping GEQ bands then do not fight each other with
// large opposite gains, and a band of no use stays near 0 dB.
constexpr double kGainWeight = 0.05;

// Steps for the numerical derivatives: a hundredth of a percent of the
// frequency and the Q, a thousandth of a dB.
constexpr double kValueSteps[3] = {1e-4, 1e-4, 1e-3};

// Solves a x = b for a small symmetric positive matrix by Gaussian
// elimination with partial pivoting; false when it is singular.
bool solve(std::vector<double> a, std::vector<double> b, std::vector<double>& x) {
    // a is n by n in row-major order. Both arguments are taken by value, so the caller's matrix
    // and vector survive the elimination.
    const size_t n = b.size();
    for (size_t col = 0; col < n; ++col) {
        size_t pivot = col;
        for (size_t row = col + 1; row < n; ++row) {
            if (std::abs(a[row * n + col]) > std::abs(a[pivot * n + col])) {
                pivot = row;
            }
        }
        // A pivot under 1e-15 after choosing the largest entry means the column has nothing usable
        // left. Refine answers false by raising the damping.
        if (std::abs(a[pivot * n + col]) < 1e-15) {
            return false;
        }
        if (pivot != col) {
            for (size_t k = 0; k < n; ++k) {
                std::swap(a[col * n + k], a[pivot * n + k]);
            }
            std::swap(b[col], b[pivot]);
        }
        for (size_t row = col + 1; row < n; ++row) {
            const double factor = a[row * n + col] / a[col * n + col];
            for (size_t k = col; k < n; ++k) {
                a[row * n + k] -= factor * a[col * n + k];
            }
            b[row] -= factor * b[col];
        }
    }
    x.assign(n, 0.0);
    // Counts row down from n-1 to 0. The post-decrement in the test keeps the unsigned index from
    // wrapping below zero.
    for (size_t row = n; row-- > 0;) {
        double sum = b[row];
        for (size_t k = row + 1; k < n; ++k) {
            sum -= a[row * n + k] * x[k];
        }
        x[row] = sum / a[row * n + row];
    }
    return true;
}

}  // namespace

// wantedDb and ceilingDb are read at every grid index, so they need at least as many entries as
// gridHz. All three spans are copied into vectors the solver owns. mSumDb starts at 0 dB because
// no band exists yet.
BandSolver::BandSolver(std::span<const double> gridHz, std::span<const double> wantedDb,
                       std::span<const double> ceilingDb, const EqFitLimits& limits,
                       double maxBandGainDb)
    : mHz(gridHz.begin(), gridHz.end()),
      mWanted(wantedDb.begin(), wantedDb.end()),
      mCeilingDb(ceilingDb.begin(), ceilingDb.end()),
      mLimits(limits),
      mMaxBandGainDb(maxBandGainDb),
      mSumDb(gridHz.size(), 0.0) {
    for (double f : mHz) {
        // w is the frequency as an angle per sample: f at a quarter of kSampleRate gives w = pi/2,
        // cos w = 0 and cos 2w = -1. BandDb reuses these for every band, so no cosine is taken per
        // band.
        const double w = 2.0 * std::numbers::pi * f / kSampleRate;
        mCos1.push_back(std::cos(w));
        mCos2.push_back(std::cos(2.0 * w));
    }
}

// Designs the band's peaking biquad at kSampleRate and writes its magnitude in dB at each grid
// point into out, which must hold one value per point.
void BandSolver::BandDb(const SolverBand& band, std::span<double> out) const {
    const Biquad s = designPeaking(kSampleRate, band.hz, band.gainDb, band.q);
    // |B|^2 and |A|^2 of a second-order section at e^jw, from cos w and cos 2w.
    const double bc = s.b[0] * s.b[0] + s.b[1] * s.b[1] + s.b[2] * s.b[2];
    // With a0 taken as 1, |b0 + b1 e^-jw + b2 e^-2jw|^2 expands to bc + b1 cos w + b2 cos 2w. The
    // denominator follows the same pattern in ac, a1 and a2.
    const double b1 = 2.0 * (s.b[0] * s.b[1] + s.b[1] * s.b[2]);
    const double b2 = 2.0 * s.b[0] * s.b[2];
    const double ac = 1.0 + s.a[1] * s.a[1] + s.a[2] * s.a[2];
    const double a1 = 2.0 * (s.a[1] + s.a[1] * s.a[2]);
    const double a2 = 2.0 * s.a[2];
    for (size_t i = 0; i < mHz.size(); ++i) {
        const double num = bc + b1 * mCos1[i] + b2 * mCos2[i];
        const double den = ac + a1 * mCos1[i] + a2 * mCos2[i];
        // The values are power ratios, hence 10 log10. Both sides are floored at 1e-30, so a zero
        // or slightly negative rounded value never reaches the logarithm.
        out[i] = 10.0 * std::log10(std::max(num, 1e-30) / std::max(den, 1e-30));
    }
}

void BandSolver::Clamp(SolverBand& band) const {
    band.hz = std::clamp(band.hz, mLimits.minHz, mLimits.maxHz);
    band.q = std::clamp(band.q, mLimits.minQ, mLimits.maxQ);
    // The gain's upper bound comes from mMaxBandGainDb, not from the limits' own maximum.
    band.gainDb = std::clamp(band.gainDb, mLimits.minGainDb, mMaxBandGainDb);
}

// Keeps mSumDb equal to the sum of all cached band curves. The band's old curve is taken out, its
// new one is computed from mBands and added in, so a change costs one band's work. This relies on
// mBandDb[band] still holding what was last added.
void BandSolver::Recompute(int band) {
    std::vector<double>& db = mBandDb[static_cast<size_t>(band)];
    for (size_t i = 0; i < mHz.size(); ++i) {
        mSumDb[i] -= db[i];
    }
    BandDb(mBands[static_cast<size_t>(band)], db);
    for (size_t i = 0; i < mHz.size(); ++i) {
        mSumDb[i] += db[i];
    }
}

void BandSolver::Add(const SolverBand& band) {
    mBands.push_back(band);
    // The band is clamped before its curve is computed. Its fresh row of zeros makes the
    // subtraction in Recompute a no-op, so the sum only gains the new curve.
    Clamp(mBands.back());
    mBandDb.emplace_back(mHz.size(), 0.0);
    Recompute(static_cast<int>(mBands.size()) - 1);
}

// Positive where the bands still fall short of the wanted curve, negative where they overshoot it.
std::vector<double> BandSolver::Residual() const {
    std::vector<double> r(mHz.size());
    for (size_t i = 0; i < mHz.size(); ++i) {
        r[i] = mWanted[i] - mSumDb[i];
    }
    return r;
}

// Takes any summed curve, so a trial sum can be priced. Example: a sum of 3 dB, wanted 2 and
// ceiling 2.5 gives 1 + 10 * 0.25 = 3.5.
double BandSolver::CostWith(const std::vector<double>& sumDb) const {
    double cost = 0.0;
    for (size_t i = 0; i < mHz.size(); ++i) {
        const double miss = sumDb[i] - mWanted[i];
        const double over = std::max(0.0, sumDb[i] - mCeilingDb[i]);
        cost += miss * miss + kCeilingWeight * over * over;
    }
    return cost;
}

// Adds kGainWeight times each squared gain: bands at +6 and -4 dB add 0.05 * (36 + 16) = 2.6.
double BandSolver::Cost() const {
    double cost = CostWith(mSumDb);
    for (const SolverBand& band : mBands) {
        cost += kGainWeight * band.gainDb * band.gainDb;
    }
    return cost;
}

// A negative band lists every band's values; otherwise only that band's. Value 0 is frequency, 1
// is Q and 2 is gain, and a fixedShape band offers only its gain. The list runs in band order.
// Three bands with the middle one fixed give 3 + 1 + 3 = 7 values; with no bands the list is
// empty.
std::vector<BandSolver::Free> BandSolver::FreeValues(int band) const {
    std::vector<Free> free;
    const int first = band < 0 ? 0 : band;
    const int last = band < 0 ? static_cast<int>(mBands.size()) - 1 : band;
    for (int b = first; b <= last; ++b) {
        for (int v = mBands[static_cast<size_t>(b)].fixedShape ? 2 : 0; v < 3; ++v) {
            free.push_back({b, v});
        }
    }
    return free;
}

double BandSolver::ValueOf(const Free& f) const {
    const SolverBand& band = mBands[static_cast<size_t>(f.band)];
    // Frequency and Q are handled as logarithms, so one step scales them by a ratio rather than
    // adding hertz.
    return f.value == 0 ? std::log(band.hz) : f.value == 1 ? std::log(band.q) : band.gainDb;
}

// Undoes ValueOf and then clamps, so the stored value can differ from the one asked for when a
// step crosses a limit.
void BandSolver::SetValue(const Free& f, double value) {
    SolverBand& band = mBands[static_cast<size_t>(f.band)];
    if (f.value == 0) {
        band.hz = std::exp(value);
    } else if (f.value == 1) {
        band.q = std::exp(value);
    } else {
        band.gainDb = value;
    }
    Clamp(band);
}

void BandSolver::Jacobian(const std::vector<Free>& free, std::vector<double>& jtj,
                          std::vector<double>& jtr) const {
    const size_t n = mHz.size();
    const size_t m = free.size();
    // One column per free value: how the misses and the lifts above the
    // ceiling change with it.
    std::vector<double> miss(m * n), over(m * n);
    std::vector<double> moved(n);
    // The square root of kCeilingWeight, so that squaring these rows gives the tenfold weight
    // CostWith uses.
    const double overWeight = std::sqrt(kCeilingWeight);
    for (size_t j = 0; j < m; ++j) {
        const Free& f = free[j];
        // Forward differences on a copy of the band. Frequency and Q are multiplied by exp(step),
        // which is the same as adding step to their logarithm, and the moved curve is compared
        // with the cached one.
        SolverBand band = mBands[static_cast<size_t>(f.band)];
        const double step = kValueSteps[f.value];
        if (f.value == 0) {
            band.hz *= std::exp(step);
        } else if (f.value == 1) {
            band.q *= std::exp(step);
        } else {
            band.gainDb += step;
        }
        BandDb(band, moved);
        const std::vector<double>& now = mBandDb[static_cast<size_t>(f.band)];
        for (size_t i = 0; i < n; ++i) {
            const double d = (moved[i] - now[i]) / step;
            miss[j * n + i] = d;
            // A ceiling row counts only at points now above the ceiling, matching the max(0, ...)
            // in the cost.
            over[j * n + i] = mSumDb[i] > mCeilingDb[i] ? overWeight * d : 0.0;
        }
    }
    // Builds J^T J and J^T r, with r the current misses and weighted lifts. J^T J is symmetric, so
    // each entry is computed once and mirrored.
    jtj.assign(m * m, 0.0);
    jtr.assign(m, 0.0);
    for (size_t j = 0; j < m; ++j) {
        for (size_t i = 0; i < n; ++i) {
            const double missNow = mSumDb[i] - mWanted[i];
            const double overNow = overWeight * std::max(0.0, mSumDb[i] - mCeilingDb[i]);
            jtr[j] += miss[j * n + i] * missNow + over[j * n + i] * overNow;
        }
        for (size_t k = 0; k <= j; ++k) {
            double sum = 0.0;
            for (size_t i = 0; i < n; ++i) {
                sum += miss[j * n + i] * miss[k * n + i] + over[j * n + i] * over[k * n + i];
            }
            jtj[j * m + k] = sum;
            jtj[k * m + j] = sum;
        }
        // The gain term 0.05 g^2 adds 0.05 to the diagonal and 0.05 g to J^T r, the same halved
        // form that the squared rows give.
        if (free[j].value == 2) {
            jtj[j * m + j] += kGainWeight;
            jtr[j] += kGainWeight * mBands[static_cast<size_t>(free[j].band)].gainDb;
        }
    }
}

// Runs at most steps rounds on the values FreeValues lists. Each round solves (J^T J + damping *
// diag) delta = -J^T r and keeps the move only if the full cost drops. It returns early when eight
// attempts in a round all fail. It does nothing for an empty list or for steps of zero or less.
void BandSolver::Refine(int band, int steps) {
    const std::vector<Free> free = FreeValues(band);
    if (free.empty()) {
        return;
    }
    const size_t m = free.size();
    double damping = 1e-3;
    double cost = Cost();
    std::vector<double> jtj, jtr, delta;
    for (int step = 0; step < steps; ++step) {
        Jacobian(free, jtj, jtr);
        bool improved = false;
        // A step that does not lower the cost is taken back and tried again
        // shorter, more like a plain descent.
        for (int attempt = 0; attempt < 8 && !improved; ++attempt) {
            std::vector<double> damped = jtj;
            for (size_t j = 0; j < m; ++j) {
                // Scales the damping by each diagonal entry, floored at 1e-9, so a value that
                // barely moves the curve is still damped.
                damped[j * m + j] += damping * std::max(jtj[j * m + j], 1e-9);
            }
            std::vector<double> minus(jtr.size());
            std::transform(jtr.begin(), jtr.end(), minus.begin(), [](double v) { return -v; });
            if (!solve(damped, minus, delta)) {
                // A singular system is retried with ten times the damping; nothing has changed
                // yet, so nothing is restored.
                damping *= 10.0;
                continue;
            }
            // Snapshot of bands, curves and sum, restored whole if the step raises the cost.
            const std::vector<SolverBand> before = mBands;
            const std::vector<std::vector<double>> beforeDb = mBandDb;
            const std::vector<double> beforeSum = mSumDb;
            for (size_t j = 0; j < m; ++j) {
                SetValue(free[j], ValueOf(free[j]) + delta[j]);
            }
            // FreeValues runs in band order, so this covers every band whose values moved.
            for (int b = free.front().band; b <= free.back().band; ++b) {
                Recompute(b);
            }
            const double tried = Cost();
            if (tried < cost) {
                cost = tried;
                // Success relaxes the damping toward plain Gauss-Newton, down to 1e-7, and failure
                // multiplies it by 4. From 1e-3, two failures and then a success give 1.6e-2 / 3,
                // about 5.3e-3.
                damping = std::max(damping / 3.0, 1e-7);
                improved = true;
            } else {
                mBands = before;
                mBandDb = beforeDb;
                mSumDb = beforeSum;
                damping *= 4.0;
            }
        }
        if (!improved) {
            return;
        }
    }
}

}  // namespace dsp
