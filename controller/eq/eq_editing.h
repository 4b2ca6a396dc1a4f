// The current output's crossover and EQ bands: typed, stepped, dragged on
// the chart or switched on and off; the band types, bypass, reset and the
// PEQ/GEQ mode, each stored, passed to the link followers, shown and sent.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "controller/core/controller_context.h"

namespace controller {

class LinkRules;
class ResponseChart;

class EqEditing {
public:
    EqEditing(ControllerContext& ctx, LinkRules& linkRules, ResponseChart& responseChart);
    EqEditing(const EqEditing&) = delete;
    EqEditing& operator=(const EqEditing&) = delete;

    // "hp_freq" / "lp_freq" committed; keepFocus after Enter.
    void SetCrossoverFreqEdit(bool highPass, bool keepFocus = true);
    void SetHpFreqUp(bool up);
    void SetLpFreqUp(bool up);
    // The item selected in "hp_type" / "lp_type", "hp_slop" / "lp_slop".
    void SetCrossoverType(bool highPass);
    void SetCrossoverSlope(bool highPass);
    void SetChEqEdit(int band);
    void SetEqSlider(int band);
    void SetEqFreqUp(int band, bool up);
    void SetEqQUp(int band, bool up);
    void SetEqGainUp(int band, bool up);
    // "pt_enable_%d" clicked.
    void ToggleEqEnable(int band);
    // The item selected in "comb_eq_type", for the band selected on the chart.
    void SetEqType();
    // A new tune in the view: a band switched back to peaking no longer
    // takes the gain it had before its type changed.
    void ForgetGainsBeforeTypeChange();
    void SetOutputBypass();
    void SetOutputEqReset();
    // "btn_arg_eq": PEQ (frequency, Q and gain) or GEQ (gain only) editing.
    void TogglePeqMode();
    bool IsPeqMode() const;
    // The edit Enter in band's gain edit moves the focus to: the next band's
    // first edit (the frequency, or the gain in GEQ editing, where the
    // frequency edits take no focus), after the last band the first band's.
    std::string EditAfterGain(int band) const;
    // A chart notification: kind 0 band, 1 high-pass, 2 low-pass; released
    // when the drag ended.
    void EqualizerCallback(int index, int kind, bool released);
    void ShowCrossover(int channel);
    void ShowEqBands(int channel);
    void ShowBypassButton(bool bypassed);
    void ShowPeqMode();
    void SendFilters(int channel);
    void SendEqBands(int channel);
    void SendBypass(int channel);
    void ApplyBand(int channel, int band, const model::EqBand& value, bool sendNow);

private:
    ControllerContext& mCtx;
    LinkRules& mLinkRules;
    ResponseChart& mResponseChart;
    void ShowSlopeItems(bool highPass, int type);
    void PlaceBandsOnGraphicGrid();
    void SendEqBand(int channel, int band);
    void SendFilter(int channel, bool highPass);
    // crossover and EQ helpers
    void ApplyCrossoverFreq(bool highPass, int hz);
    void PassCrossover(bool highPass);
    void StoreCrossover(int channel, bool highPass, int hz, int type, int slope);
    bool EditLosesStoredGains(int channel) const;
    model::EqBand ShownBand(int channel, int band) const;
    bool MayEditBypassed(int channel, int band, const model::EqBand& value);
    void ZeroGainsOfBypassed(const std::vector<int>& followers, int keepBand);
    void UpdateAutoBypass(int channel, int band);
    bool DragMaySend(bool released);
    bool ChartChangeMaySend(bool changed, bool released);
    // The drag rate limit of the chart: the time of the last filter or band
    // command sent while dragging.
    int64_t mLastDragSentMs = -1000000;
    // A change dragged on the chart that the rate limit held back.
    bool mChartChangeUnsent = false;
    // The gain of each (output, band) the user switched from peaking to a
    // type without gain, given back when it is switched to peaking again.
    std::map<std::pair<int, int>, float> mGainsBeforeTypeChange;
};

}  // namespace controller
