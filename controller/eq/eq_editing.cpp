// The EQ bands of the current channel: typed into the band edits, stepped,
// moved with the band sliders, switched on and off, given a type, bypassed,
// reset and dragged on the chart; stored, passed to the link group (inside
// one link stage) and the link partner, and sent.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/log.h"
#include "app/model_record.h"
#include "controller/core/link_rules.h"
#include "controller/eq/eq_editing.h"
#include "controller/eq/response_chart.h"
#include "model/device_steps.h"
#include "model/output_type.h"
#include "model/units.h"

namespace controller {
namespace {

// Band type colours of the band columns; a column beyond the channel's
// bands is grey.
uint32_t BandTypeColor(int type) {
    static const uint32_t kColors[] = {0x00666666, 0xFF0088FF, 0xFF00AEAE, 0xFF0000E3,
                                       0xFFFF0000, 0xFFFF8040, 0xFF8600FF, 0xFF666666};
    return type >= 0 && type < 8 ? kColors[type] : 0x00666666;
}

using Ctl = toolkit::ControlHandle;

using app::Cfg;

constexpr float kQLowest = 0.5f;

constexpr float kQHighest = 9.0f;

constexpr int kHighestHz = model::kMaxFrequencyHz;

bool Near(float a, float b, float tolerance) {
    return std::fabs(a - b) <= tolerance;
}

// A band is unchanged when frequency, Q (within 0.025) and gain (within
// 0.01 dB) are, and it is on.
bool SameBand(const model::EqBand& a, const model::EqBand& b) {
    return a.freq == b.freq && Near(a.eqFactor, b.eqFactor, 0.025f) &&
           Near(a.eqGain, b.eqGain, 0.01f) && a.enable == b.enable && a.type == b.type;
}

// The band as its three edits give it; a text that is not a number keeps
// the stored value.
static model::EqBand BandFromEdits(ControlLookup& controls, const model::EqBand& stored, int band,
                                   std::optional<float> gainFromSlider) {
    model::EqBand value = stored;
    Ctl& freqEdit = controls.Indexed("eq_freq_%d", band);
    const std::optional<int> hz = model::parseFrequencyText(freqEdit.Text());
    if (hz && *hz >= Cfg().mEQ_FREQ_MIN && *hz <= kHighestHz) {
        value.freq = *hz;
    }
    freqEdit.SetText(std::to_string(value.freq));
    Ctl& qEdit = controls.Indexed("eq_q_%d", band);
    if (const std::optional<double> q = model::leadingNumber(qEdit.Text())) {
        value.eqFactor = model::deviceQ(*q);  // 1.25 becomes the 1.3 the amplifier keeps
    }
    qEdit.SetText(model::formatQText(value.eqFactor));
    Ctl& gainEdit = controls.Indexed("eq_gain_%d", band);
    Ctl& slider = controls.Indexed("eq_slider_%d", band);
    std::optional<double> typedGain;
    if (gainFromSlider) {
        typedGain = *gainFromSlider;
    } else {
        typedGain = model::leadingNumber(gainEdit.Text());
    }
    const double typed = typedGain.value_or(static_cast<double>(slider.Value()) / 10.0);
    int tenths = static_cast<int>(std::lround(typed * 10.0));
    if (slider.Maximum() > slider.Minimum()) {
        tenths = std::clamp(tenths, slider.Minimum(), slider.Maximum());
    }
    slider.SetValue(tenths);
    value.eqGain = static_cast<float>(tenths) / 10.0f;
    if (!typedGain || std::fabs(value.eqGain - typed) > 0.001 || gainFromSlider) {
        gainEdit.SetText(model::formatBandGainText(value.eqGain));
    }
    value.enable = true;
    return value;
}

// Queued: the user's changes never wait for the device.
constexpr bool kQueued = false;

constexpr uint8_t kLowPass = 1;

constexpr uint8_t kHighPass = 2;

}  // namespace

void EqEditing::SetChEqEdit(int band) {
    app::Log("SetChEqEdit band=%d\n", band);
    const int c = mCtx.profile.currOutChannel;
    const model::EqBand* bands = mCtx.profile.eqArray(c);
    if (bands == nullptr || band < 0 || band >= model::kBandsPerChannel) {
        return;
    }
    const bool inUse = band < mCtx.profile.bandCount(c);
    const model::EqBand value =
        BandFromEdits(mCtx.controls, inUse ? bands[band] : model::EqBand{}, band, std::nullopt);
    app::Log("freqValue(%d) ,qValue(%f) ,gainValue(%.1f)\n", value.freq,
             static_cast<double>(value.eqFactor), static_cast<double>(value.eqGain));
    if (!inUse || !MayEditBypassed(c, band, value)) {
        return;
    }
    ApplyBand(c, band, value, true);
    // Shown as the amplifier holds it: "-4" typed reads "-4.0" like every band.
    Ctl& gain = mCtx.controls.Indexed("eq_gain_%d", band);
    const std::string shown = model::formatBandGainText(bands[band].eqGain);
    if (!mCtx.profile.channels[c].bypass && gain.Text() != shown) {
        gain.SetText(shown);
    }
}
void EqEditing::SetEqSlider(int band) {
    const int c = mCtx.profile.currOutChannel;
    const model::EqBand* bands = mCtx.profile.eqArray(c);
    if (bands == nullptr || band < 0 || band >= mCtx.profile.bandCount(c)) {
        return;
    }
    const float gain =
        static_cast<float>(mCtx.controls.Indexed("eq_slider_%d", band).Value()) / 10.0f;
    const model::EqBand value = BandFromEdits(mCtx.controls, bands[band], band, gain);
    if (MayEditBypassed(c, band, value)) {
        ApplyBand(c, band, value, true);
    }
}
void EqEditing::SetEqFreqUp(int band, bool up) {
    app::Log("SetEqFreqUp index(%d) up(%d)\n", band, up ? 1 : 0);
    const int c = mCtx.profile.currOutChannel;
    const model::EqBand* bands = mCtx.profile.eqArray(c);
    if (bands == nullptr || band < 0 || band >= mCtx.profile.bandCount(c) || !IsPeqMode()) {
        return;
    }
    const int hz = bands[band].freq;
    if ((up && hz >= kHighestHz) || (!up && hz <= Cfg().mEQ_FREQ_MIN)) {
        return;
    }
    Ctl& edit = mCtx.controls.Indexed("eq_freq_%d", band);
    edit.SetText(std::to_string(model::stepFrequency(hz, up)));
    SetChEqEdit(band);
    edit.SetFocus();
}
void EqEditing::SetEqQUp(int band, bool up) {
    app::Log("SetEqQUp index(%d) up(%d)\n", band, up ? 1 : 0);
    const int c = mCtx.profile.currOutChannel;
    const model::EqBand* bands = mCtx.profile.eqArray(c);
    if (bands == nullptr || band < 0 || band >= mCtx.profile.bandCount(c) || !IsPeqMode()) {
        return;
    }
    const float q = bands[band].eqFactor;
    if ((up && Near(q, kQHighest, 0.025f)) || (!up && Near(q, kQLowest, 0.025f))) {
        return;
    }
    Ctl& edit = mCtx.controls.Indexed("eq_q_%d", band);
    edit.SetText(model::formatQText(model::stepQ(q, up)));
    SetChEqEdit(band);
    edit.SetFocus();
}
void EqEditing::SetEqGainUp(int band, bool up) {
    app::Log("SetEqGainUp index(%d) up(%d)\n", band, up ? 1 : 0);
    const int c = mCtx.profile.currOutChannel;
    const model::EqBand* bands = mCtx.profile.eqArray(c);
    if (bands == nullptr || band < 0 || band >= mCtx.profile.bandCount(c) ||
        bands[band].type != 0) {
        return;
    }
    Ctl& slider = mCtx.controls.Indexed("eq_slider_%d", band);
    const int tenths =
        std::clamp(slider.Value() + (up ? 1 : -1), slider.Minimum(), slider.Maximum());
    if (tenths == slider.Value()) {
        return;
    }
    Ctl& edit = mCtx.controls.Indexed("eq_gain_%d", band);
    edit.SetText(model::formatBandGainText(static_cast<float>(tenths) / 10.0f));
    SetChEqEdit(band);
    edit.SetFocus();
}
// The band's new value for the channel, its link group (same stage) and its
// link partner, with the bypass rules; sendNow sends every changed band. A
// bypass is sent only where the amplifier's ends up other than it was.
void EqEditing::ApplyBand(int channel, int band, const model::EqBand& value, bool sendNow) {
    model::EqBand* bands = mCtx.profile.eqArray(channel);
    const std::vector<int> followers = mLinkRules.EqFollowers(channel);
    std::vector<bool> bypassedBefore;
    for (int c : followers) {
        bypassedBefore.push_back(mCtx.profile.channels[c].bypass);
    }
    const bool wasBypassed = mCtx.profile.channels[channel].bypass;
    if (wasBypassed) {
        // The view showed this channel flat: editing starts from there.
        ZeroGainsOfBypassed(followers, band);
    }
    const bool changed = !SameBand(bands[band], value);
    if (!changed && !wasBypassed) {
        return;
    }
    if (changed) {
        bands[band] = value;
        mCtx.controls.Indexed("pt_enable_%d", band).SetSelected(value.eqGain != 0.0f, false);
        for (int follower : followers) {
            if (follower == channel || band >= mCtx.profile.bandCount(follower)) {
                continue;
            }
            mCtx.profile.eqArray(follower)[band] = value;
            if (sendNow) {
                SendEqBand(follower, band);
            }
        }
    }
    UpdateAutoBypass(channel, band);
    for (size_t i = 0; i < followers.size(); ++i) {
        if (mCtx.profile.channels[followers[i]].bypass != bypassedBefore[i]) {
            SendBypass(followers[i]);
        }
    }
    if (wasBypassed) {
        ShowEqBands(channel);  // the other bands' true 0 dB, and this band as stored
    }
    mResponseChart.UpdateEqualizer(band);
    if (changed && sendNow) {
        SendEqBand(channel, band);
    }
}
// Whether editing a band of the bypassed channel would take stored gains
// away: the channel's or a bypassed follower's, which the view shows as 0.
bool EqEditing::EditLosesStoredGains(int channel) const {
    if (!mCtx.profile.channels[channel].bypass) {
        return false;
    }
    for (int c : mLinkRules.EqFollowers(channel)) {
        const model::EqBand* bands = mCtx.profile.eqArray(c);
        for (int b = 0; mCtx.profile.channels[c].bypass && b < mCtx.profile.bandCount(c); ++b) {
            if (bands[b].eqGain != 0.0f) {
                return true;
            }
        }
    }
    return false;
}
// The band as the view shows it: flat when disabled or when the channel is
// bypassed.
model::EqBand EqEditing::ShownBand(int channel, int band) const {
    model::EqBand shown = mCtx.profile.eqArray(channel)[band];
    if (!shown.enable || mCtx.profile.channels[channel].bypass) {
        shown.eqGain = 0.0f;
    }
    shown.enable = true;
    return shown;
}
// Whether an edit of a band may go on. On a bypassed channel an edit that
// changes nothing shown (an edit left, a click) does nothing, and "Restore
// EQ" brings the gains back only while they are stored: the user agrees
// before an edit takes them. Declined, the view goes back to the flat bands
// the amplifier plays.
bool EqEditing::MayEditBypassed(int channel, int band, const model::EqBand& value) {
    if (!mCtx.profile.channels[channel].bypass) {
        return true;
    }
    if (SameBand(ShownBand(channel, band), value)) {
        return false;
    }
    if (!EditLosesStoredGains(channel) || mCtx.AskToConfirm("${eq_edit_bypassed_tips}")) {
        return true;
    }
    app::Log("edit of bypassed output %d declined\n", channel);
    ShowEqBands(channel);
    mResponseChart.UpdateEqualizer(band);
    return false;
}
// A bypassed channel shows every band flat; the first edit makes that true:
// every band with a gain goes to 0 (and on), on the channel and its bypassed
// followers, whose bypass ends (sent by the caller once the band decides).
void EqEditing::ZeroGainsOfBypassed(const std::vector<int>& followers, int keepBand) {
    for (int c : followers) {
        if (!mCtx.profile.channels[c].bypass) {
            continue;
        }
        model::EqBand* bands = mCtx.profile.eqArray(c);
        for (int b = 0; b < mCtx.profile.bandCount(c); ++b) {
            if (b != keepBand && (bands[b].eqGain != 0.0f || !bands[b].enable)) {
                bands[b].eqGain = 0.0f;
                bands[b].enable = true;
                SendEqBand(c, b);
            }
        }
        mCtx.profile.channels[c].bypass = false;
    }
}
// The channel counts as flat when no band has a gain left; its EQ is then
// bypassed, and un-bypassed when a gain comes back.
void EqEditing::UpdateAutoBypass(int channel, int band) {
    const model::EqBand* bands = mCtx.profile.eqArray(channel);
    float total = 0.0f;
    for (int b = 0; b < mCtx.profile.bandCount(channel); ++b) {
        total += bands[b].enable ? std::fabs(bands[b].eqGain) : 0.0f;
    }
    // Gains shown as 0.0 count as none; a 0.5 dB band is a real setting.
    const bool flat = std::fabs(bands[band].eqGain) < 0.05f && total < 0.05f;
    ShowBypassButton(flat);
    if (flat != mCtx.profile.channels[channel].bypass) {
        for (int c : mLinkRules.EqFollowers(channel)) {
            mCtx.profile.channels[c].bypass = flat;
        }
    }
}
void EqEditing::ToggleEqEnable(int band) {
    app::Log("OnEqEnable mEqIndex %d\n", band);
    const int c = mCtx.profile.currOutChannel;
    model::EqBand* bands = mCtx.profile.eqArray(c);
    if (bands == nullptr || band < 0 || band >= mCtx.profile.bandCount(c)) {
        return;
    }
    Ctl& slider = mCtx.controls.Indexed("eq_slider_%d", band);
    Ctl& gainEdit = mCtx.controls.Indexed("eq_gain_%d", band);
    model::EqBand& b = bands[band];
    const int storedTenths = static_cast<int>(std::lround(b.eqGain * 10.0f));
    bool changed = false;
    if (b.enable && slider.Value() != 0) {
        b.enable = false;  // the stored gain is kept for switching it on again
        slider.SetValue(0);
        gainEdit.SetText(model::formatBandGainText(0.0f));
        changed = true;
    } else if (!b.enable && storedTenths != slider.Value()) {
        b.enable = true;
        slider.SetValue(storedTenths);
        gainEdit.SetText(model::formatBandGainText(b.eqGain));
        changed = true;
    }
    if (changed) {
        SendEqBand(c, band);
        for (int follower : mLinkRules.EqFollowers(c)) {
            if (follower != c && band < mCtx.profile.bandCount(follower)) {
                mCtx.profile.eqArray(follower)[band].enable = b.enable;
                SendEqBand(follower, band);
            }
        }
    }
    mResponseChart.UpdateEqualizer(-1);
    mCtx.controls.Indexed("pt_enable_%d", band).SetSelected(slider.Value() != 0, false);
    bool anyOn = false;
    for (int i = 0; i < mCtx.profile.bandCount(c); ++i) {
        anyOn = anyOn || mCtx.controls.Indexed("pt_enable_%d", i).Selected();
    }
    ShowBypassButton(!anyOn);
}
void EqEditing::SetEqType() {
    app::Log("on eq comb_eq_type valuechanged\n");
    Ctl& combo = mCtx.controls("comb_eq_type");
    const int index = combo.SelectedIndex();
    app::Log("eq type %s\n", combo.ItemText(index).c_str());
    EqChart* chart = mCtx.ui != nullptr ? mCtx.ui->Chart() : nullptr;
    const int band = chart != nullptr ? chart->CurrentControlIndex() : -1;
    const int c = mCtx.profile.currOutChannel;
    model::EqBand* bands = mCtx.profile.eqArray(c);
    if (bands == nullptr || band < 0 || band >= mCtx.profile.bandCount(c) || index < 0) {
        return;
    }
    const int type = std::clamp(std::atoi(combo.ItemUserData(index).c_str()), 0, 7);
    app::Log("SetEqType band=%d\n", band);
    for (int follower : mLinkRules.EqFollowers(c)) {
        if (band >= mCtx.profile.bandCount(follower)) {
            continue;
        }
        model::EqBand& b = mCtx.profile.eqArray(follower)[band];
        const auto key = std::make_pair(follower, band);
        if (b.type == 0 && type != 0) {
            mGainsBeforeTypeChange[key] = b.eqGain;  // only the peaking band has a gain
            b.eqGain = 0.0f;
        } else if (b.type != 0 && type == 0) {
            auto kept = mGainsBeforeTypeChange.find(key);
            if (kept != mGainsBeforeTypeChange.end()) {
                b.eqGain = kept->second;  // back to peaking: the gain it had
                mGainsBeforeTypeChange.erase(kept);
            }
        }
        b.type = static_cast<uint8_t>(type);
    }
    ShowEqBands(c);
    mResponseChart.UpdateEqualizer(band);
    for (int follower : mLinkRules.EqFollowers(c)) {
        SendEqBand(follower, band);
    }
}
void EqEditing::ForgetGainsBeforeTypeChange() {
    mGainsBeforeTypeChange.clear();
}
void EqEditing::SetOutputBypass() {
    app::Log("on %s\n", "EqualizerManager::SetOutputBypass");
    const int c = mCtx.profile.currOutChannel;
    const model::EqBand* bands = mCtx.profile.eqArray(c);
    if (bands == nullptr) {
        return;
    }
    bool slidersMoved = false;
    bool gainsStored = false;
    for (int b = 0; b < mCtx.profile.bandCount(c); ++b) {
        slidersMoved = slidersMoved || mCtx.controls.Indexed("eq_slider_%d", b).Value() != 0;
        gainsStored = gainsStored || bands[b].eqGain != 0.0f;
    }
    bool bypass = false;
    if (slidersMoved) {
        if (!mCtx.AskToConfirm("${bypass_all_eq_tips}")) {
            return;
        }
        bypass = true;
    } else if (gainsStored && !mCtx.AskToConfirm("${restore_all_eq_tips}")) {
        return;
    }
    ShowBypassButton(bypass);
    mCtx.profile.channels[c].bypass = bypass;
    SendBypass(c);
    for (int follower : mLinkRules.EqFollowers(c)) {
        if (follower != c) {
            mCtx.profile.channels[follower].bypass = bypass;
            SendBypass(follower);
        }
    }
    ShowEqBands(c);
    mResponseChart.UpdateEqualizer(-1);
}
void EqEditing::SetOutputEqReset() {
    app::Log("on %s\n", "EqualizerManager::SetOutputEqReset");
    const int c = mCtx.profile.currOutChannel;
    if (mCtx.profile.eqArray(c) == nullptr || !mCtx.AskToConfirm("${reset_all_eq_tips}")) {
        return;
    }
    const int partner = mLinkRules.LinkPartner(c);
    std::vector<uint8_t> reset = {static_cast<uint8_t>(c)};
    for (int follower : mLinkRules.EqFollowers(c)) {
        model::Profile::fillDefaultBands(mCtx.profile.eqArray(follower),
                                         mCtx.profile.bandCount(follower));
        mCtx.profile.channels[follower].bypass = false;
        if (follower != c && follower != partner) {
            SendEqBands(follower);  // group members are reset band by band
        }
    }
    if (partner >= 0) {
        reset.push_back(static_cast<uint8_t>(partner));
    }
    ShowEqBands(c);
    ShowBypassButton(false);
    mResponseChart.UpdateEqualizer(-1);
    mCtx.link.PEQ_Reset_Ctrl(static_cast<uint8_t>(mCtx.profile.scene), reset, false);
}
std::string EqEditing::EditAfterGain(int band) const {
    const int bands = mCtx.profile.bandCount(mCtx.profile.currOutChannel);
    const int next = band + 1 < bands ? band + 1 : 0;
    return (IsPeqMode() ? "eq_freq_" : "eq_gain_") + std::to_string(next);
}
bool EqEditing::IsPeqMode() const {
    return mCtx.profile.peqMode;
}
void EqEditing::TogglePeqMode() {
    const bool peq = mCtx.profile.peqMode;
    if (!mCtx.AskToConfirm(peq ? "${geq_mode_tips}" : "${peq_mode_tips}")) {
        ShowPeqMode();  // the button shows the mode that stays
        return;
    }
    mCtx.profile.peqMode = !peq;
    if (peq) {
        PlaceBandsOnGraphicGrid();
    }
    ShowPeqMode();
    ShowEqBands(mCtx.profile.currOutChannel);
}
// A graphic EQ has its bands at fixed places: the question told the user
// that every output's band frequencies and Q go back to the default grid
// (the gains stay), and the boxes to change them are locked from now on.
void EqEditing::PlaceBandsOnGraphicGrid() {
    for (int c = 0; c < model::kOutputSlots; ++c) {
        model::EqBand* bands = mCtx.profile.eqArray(c);
        const int count = mCtx.profile.bandCount(c);
        if (!mCtx.IsOutput(c) || bands == nullptr || count <= 0) {
            continue;
        }
        std::vector<model::EqBand> grid(static_cast<size_t>(count));
        model::Profile::fillDefaultBands(grid.data(), count);
        bool moved = false;
        for (int b = 0; b < count; ++b) {
            const model::EqBand& place = grid[static_cast<size_t>(b)];
            if (bands[b].freq == place.freq && bands[b].eqFactor == place.eqFactor) {
                continue;
            }
            bands[b].freq = place.freq;
            bands[b].eqFactor = place.eqFactor;
            SendEqBand(c, b);
            moved = true;
        }
        if (moved) {
            mResponseChart.ComputeCurve(c);
        }
    }
    mResponseChart.UpdateEqualizer(-1);
}
void EqEditing::ShowPeqMode() {
    Ctl& button = mCtx.controls("btn_arg_eq");
    button.SetSelected(mCtx.profile.peqMode, false);
    button.SetText(mCtx.profile.peqMode ? "${peq_mode}" : "${geq_mode}");
    if (EqChart* chart = mCtx.ui != nullptr ? mCtx.ui->Chart() : nullptr) {
        chart->setDragAllDirection(mCtx.profile.peqMode);
    }
}
void EqEditing::ShowBypassButton(bool bypassed) {
    mCtx.controls("btn_bypass").SetText(bypassed ? "${restore_eq}" : "${bypass_eq}");
}
// A change on the chart is sent at once or, within 500 ms of the last one
// sent, held back for a later move or the release. Hovering onto a band, or a
// click on a handle without moving it, changes nothing: nothing is sent, and
// the drag's 500 ms window is left alone.
bool EqEditing::ChartChangeMaySend(bool changed, bool released) {
    mChartChangeUnsent = mChartChangeUnsent || changed;
    if (!mChartChangeUnsent || !DragMaySend(released)) {
        return false;
    }
    mChartChangeUnsent = false;
    return true;
}
void EqEditing::EqualizerCallback(int index, int kind, bool released) {
    app::Log("%s cmd %d index %d\n", "EqualizerCallback", kind, index);
    EqChart* chart = mCtx.ui != nullptr ? mCtx.ui->Chart() : nullptr;
    const int c = mCtx.profile.currOutChannel;
    if (chart == nullptr || !mCtx.IsOutput(c)) {
        return;
    }
    if (kind == 1 || kind == 2) {
        const bool highPass = kind == 1;
        const int hz = highPass ? chart->HpFreq() : chart->LpFreq();
        app::Log("EqualizerCallback mLpFreq(%d)\n", hz);
        if (hz < 0) {
            return;
        }
        const model::FilterSection now = highPass ? mCtx.profile.channels[c].crossover.hp
                                                  : mCtx.profile.channels[c].crossover.lp;
        StoreCrossover(c, highPass, hz, now.type, now.slope);
        const model::FilterSection& after = highPass ? mCtx.profile.channels[c].crossover.hp
                                                     : mCtx.profile.channels[c].crossover.lp;
        if (ChartChangeMaySend(after.fs != now.fs, released)) {
            PassCrossover(highPass);
        } else {
            mCtx.controls(highPass ? "hp_freq" : "lp_freq")
                .SetText(model::formatFrequencyText(
                    highPass ? mCtx.profile.channels[c].crossover.hp.fs
                             : mCtx.profile.channels[c].crossover.lp.fs));
            mResponseChart.UpdateEqualizer(-1);
        }
        return;
    }
    model::EqBand* bands = mCtx.profile.eqArray(c);
    if (bands == nullptr || index < 0 || index >= mCtx.profile.bandCount(c)) {
        return;
    }
    // The chart's pixels give any gain and Q; they are kept to the steps the
    // amplifier stores (0.1 dB, a tenth of Q), so that screen, profile and
    // amplifier hold one value.
    model::EqBand value = chart->Band(index);
    value.freq = std::clamp(value.freq, Cfg().mEQ_FREQ_MIN, kHighestHz);
    value.eqFactor = model::deviceQ(value.eqFactor);
    value.eqGain = std::clamp(std::round(value.eqGain * 10.0f) / 10.0f, -18.0f, 12.0f);
    value.enable = true;
    // Hovering onto a band shown flat must neither switch it on nor lose its
    // gain: only a point the user moved away from what is shown is a change.
    const bool changed = !SameBand(ShownBand(c, index), value);
    // A drag that would take stored gains is held on the chart alone: the
    // user is asked once it ended, and only then is anything stored or sent.
    if (changed && EditLosesStoredGains(c) && (!released || !MayEditBypassed(c, index, value))) {
        return;
    }
    const bool send = ChartChangeMaySend(changed, released);
    if (changed) {
        ApplyBand(c, index, value, false);
        ShowEqBands(c);
    } else {
        mResponseChart.UpdateEqualizer(index);  // the chart shows the selection
    }
    if (send) {
        for (int follower : mLinkRules.EqFollowers(c)) {
            SendEqBand(follower, index);
        }
    }
}
void EqEditing::SendFilters(int channel) {
    SendFilter(channel, true);
    SendFilter(channel, false);
}
void EqEditing::SendFilter(int channel, bool highPass) {
    const model::Crossover& x = mCtx.profile.channels[channel].crossover;
    const model::FilterSection& f = highPass ? x.hp : x.lp;
    mCtx.link.Filter_Ctrl(static_cast<uint8_t>(mCtx.profile.scene), 0,
                          static_cast<uint8_t>(channel), highPass ? kHighPass : kLowPass,
                          static_cast<uint8_t>(f.type), f.fs, static_cast<uint8_t>(f.slope),
                          kQueued);
}
void EqEditing::SendEqBands(int channel) {
    for (int b = 0; b < mCtx.profile.bandCount(channel); ++b) {
        SendEqBand(channel, b);
    }
}
// A disabled band sends gain 0; the device takes Q 0.5..9, gain -18..12 dB.
void EqEditing::SendEqBand(int channel, int band) {
    const model::EqBand* bands = mCtx.profile.eqArray(channel);
    if (bands == nullptr || band < 0 || band >= mCtx.profile.bandCount(channel)) {
        return;
    }
    const model::EqBand& b = bands[band];
    const float gain = b.enable ? std::clamp(b.eqGain, -18.0f, 12.0f) : 0.0f;
    mCtx.link.EQ_Ctrl(static_cast<uint8_t>(mCtx.profile.scene), 0, static_cast<uint8_t>(channel),
                      static_cast<uint8_t>(band),
                      std::clamp(b.freq, app::CurrentModelCfg().mEQ_FREQ_MIN, 20000),
                      std::clamp(b.eqFactor, 0.5f, 9.0f), gain, b.type, kQueued);
}
void EqEditing::SendBypass(int channel) {
    const uint8_t bypass[] = {static_cast<uint8_t>(mCtx.profile.channels[channel].bypass)};
    mCtx.link.PEQ_Bypass_Ctrl(mCtx.RangeOf(channel), bypass, kQueued);
}
void EqEditing::ShowEqBands(int channel) {
    const int bands = mCtx.profile.bandCount(channel);
    const bool bypassed = mCtx.profile.channels[channel].bypass;
    const bool peq = mCtx.profile.peqMode;
    const model::EqBand* band = mCtx.profile.eqArray(channel);
    for (int b = 0; b < Cfg().mOUTPUT_EQ_NUMBER; ++b) {
        const bool used = band != nullptr && b < bands;
        const model::EqBand value = used ? band[b] : model::EqBand{0.0f, 0.0f, 0, false, 0};
        const bool gainShown = used && !bypassed && value.enable;
        const float gain = gainShown ? value.eqGain : 0.0f;
        const bool hasGain = used && value.type == 0;
        mCtx.controls.Indexed("eq_freq_%d", b).SetEnabled(used && peq);
        mCtx.controls.Indexed("eq_q_%d", b).SetEnabled(used && peq);
        mCtx.controls.Indexed("eq_gain_%d", b).SetEnabled(hasGain);
        mCtx.controls.Indexed("eq_slider_%d", b).SetEnabled(hasGain);
        mCtx.controls.Indexed("pt_enable_%d", b).SetEnabled(hasGain);
        mCtx.controls.Indexed("eq_freq_%d", b).SetText(std::to_string(value.freq));
        mCtx.controls.Indexed("eq_q_%d", b)
            .SetText(used ? model::formatQText(value.eqFactor) : "0");
        mCtx.controls.Indexed("eq_gain_%d", b).SetText(model::formatBandGainText(gain));
        mCtx.controls.Indexed("eq_slider_%d", b)
            .SetValue(static_cast<int>(std::lround(gain * 10.0f)));
        mCtx.controls.Indexed("pt_enable_%d", b).SetSelected(gain != 0.0f, false);
        mCtx.controls.Indexed("eq_container_%d", b)
            .SetBkColor(used ? BandTypeColor(value.type) : 0x00666666);
        // A band the output does not have shows no column at all.
        mCtx.controls.Indexed("eq_container_%d", b).SetVisible(used);
    }
}

}  // namespace controller
