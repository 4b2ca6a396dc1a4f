// The crossover of the current channel: its high-pass and low-pass
// frequency, filter type and slope, typed, stepped, chosen or dragged on the
// chart, stored, passed to the link partner and the link group, and sent.
#include <algorithm>
#include <optional>

#include "app/log.h"
#include "app/model_record.h"
#include "controller/core/link_rules.h"
#include "controller/eq/eq_editing.h"
#include "controller/eq/response_chart.h"
#include "model/units.h"

namespace controller {
namespace {

using app::Cfg;

constexpr int kHighestHz = model::kMaxFrequencyHz;

constexpr int kDragSendPeriodMs = 500;

// Linkwitz-Riley sections come only in even orders: slopes 12, 24, 36 and
// 48 dB/oct, the even slope indexes.
constexpr int kLinkwitzRiley = 2;

model::FilterSection& Section(model::Profile& profile, int channel, bool highPass) {
    model::Crossover& x = profile.channels[channel].crossover;
    return highPass ? x.hp : x.lp;
}

const char* EditOf(bool highPass) {
    return highPass ? "hp_freq" : "lp_freq";
}

// The frequency stays inside the chart's range and on its own side of the
// other filter: a high-pass never above the low-pass, and the reverse.
int LimitCrossoverFreq(const model::Crossover& x, bool highPass, int hz) {
    hz = std::clamp(hz, Cfg().mEQ_FREQ_MIN, kHighestHz);
    return highPass ? std::min(hz, x.lp.fs) : std::max(hz, x.hp.fs);
}

void StepCrossover(EqEditing& manager, model::Profile& profile, bool highPass, bool up,
                   void (EqEditing::*apply)(bool, int)) {
    const int c = profile.currOutChannel;
    const int hz = Section(profile, c, highPass).fs;
    if ((up && hz >= kHighestHz) || (!up && hz <= Cfg().mEQ_FREQ_MIN)) {
        return;
    }
    (manager.*apply)(highPass, model::stepFrequency(hz, up));
}

}  // namespace

EqEditing::EqEditing(ControllerContext& ctx, LinkRules& linkRules, ResponseChart& responseChart)
    : mCtx(ctx), mLinkRules(linkRules), mResponseChart(responseChart) {}
void EqEditing::StoreCrossover(int channel, bool highPass, int hz, int type, int slope) {
    if (highPass) {
        mCtx.profile.setHpFreq(channel, hz);
        mCtx.profile.setHpType(channel, type);
        mCtx.profile.setHpSlope(channel, slope);
    } else {
        mCtx.profile.setLpFreq(channel, hz);
        mCtx.profile.setLpType(channel, type);
        mCtx.profile.setLpSlope(channel, slope);
    }
}
// The current channel's section as it now is goes to its link partner and
// to every member of its link group; all of them are sent.
void EqEditing::PassCrossover(bool highPass) {
    const int c = mCtx.profile.currOutChannel;
    const std::vector<int> followers = mLinkRules.CrossoverFollowers(c);
    for (int follower : followers) {
        Section(mCtx.profile, follower, highPass) = Section(mCtx.profile, c, highPass);
    }
    mCtx.controls(EditOf(highPass))
        .SetText(model::formatFrequencyText(Section(mCtx.profile, c, highPass).fs));
    mResponseChart.UpdateEqualizer(-1);
    SendFilter(c, highPass);
    for (int follower : followers) {
        SendFilter(follower, highPass);
    }
}
void EqEditing::ApplyCrossoverFreq(bool highPass, int hz) {
    const int c = mCtx.profile.currOutChannel;
    const model::FilterSection now = Section(mCtx.profile, c, highPass);
    const int limited = LimitCrossoverFreq(mCtx.profile.channels[c].crossover, highPass, hz);
    if (limited == now.fs) {
        // Unchanged (Enter, then the focus loss, or a step against the other
        // filter): the amplifier already plays it.
        mCtx.controls(EditOf(highPass)).SetText(model::formatFrequencyText(now.fs));
        return;
    }
    StoreCrossover(c, highPass, limited, now.type, now.slope);
    PassCrossover(highPass);
}
void EqEditing::SetCrossoverFreqEdit(bool highPass, bool keepFocus) {
    const int c = mCtx.profile.currOutChannel;
    if (!mCtx.IsOutput(c)) {
        return;
    }
    Ctl& edit = mCtx.controls(EditOf(highPass));
    const std::optional<int> typed = model::parseFrequencyText(edit.Text());
    if (!typed) {
        // Not a frequency: the stored one stays and is shown again.
        edit.SetText(model::formatFrequencyText(Section(mCtx.profile, c, highPass).fs));
    } else {
        app::Log(highPass ? "set hp freq to %d \n" : "set lp freq to %d \n", *typed);
        ApplyCrossoverFreq(highPass, *typed);
    }
    if (keepFocus) {
        edit.SetFocus();
        edit.SelectAllText();
    }
}
void EqEditing::SetHpFreqUp(bool up) {
    app::Log("SetHpFreqUp up(%d)\n", up ? 1 : 0);
    if (mCtx.IsOutput(mCtx.profile.currOutChannel)) {
        StepCrossover(*this, mCtx.profile, true, up, &EqEditing::ApplyCrossoverFreq);
        mCtx.controls("hp_freq").SetFocus();
    }
}
void EqEditing::SetLpFreqUp(bool up) {
    app::Log("SetLpFreqUp up(%d)\n", up ? 1 : 0);
    if (mCtx.IsOutput(mCtx.profile.currOutChannel)) {
        StepCrossover(*this, mCtx.profile, false, up, &EqEditing::ApplyCrossoverFreq);
        mCtx.controls("lp_freq").SetFocus();
    }
}
// Linkwitz-Riley offers only the even slopes: the combo hides the others and
// an odd slope moves up to the next even one.
void EqEditing::ShowSlopeItems(bool highPass, int type) {
    Ctl& slope = mCtx.controls(highPass ? "hp_slop" : "lp_slop");
    for (int index : {1, 3, 5, 7}) {
        slope.SetItemVisible(index, type != kLinkwitzRiley);
    }
}
void EqEditing::SetCrossoverType(bool highPass) {
    const int c = mCtx.profile.currOutChannel;
    if (!mCtx.IsOutput(c)) {
        return;
    }
    Ctl& combo = mCtx.controls(highPass ? "hp_type" : "lp_type");
    const int index = combo.SelectedIndex();
    app::Log(highPass ? "set hp type to %s index %d\n" : "set lp type to %s index %d\n",
             combo.ItemText(index).c_str(), index);
    const model::FilterSection& now = Section(mCtx.profile, c, highPass);
    const int type = index + 1;  // items 0..2 are the types 1..3
    if (index < 0 || type == now.type) {
        return;
    }
    int slope = now.slope;
    if (type == kLinkwitzRiley && slope % 2 == 1) {
        slope += 1;
    }
    StoreCrossover(c, highPass, now.fs, type, slope);
    ShowSlopeItems(highPass, type);
    mCtx.controls(highPass ? "hp_slop" : "lp_slop").SelectItem(slope, false);
    PassCrossover(highPass);
}
void EqEditing::SetCrossoverSlope(bool highPass) {
    const int c = mCtx.profile.currOutChannel;
    if (!mCtx.IsOutput(c)) {
        return;
    }
    Ctl& combo = mCtx.controls(highPass ? "hp_slop" : "lp_slop");
    const int index = combo.SelectedIndex();
    app::Log(highPass ? "set hp slop to %s index %d\n" : "set lp slop to %s index %d\n",
             combo.ItemText(index).c_str(), index);
    const model::FilterSection& now = Section(mCtx.profile, c, highPass);
    if (index < 0 || index == now.slope) {
        return;
    }
    StoreCrossover(c, highPass, now.fs, now.type, index);
    PassCrossover(highPass);
}
// While the chart is dragged, commands reach the device at most every
// 500 ms; the release always sends.
bool EqEditing::DragMaySend(bool released) {
    const int64_t now = mCtx.nowMs();
    if (!released && now - mLastDragSentMs <= kDragSendPeriodMs) {
        return false;
    }
    mLastDragSentMs = now;
    return true;
}
void EqEditing::ShowCrossover(int channel) {
    const model::Crossover& x = mCtx.profile.channels[channel].crossover;
    app::Log("on SetFreqDivider getHPType %d\n", x.hp.type);
    app::Log("on SetFreqDivider getLPType %d\n", x.lp.type);
    mCtx.controls("hp_freq").SetText(model::formatFrequencyText(x.hp.fs));
    mCtx.controls("lp_freq").SetText(model::formatFrequencyText(x.lp.fs));
    ShowSlopeItems(true, x.hp.type);
    ShowSlopeItems(false, x.lp.type);
    mCtx.controls("hp_slop").SelectItem(x.hp.slope, false);
    mCtx.controls("lp_slop").SelectItem(x.lp.slope, false);
    mCtx.controls("hp_type").SelectItem(x.hp.type - 1, false);
    mCtx.controls("lp_type").SelectItem(x.lp.type - 1, false);
}

}  // namespace controller
