// The least-squares search behind the EQ fit: peaking bands whose summed
// magnitude (in dB) comes closest to a wanted correction over a grid, each
// band's frequency, Q and gain kept inside limits. It moves all free values
// together (Levenberg-Marquardt with the limits as walls) and keeps each
// band's response on the grid, so a change to one band costs one band's
// evaluation, not all of them.
#pragma once

#include <span>
#include <vector>

#include "dsp_math/eq_fit.h"

namespace dsp {

struct SolverBand {
    double hz = 1000.0;
    double q = 1.0;
    double gainDb = 0.0;
    bool fixedShape = false;  // GEQ: only the gain moves
};

class BandSolver {
public:
    // wantedDb is the correction sought at each grid point and ceilingDb
    // the most the sum of bands may lift there. The limits' frequencies are
    // where a band's centre may lie.
    BandSolver(std::span<const double> gridHz, std::span<const double> wantedDb,
               std::span<const double> ceilingDb, const EqFitLimits& limits, double maxBandGainDb);

    void Add(const SolverBand& band);
    // Moves the chosen bands' values (all bands for a negative index) for at
    // most the given number of steps.
    void Refine(int band, int steps);

    const std::vector<SolverBand>& Bands() const { return mBands; }
    // The wanted correction less the bands' sum, per grid point.
    std::vector<double> Residual() const;
    double Cost() const;

    // The magnitude in dB of one peaking band at the solver's grid, as the
    // amplifier plays it.
    void BandDb(const SolverBand& band, std::span<double> out) const;

private:
    struct Free {
        int band;
        int value;  // 0 frequency (log), 1 Q (log), 2 gain
    };
    std::vector<Free> FreeValues(int band) const;
    double ValueOf(const Free& f) const;
    void SetValue(const Free& f, double value);
    void Clamp(SolverBand& band) const;
    double CostWith(const std::vector<double>& sumDb) const;
    void Jacobian(const std::vector<Free>& free, std::vector<double>& jtj,
                  std::vector<double>& jtr) const;
    void Recompute(int band);

    std::vector<double> mHz;
    std::vector<double> mCos1;
    std::vector<double> mCos2;
    std::vector<double> mWanted;
    std::vector<double> mCeilingDb;
    EqFitLimits mLimits;
    double mMaxBandGainDb;
    std::vector<SolverBand> mBands;
    std::vector<std::vector<double>> mBandDb;  // per band, per grid point
    std::vector<double> mSumDb;
};

}  // namespace dsp
