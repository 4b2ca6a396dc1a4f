// The mixer's matrix: showing the cells from the working profile and the one
// path by which a point's level or enable changes.
#include "controller/mixer.h"

#include <algorithm>
#include <cstdio>

#include "app/log.h"
#include "app/model_record.h"
#include "controller/outputs/bridges.h"
#include "controller/top_panel/sources.h"
#include "model/filter_import_summary.h"

namespace controller {
namespace {

using app::Cfg;

// The names of the sources, which are also the stems of their language keys.
constexpr const char* kSourceNames[model::kSourceCount] = {
    "source_opt", "source_coax", "source_bt",  "source_aux", "source_low",
    "source_hi",  "source_dmp",  "source_udp", "source_scp", "source_a2b"};

// Positions of source_hi and source_a2b in kSourceNames.
constexpr int kHiLevelSource = 5;
constexpr int kA2bSource = 9;
// A point switched on with no level of its own plays at full level.
constexpr int kFirstMixLevel = 100;
// Used as a slider's maximum when its range is not set, that is, when its maximum is not above its
// minimum.
constexpr int kDefaultLevelMax = 100;

// Whether a source offers cross-source rows in this model.
bool CrossSourceOf(int source, const app::ModelCfg& cfg) {
    // With neither cross-source flag on, no source has cross rows. Otherwise sources 0–2 and 6–8
    // always have them, AUX, low level and high level follow their own model flags, and every
    // other source, A2B among them, has none.
    if (!cfg.mENABLE_CROSS_SOURCE_MIX && !cfg.mENABLE_SPLIT_CROSS_SOURCE_MIX) {
        return false;
    }
    switch (source) {
        case 0:
        case 1:
        case 2:
        case 6:
        case 7:
        case 8:
            return true;
        case 3:
            return cfg.mNOT_SUPPORT_AUX_CROSS_SOURCE_MIXER;
        case 4:
            return cfg.mSUPPORT_LOW_LEVEL_CROSS_SOURCE_MIXER;
        case kHiLevelSource:
            return cfg.mSUPPORT_HI_LEVEL_CROSS_SOURCE_MIXER;
        default:
            return false;
    }
}

// The re-entry guard of the level change: selecting a cell's enable option
// from inside a change raises a notification that must not start another.
bool gLevelChangeRunning = false;

std::string LevelText(int level) {
    char text[16];
    // Shows the level with or without a dB suffix as the model chooses; 80 gives "80dB" or "80".
    std::snprintf(text, sizeof text, Cfg().mMixerVol_ShowdB ? "%ddB" : "%d", level);
    return text;
}

}  // namespace

Mixer::Mixer(ControllerContext& ctx, Sources& sources, Bridges& bridges,
             toolkit::ControlAccess& window, int source)
    : mCtx(ctx),
      mSources(sources),
      mBridges(bridges),
      mWindow(window),
      mSource(std::clamp(source, 0, model::kSourceCount - 1)) {
    const app::ModelCfg& cfg = Cfg();
    mControls.Bind(&mWindow);
    mInputs = model::Profile::inputChannelCount(mSource);
    // The profile's input count for the source, capped for high level by the model's limit, then
    // by the row limit. Columns are capped to the output slots, and outputs to the columns.
    if (mSource == kHiLevelSource && cfg.mMIXER_HI_LEVEL_LIMIT_CH_NUM > 0) {
        mInputs = cfg.mMIXER_HI_LEVEL_LIMIT_CH_NUM;
    }
    mRowLimit = std::clamp(cfg.mMIXER_MAX_INPUT_CH, 0, kMixerRows);
    mInputs = std::clamp(mInputs, 0, mRowLimit);
    mColumns = std::clamp(cfg.mMIXER_MAX_OUTPUT_CH, 0, model::kOutputSlots);
    mOutputs = std::min(cfg.mOUT_CHANNEL_NUMBER, mColumns);
    mCrossSource = CrossSourceOf(mSource, cfg);
    app::Log("mSource = %d\n", mSource);
    app::Log("mHasMixerSource = %d\n", mCrossSource ? 1 : 0);
}

bool Mixer::IsRowActive(int row) const {
    // Rows 0 to mInputs-1 are the source's own inputs. Rows from mRowLimit up to kMixerRows are
    // cross-source rows, active only when the source offers them. Rows in between stay hidden.
    return (row >= 0 && row < mInputs) || (mCrossSource && row >= mRowLimit && row < kMixerRows);
}

int Mixer::BitOfRow(int row) const {
    // Own rows use their row index as their bit. Cross rows follow directly after the inputs in
    // the mask. With mRowLimit 8 and mInputs 6, row 8 maps to bit 6 and row 9 to bit 7.
    return row < mRowLimit ? row : row + mInputs - mRowLimit;
}

int Mixer::CrossIndex(int k) const {
    // With the CS47048 command format, cross-source entry k is numbered after the source's inputs;
    // otherwise it is numbered from 0.
    return Cfg().mMXIER_CMD_FORMAT_CS47048 ? mInputs + k : k;
}

bool Mixer::IsOutputColumn(int output) const {
    return output >= 0 && output < mOutputs;
}

bool Mixer::IsValidCell(int row, int output) const {
    return IsRowActive(row) && IsOutputColumn(output);
}

int Mixer::EffectiveLevel(int row, int output) const {
    const model::Profile& profile = mCtx.profile;
    const int bit = BitOfRow(row);
    // Bits past 31 cannot be in the 32-bit mask, so such rows, like columns that are not outputs,
    // give 0.
    if (bit < 0 || bit >= 32 || !IsOutputColumn(output)) {
        return 0;
    }
    const uint32_t mask = static_cast<uint32_t>(profile.inputs[mSource][output]);
    // A point plays its stored level only while its bit is set in the output's mask; otherwise it
    // plays 0.
    return (mask >> bit & 1u) != 0 ? profile.inputMixVolume[mSource][bit][output] : 0;
}

int Mixer::LevelWhenSwitchedOn(int row, int output) const {
    const int bit = BitOfRow(row);
    if (bit < 0 || bit >= 32 || !IsOutputColumn(output)) {
        return 0;
    }
    const int kept = mCtx.profile.inputMixVolume[mSource][bit][output];
    // A stored 0 means no level was ever set, so switching the point on plays kFirstMixLevel
    // (100); any other stored level comes back as it was.
    return kept == 0 ? kFirstMixLevel : kept;
}

toolkit::ControlHandle& Mixer::Cell(const char* format, int output, int row) {
    return mControls.Indexed(format, output, row);
}

int Mixer::SliderMinimum(int row, int output) {
    toolkit::ControlHandle& slider = Cell("box_volume_%d_%d", output, row);
    // Falls back to a range of 0 to kDefaultLevelMax when the slider has no usable range.
    return slider.Maximum() > slider.Minimum() ? slider.Minimum() : 0;
}

int Mixer::SliderMaximum(int row, int output) {
    toolkit::ControlHandle& slider = Cell("box_volume_%d_%d", output, row);
    return slider.Maximum() > slider.Minimum() ? slider.Maximum() : kDefaultLevelMax;
}

// ---- showing ----

bool Mixer::Fill() {
    // Columns past mOutputs are hidden, and only visible columns get a title.
    for (int c = 0; c < mColumns; ++c) {
        mControls.Indexed("column_%d", c).SetVisible(IsOutputColumn(c));
        if (IsOutputColumn(c)) {
            ShowColumnTitle(c);
        }
    }
    for (int row = 0; row < kMixerRows; ++row) {
        ShowRow(row);
    }
    // One bridge tick per output pair: tick p covers outputs 2p and 2p+1.
    for (int p = 0; p < mColumns / 2; ++p) {
        const bool on = mCtx.profile.bridgeOutputs[static_cast<size_t>(p)] != 0;
        mControls.Indexed("ch_bridge_%d", p).SetSelected(on, false);
    }
    FillCrossSource();
    ShowLamps();
    mControls("block_select_box1").SetVisible(mSource == kA2bSource);
    // mReady is set only after every control shows the profile. The return tells whether the clip
    // lamp controls exist.
    mReady = true;
    return mControls.Exists("in_distort_0") && mControls.Exists("out_distort_0");
}

void Mixer::ShowRow(int row) {
    const bool active = IsRowActive(row);
    for (const char* format : {"left_box_%d", "second_%d", "in_phase_box_%d", "title_label_%d",
                               "in_phase_%d", "in_distort_%d", "mixer_row_%d"}) {
        mControls.Indexed(format, row).SetVisible(active);
    }
    // The last row has no separator below it.
    if (row < kMixerRows - 1) {
        // A separator follows each own input row except the last. When cross-source rows are
        // shown, separators also follow rows 7 and 8.
        const bool separator = row < mInputs - 1 || (mCrossSource && row >= 7 && row < 9);
        for (const char* format : {"left_grap_%d", "second_grap_%d", "in_phase_grap_%d"}) {
            mControls.Indexed(format, row).SetVisible(separator);
        }
        for (int c = 0; c < mColumns; ++c) {
            Cell("box_grap_%d_%d", c, row).SetVisible(separator);
        }
    }
    for (int c = 0; c < mColumns; ++c) {
        Cell("box_%d_%d", c, row).SetVisible(active);
        // Cells of hidden columns are made visible with their row but not filled.
        if (active && IsOutputColumn(c)) {
            ShowCell(row, c);
        }
    }
    if (active) {
        // The phase tick and the title are set only for active rows.
        const int phase = mCtx.profile.inMixPhase[mSource][row];
        mControls.Indexed("in_phase_%d", row).SetSelected(phase != 0, false);
        ShowRowTitle(row);
    }
}

// "CH5 · Door woofer L", cut to the column; whole in the tooltip.
void Mixer::ShowColumnTitle(int output) {
    const std::string label = mCtx.outputNames.Label(output);
    toolkit::ControlHandle& title = mControls.Indexed("column_title_%d", output);
    title.SetText(label);
    title.SetToolTip(mCtx.outputNames.Name(output).empty() ? "" : label);
}

void Mixer::ShowRowTitle(int row) {
    // Cross rows keep their title. An own row gets a language key built from the source's name: a
    // two-input source uses l and r, e.g. "${source_aux_l}", and others the row number, e.g.
    // "${source_opt_3}".
    if (row >= mInputs) {
        return;
    }
    char key[48];
    if (mInputs == 2) {
        std::snprintf(key, sizeof key, "${%s_%s}", kSourceNames[mSource], row == 0 ? "l" : "r");
    } else {
        std::snprintf(key, sizeof key, "${%s_%d}", kSourceNames[mSource], row);
    }
    mControls.Indexed("title_label_%d", row).SetText(key);
}

void Mixer::ShowCell(int row, int output) {
    if (!IsValidCell(row, output)) {
        return;
    }
    // The edit box and slider show what plays, so an off point shows 0 even when a level is
    // stored.
    const int level = EffectiveLevel(row, output);
    const uint32_t mask = static_cast<uint32_t>(mCtx.profile.inputs[mSource][output]);
    Cell("box_enable_%d_%d", output, row).SetSelected((mask >> BitOfRow(row) & 1u) != 0, false);
    Cell("box_volume_%d_%d", output, row).SetValue(level);
    Cell("box_edit_%d_%d", output, row).SetText(LevelText(level));
    ShowKeptLevel(row, output);
}

// An off point shows 0, as it plays; the amplifier keeps its level and plays
// it again when the point is switched on, so the cell's tooltip says which.
void Mixer::ShowKeptLevel(int row, int output) {
    const uint32_t mask = static_cast<uint32_t>(mCtx.profile.inputs[mSource][output]);
    std::string tip;
    // The tooltip is cleared for a point that is on and set for one that is off.
    if ((mask >> BitOfRow(row) & 1u) == 0) {
        const std::string text = "${mixer_kept_level}";
        tip = model::FillInValues(mCtx.ui != nullptr ? mCtx.ui->Translate(text) : text,
                                  {LevelText(LevelWhenSwitchedOn(row, output))});
    }
    Cell("box_edit_%d_%d", output, row).SetToolTip(tip);
    Cell("box_enable_%d_%d", output, row).SetToolTip(tip);
}

void Mixer::ShowLamps() {
    const model::Profile& profile = mCtx.profile;
    for (int row = 0; row < kMixerRows; ++row) {
        ShowLamp(mControls.Indexed("in_distort_%d", row), profile.inDistort[mSource][row] != 0);
    }
    for (int c = 0; c < mColumns; ++c) {
        ShowLamp(mControls.Indexed("out_distort_%d", c), profile.outDistort[mSource][c] != 0);
    }
}

void Mixer::ShowLamp(toolkit::ControlHandle& lamp, bool clipping) {
    lamp.SetBkColor(clipping ? kLampLitColor : kLampDarkColor);
    lamp.SetTextColor(clipping ? kLampLitText : kLampDarkText);
}

void Mixer::OnStatusTick() {
    app::Log("STATUS_READ_TIMER reaching ...\n");
    // Lamps are drawn from the last answers before new ones are asked for.
    ShowLamps();
    device::DeviceLink& link = mCtx.link;
    // A slow amplifier has not answered the last tick yet: ask again only
    // then, so requests do not pile up behind it.
    if (!link.IsCmdQueueIdle()) {
        return;
    }
    const uint8_t source = static_cast<uint8_t>(mSource);
    // Asks for the clip state of inputs 0 to mInputs-1 and of columns 0 to mColumns-1 of this
    // source. A range is asked only when it is not empty.
    if (mInputs > 0) {
        link.Get_InDistort({0, source, 0, static_cast<uint8_t>(mInputs - 1)}, false);
    }
    if (mColumns > 0) {
        link.Get_OutDistort({0, source, 0, static_cast<uint8_t>(mColumns - 1)}, false);
    }
}

// ---- changing ----

void Mixer::SendLevel(int bit, int output, int level) {
    const uint8_t o = static_cast<uint8_t>(output);
    // The level is clamped to one byte, 0–255, for the command. The output is given as both the
    // first and the last of a range of one.
    const uint8_t levels[] = {static_cast<uint8_t>(std::clamp(level, 0, 255))};
    mCtx.link.Input_Mix_Trim_Ctrl(0, static_cast<uint8_t>(mSource), static_cast<uint8_t>(bit), o, o,
                                  levels, false);
}

// The amplifier routes by the mask, so a point switched on or off is sent
// as the output's new mask too.
void Mixer::SendMask(int output) {
    const uint8_t o = static_cast<uint8_t>(output);
    const uint32_t masks[] = {static_cast<uint32_t>(mCtx.profile.inputs[mSource][output])};
    mCtx.link.Mix_Ch_Ctrl({0, static_cast<uint8_t>(mSource), o, o}, masks, false);
    // Lets the sources view follow the output's new routing.
    mSources.RefreshRouting(output);
}

uint32_t Mixer::SetMaskBit(int output, int bit, bool on) {
    int32_t& stored = mCtx.profile.inputs[mSource][output];
    const uint32_t old = static_cast<uint32_t>(stored);
    // Returns the mask from before the change, for logging. Nothing is sent when the bit already
    // had the wanted state.
    const uint32_t mask = on ? old | (1u << bit) : old & ~(1u << bit);
    stored = static_cast<int32_t>(mask);
    if (mask != old) {
        SendMask(output);
    }
    return old;
}

void Mixer::ChangeLevel(int row, int output, int level, bool fromEnable, bool focusEdit) {
    static constexpr const char* kWho = "CMixerWnd::OnVolChanged";
    // Called for slider and edit changes, and with fromEnable for the enable tick. While another
    // change is running, the call returns at once.
    if (gLevelChangeRunning) {
        app::Log("<------%s %d %d,%d %d quit as re-entry\n", kWho, row, output, level,
                 fromEnable ? 1 : 0);
        return;
    }
    if (!IsValidCell(row, output)) {
        return;
    }
    gLevelChangeRunning = true;
    app::Log(">>>>>>>>>>>>>>>>>%s %d %d,%d %d\n", kWho, row, output, level, fromEnable ? 1 : 0);
    const int bit = BitOfRow(row);
    // Switching a point off clears its routing bit only: the amplifier routes
    // by the mask and keeps the point's level, so switching it on again brings
    // back the level it had.
    const bool switchedOff = fromEnable && level == 0;
    if (!switchedOff) {
        // A new level is sent only when it differs from what plays now, then stored. For example,
        // an off point storing 60 plays 0, so setting 60 from the slider sends 60.
        if (level != EffectiveLevel(row, output)) {
            SendLevel(bit, output, level);
        }
        mCtx.profile.inputMixVolume[mSource][bit][output] = level;
    }
    Cell("box_volume_%d_%d", output, row).SetValue(level);
    Cell("box_edit_%d_%d", output, row).SetText(LevelText(level));
    // Any level above 0 sets the point's bit, and 0 clears it. The mask is sent only when the bit
    // changes.
    const uint32_t old = SetMaskBit(output, bit, level > 0);
    ShowKeptLevel(row, output);
    app::Log("mixEnable(%d=>%d): %d\n", bit, output, level > 0 ? 1 : 0);
    app::Log("out %d inputs = 0x%02x =>", output, old);
    app::SetLogTimeStamp(false);
    app::Log(" 0x%02x\n", static_cast<uint32_t>(mCtx.profile.inputs[mSource][output]));
    app::SetLogTimeStamp(true);
    toolkit::ControlHandle& enable = Cell("box_enable_%d_%d", output, row);
    if (enable.Selected() != (level > 0)) {
        enable.SetSelected(level > 0);  // its notification meets the guard
    }
    // Runs after the mask and level are final, so the partner copies the point's end state.
    CopyToBridgePartner(row, output);
    // Focus moves to the edit box only for slider or edit changes that ask for it, never for the
    // enable tick.
    if (!fromEnable && focusEdit) {
        toolkit::ControlHandle& edit = Cell("box_edit_%d_%d", output, row);
        edit.SetFocus();
        edit.SelectAllText();
    }
    app::Log("<<<<<<<<<<<<<<<<<<<<< %s %d %d,%d %d\n", kWho, row, output, level,
             fromEnable ? 1 : 0);
    gLevelChangeRunning = false;
}

// Both halves of a bridged pair drive one speaker: they mix alike.
void Mixer::CopyToBridgePartner(int row, int output) {
    model::Profile& profile = mCtx.profile;
    // Pairs are 0/1, 2/3 and so on, so XOR with 1 gives the other half: 5 gives 4.
    const int partner = output ^ 1;
    if (profile.bridgeOutputs[static_cast<size_t>(output / 2)] == 0 || !IsOutputColumn(partner)) {
        return;
    }
    const int bit = BitOfRow(row);
    // Both the stored level and the on/off bit are copied. The level is sent to the partner even
    // when it did not change.
    const int level = profile.inputMixVolume[mSource][bit][output];
    const bool on = (static_cast<uint32_t>(profile.inputs[mSource][output]) >> bit & 1u) != 0;
    app::Log("CMixerWnd::CopyMix_v\n");
    profile.inputMixVolume[mSource][bit][partner] = level;
    SendLevel(bit, partner, level);
    SetMaskBit(partner, bit, on);
    ShowCell(row, partner);
}

void Mixer::ClearMix() {
    app::Log("CMixerWnd::ClearMix\n");
    model::Profile& profile = mCtx.profile;
    // Covers the own rows and the model's split cross-source rows, up to kMixerRows.
    const int rows = mRowLimit + Cfg().mSPLIT_CROSS_SOURCE_MIX_CH;
    for (int o = 0; o < mColumns; ++o) {
        // Every output's mask and the stored levels are zeroed. Only points that were on are
        // redrawn and sent a level of 0. The mask is sent only for outputs that had any bit set.
        const uint32_t old = static_cast<uint32_t>(profile.inputs[mSource][o]);
        profile.inputs[mSource][o] = 0;
        for (int row = 0; row < rows && row < kMixerRows; ++row) {
            const int bit = BitOfRow(row);
            profile.inputMixVolume[mSource][bit][o] = 0;
            if ((old >> bit & 1u) != 0 && IsOutputColumn(o)) {
                ShowCell(row, o);
                SendLevel(bit, o, 0);
            }
        }
        if (old != 0 && IsOutputColumn(o)) {
            SendMask(o);
        }
    }
}

}  // namespace controller
