// The EQ chart as the controller sees it. The chart is given the current
// output's bands and crossover and every output's response curves; it keeps
// its own copy of them, changes that copy while the user drags, tells the
// window by its notifications ("equalizer_eq", "equalizer_hp", ... and their
// "_release" forms) and is read back by the controller after each one.
// Implemented by the chart control of the main window; tests give their own.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/profile.h"

namespace controller {

using CurveRow = std::array<double, model::kCurvePoints>;

// What the chart draws of a measurement over the current output's curve,
// at the measurement's own frequencies (it is drawn only where it has
// data), in dB relative to its level over the range the output plays
// (which lands on the chart's 0 dB line): the measurement as loaded, the
// prediction (the measurement with the output's crossover and EQ as they
// are now) and the target, each only when shown.
struct MeasurementLayers {
    bool measuredShown = false;
    bool predictedShown = false;
    bool targetShown = false;
    std::vector<double> hz;  // rising
    std::vector<double> measured;
    std::vector<double> predicted;
    std::vector<double> target;
    // The measurement's level in dB: the chart's 0 dB line on the measured
    // level scale.
    double levelDb = 0.0;
    // The output the layers are of, as the page names it ("CH3 · Door
    // woofer L"): the legend starts with it.
    std::string output;
    // What the prediction takes the measurement as, a "${...}" text whose
    // value is the file's name: the legend's tooltip.
    std::string assumption;
    std::string fileName;

    bool Any() const { return measuredShown || predictedShown || targetShown; }
};

class EqChart {
public:
    virtual ~EqChart() = default;

    // The current output's bands (at most 31) and the selected band, -1 for
    // none; lays the band points out anew.
    virtual void setCurEqBands(std::span<const model::EqBand> bands, int selected) = 0;
    // The crossover handles; a frequency outside the chart's range hides its
    // handle.
    virtual void setCurEqHpLp(int hpHz, int lpHz) = 0;
    // Every output's response (one row per output, at most 32): frequency
    // grid, magnitude in dB and phase scaled to the dB axis; the current
    // output's curve is drawn on top, the others where showFlags[c] != 0.
    virtual void setEqCurves(std::span<const CurveRow> frequency,
                             std::span<const CurveRow> magnitude, std::span<const CurveRow> phase,
                             int current, std::span<const int32_t> showFlags) = 0;
    // PEQ mode (true): points move in frequency and gain and the selected
    // band shows its Q handles. GEQ mode (false): gain only.
    virtual void setDragAllDirection(bool peq) = 0;
    virtual void setShowPhase(bool show) = 0;
    // The measurement's layers of the current output (none shown: nothing
    // is drawn and the chart's level scale is its own).
    virtual void setMeasurementLayers(const MeasurementLayers& layers) { (void)layers; }

    // What the controller reads after a notification.
    virtual int CurrentControlIndex() const = 0;
    virtual model::EqBand Band(int index) const = 0;
    virtual int HpFreq() const = 0;
    virtual int LpFreq() const = 0;
};

}  // namespace controller
