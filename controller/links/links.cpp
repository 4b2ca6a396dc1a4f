// Couplings between outputs: the link mode that pairs mirrored outputs, the
// output-type lock, the user's link groups, and the reset of all links.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/log.h"
#include "app/model_record.h"
#include "controller/core/controller_messages.h"
#include "controller/core/output_type_buttons.h"
#include "controller/core/sentences.h"
#include "controller/core/ui_services.h"
#include "controller/eq/eq_editing.h"
#include "controller/eq/response_chart.h"
#include "controller/links/links.h"
#include "controller/outputs/output_delays.h"
#include "controller/outputs/output_strips.h"
#include "model/filter_import_summary.h"
#include "model/output_type.h"
#include "model/profile_defaults.h"

namespace controller {
namespace {

using app::Cfg;

int OutputCount() {
    return Cfg().mOUT_CHANNEL_NUMBER;
}

int StageOf(int channel) {
    return channel < Cfg().mOUT_LINK_STAGE1_NUM ? 1 : 2;
}

// The colours of the delay-link groups, group 0 (none) first.
constexpr uint32_t kDelayLinkColours[] = {0xFF3A3A3A, 0xFFE05A2B, 0xFF2B8FE0, 0xFF3CB44B,
                                          0xFFB04FD0};

constexpr int kDelayLinkGroups = static_cast<int>(sizeof kDelayLinkColours / sizeof(uint32_t));

// The two-choice box's answers.
constexpr int kCopyLeftToRight = 1;

constexpr int kCopyRightToLeft = 2;

// Whether the delay and the trim are copied with the rest (the profile's
// copy of an output's configuration leaves them where the model links them
// with their difference), said in one sentence where both go alike.
std::string WhatTheCopyLeaves(UiServices& ui) {
    const bool keepsDelay = Cfg().mLINK_CH_DELAY_WITH_DELTA;
    const bool keepsTrim = Cfg().mLINK_CH_VOL_WITH_DELTA;
    if (keepsDelay == keepsTrim) {
        return ui.Translate(keepsDelay ? "${link_keeps_delay_trim}" : "${link_copies_delay_trim}");
    }
    return JoinSentences(ui.Translate(keepsDelay ? "${link_keeps_delay}" : "${link_copies_delay}"),
                         ui.Translate(keepsTrim ? "${link_keeps_trim}" : "${link_copies_trim}"));
}

}  // namespace

Links::Links(ControllerContext& ctx, ResponseChart& responseChart, EqEditing& eqEditing,
             OutputDelays& outputDelays, OutputStrips& outputStrips)
    : mCtx(ctx),
      mResponseChart(responseChart),
      mEqEditing(eqEditing),
      mOutputDelays(outputDelays),
      mOutputStrips(outputStrips) {}
void Links::SetOutputLink() {
    app::Log("on %s\n", "EqualizerManager::SetOutputLink");
    const uint8_t scene = static_cast<uint8_t>(mCtx.profile.scene);
    if (!mCtx.profile.mirroredPairInOneHalf()) {
        mCtx.controls("btn_link_output").SetSelected(false, false);
        mCtx.profile.linkMode = 0;
        mCtx.link.CH_Link_Ctrl(scene, 0, {}, false);
        if (mCtx.ui != nullptr) {
            mCtx.ui->ShowMessage("${tips}", "${not_linkable_tips}");
        }
        return;
    }
    if (mCtx.profile.linkMode == 1) {
        LeaveLinkMode(scene);
        return;
    }
    // The pairs are found first, so the question can name them.
    const auto unpaired = mCtx.profile.linkOutputs;
    PairMirroredOutputs();
    const int choice = AskLinkDirection();
    app::Log("CMsgCheckBoxWnd %d\n", choice);
    if (choice != kCopyLeftToRight && choice != kCopyRightToLeft) {
        mCtx.profile.linkOutputs = unpaired;
        mCtx.controls("btn_link_output").SetSelected(false, false);
        return;
    }
    if (Cfg().mHAS_LINK_SEL_CH_BUTTON) {
        EnableLinkGroupControls(false);
    }
    mCtx.profile.linkMode = 1;
    mCtx.controls("btn_link_output").SetSelected(true, false);
    mCtx.profile.lockMode = 1;
    mCtx.controls("btn_lock_output").SetSelected(true, false);
    mCtx.link.CH_Lock_Ctrl(scene, 1, false);
    EnableOutputTypeButtons(false);

    const std::vector<std::pair<uint8_t, uint8_t>> pairs = CopyAcrossPairs(choice);
    ShowLinkPairs();
    mOutputDelays.ShowSpeakerPositions();
    if (mCtx.IsOutput(mOutputStrips.LastSoloChannel())) {
        mOutputStrips.ShowSolo(mOutputStrips.LastSoloChannel());
    }
    mCtx.SetCurChannelChange(mCtx.profile.currOutChannel);
    mOutputDelays.ShowDelay(mCtx.profile.currOutChannel);
    mCtx.link.CH_Link_Ctrl(scene, static_cast<uint8_t>(mCtx.profile.linkMode), pairs, false);
}
// The link question names every pair and, for each answer, the outputs
// whose settings are copied onto their partners (the left ones, of the
// lower type, or the right ones), and what the copy leaves alone.
int Links::AskLinkDirection() {
    if (mCtx.ui == nullptr) {
        return 0;
    }
    std::string pairs;
    std::string left;
    std::string right;
    const auto append = [](std::string& list, const std::string& item) {
        list += (list.empty() ? "" : ", ") + item;
    };
    for (int c = 0; c < OutputCount(); ++c) {
        const int p = mCtx.profile.linkOutputs[static_cast<size_t>(c)];
        if (p < c) {
            continue;  // unpaired, or named with its lower output
        }
        const bool lowerIsLeft = mCtx.profile.outputs[static_cast<size_t>(c)] <
                                 mCtx.profile.outputs[static_cast<size_t>(p)];
        append(pairs, "CH" + std::to_string(c + 1) + "/CH" + std::to_string(p + 1));
        append(left, "CH" + std::to_string((lowerIsLeft ? c : p) + 1));
        append(right, "CH" + std::to_string((lowerIsLeft ? p : c) + 1));
    }
    UiServices& ui = *mCtx.ui;
    std::string question = model::FillInValues(ui.Translate("${link_pairs_tips}"), {pairs});
    question = JoinSentences(question, WhatTheCopyLeaves(ui));
    question = JoinSentences(question, ui.Translate("${link_copy_which}"));
    const std::string from = ui.Translate("${link_copy_from}");
    return ui.AskTwoChoices("${tips}", question, model::FillInValues(from, {left}),
                            model::FillInValues(from, {right}));
}
// In the link mode each strip names its partner ("CH1/2", as the link
// question names the pairs). The number keeps its row, as every other window
// names outputs by it; an output the installer named shows the name on the
// row below, cut only where the strip is too narrow. The tooltips name the
// channel with the whole name, the button's the right-click menu too.
void Links::ShowLinkPairs() {
    const std::string menuTip = mCtx.ui != nullptr ? mCtx.ui->Translate("${ui_channel_tip}") : "";
    for (int c = 0; c < OutputCount(); ++c) {
        const int p =
            mCtx.profile.linkMode != 0 ? mCtx.profile.linkOutputs[static_cast<size_t>(c)] : -1;
        std::string label = "CH" + std::to_string(c + 1);
        if (p >= 0) {
            label += "/" + std::to_string(p + 1);
        }
        const std::string& name = mCtx.outputNames.Name(c);
        const std::string named = name.empty() ? label : label + " \u00B7 " + name;
        Ctl& button = mCtx.controls.Indexed("ch_enable_%d", c);
        button.SetText(label);
        button.SetToolTip(named + "\n" + menuTip);
        Ctl& nameRow = mCtx.controls.Indexed("ch_name_%d", c);
        nameRow.SetText(name);
        nameRow.SetToolTip(name.empty() ? "" : named);
    }
}
// Leaving the link mode unlocks the output types; the pairs stay as they are.
void Links::LeaveLinkMode(uint8_t scene) {
    if (Cfg().mHAS_LINK_SEL_CH_BUTTON) {
        EnableLinkGroupControls(true);
    }
    EndLinkMode();
    mCtx.profile.lockMode = 0;
    mCtx.controls("btn_lock_output").SetSelected(false, false);
    mCtx.link.CH_Lock_Ctrl(scene, 0, false);
    EnableOutputTypeButtons(true);
    mCtx.controls.Indexed("ch_enable_%d", mCtx.profile.currOutChannel).SetSelected(true, false);
    if (mCtx.IsOutput(mOutputStrips.LastSoloChannel())) {
        mOutputStrips.ShowSolo(mOutputStrips.LastSoloChannel());
    }
    mCtx.SetCurChannelChange(mCtx.profile.currOutChannel);
}
// Each output's partner: the output of the mirrored type in its link stage.
void Links::PairMirroredOutputs() {
    const int n = OutputCount();
    for (int c = 0; c < n; ++c) {
        mCtx.profile.linkOutputs[static_cast<size_t>(c)] = -1;
        const int type = mCtx.profile.outputs[static_cast<size_t>(c)];
        if (type == 0) {
            continue;
        }
        const int mirror = model::Profile::mirrorOutputType(type);
        for (int p = 0; mirror >= 0 && p < n; ++p) {
            if (p != c && mCtx.profile.outputs[static_cast<size_t>(p)] == mirror &&
                StageOf(p) == StageOf(c)) {
                mCtx.profile.linkOutputs[static_cast<size_t>(c)] = p;
                break;
            }
        }
    }
}
// Copies each pair's chosen side onto the other, sends and shows what the
// receiving output now holds; the (source, receiver) pairs.
std::vector<std::pair<uint8_t, uint8_t>> Links::CopyAcrossPairs(int choice) {
    const int n = OutputCount();
    std::vector<std::pair<uint8_t, uint8_t>> pairs;
    for (int c = 0; c < n; ++c) {
        const int p = mCtx.profile.linkOutputs[static_cast<size_t>(c)];
        if (p < 0) {
            continue;
        }
        const int typeC = mCtx.profile.outputs[static_cast<size_t>(c)];
        const int typeP = mCtx.profile.outputs[static_cast<size_t>(p)];
        const bool source = (choice == kCopyLeftToRight && typeC < typeP) ||
                            (choice == kCopyRightToLeft && typeC > typeP);
        if (!source) {
            continue;
        }
        mCtx.profile.copyOutConfig(c, p, true);
        pairs.emplace_back(static_cast<uint8_t>(c), static_cast<uint8_t>(p));
        // The receiving output plays what it now holds.
        mEqEditing.SendEqBands(p);
        mEqEditing.SendFilters(p);
        mEqEditing.SendBypass(p);
        mOutputDelays.SendDelay(p);
        mOutputDelays.ShowDelay(p);
        mResponseChart.UpdateCurveOf(p);
        // Re-applying the source's trim reaches the partner through the link.
        mOutputStrips.ApplyTrim(
            c, static_cast<int>(std::lround(mCtx.profile.channels[c].gain * 10.0f)), true, false);
        mOutputStrips.SendTrim(p);
        mOutputStrips.ShowTrim(
            p, static_cast<int>(std::lround(mCtx.profile.channels[p].gain * 10.0f)));
    }
    return pairs;
}
// Leaves the link mode: no pairs, the link button released and the device told.
void Links::EndLinkMode() {
    mCtx.profile.linkMode = 0;
    mCtx.controls("btn_link_output").SetSelected(false, false);
    mCtx.profile.linkOutputs.fill(-1);
    ShowLinkPairs();
    mCtx.link.CH_Link_Ctrl(static_cast<uint8_t>(mCtx.profile.scene), 0, {}, false);
}
void Links::EnableOutputTypeButtons(bool enabled) {
    controller::EnableOutputTypeButtons(mCtx, enabled);
}
void Links::EnableLinkGroupControls(bool enabled) {
    for (int c = 0; c < OutputCount(); ++c) {
        mCtx.controls.Indexed("ch_synchronize_%d", c).SetEnabled(enabled);
        mCtx.controls.Indexed("delay_link_%d", c).SetEnabled(enabled);
    }
}
void Links::SetOutpuLock() {
    app::Log("on %s\n", "EqualizerManager::SetOutpuLock");
    bool locked = mCtx.profile.lockMode == 1;
    if (mCtx.ui != nullptr) {
        if (locked) {
            locked = !mCtx.ui->Confirm("${tips}", "${unlock_output_tips}");
        } else {
            locked = mCtx.ui->Confirm("${tips}", "${lock_output_tips}");
        }
    }
    mCtx.profile.lockMode = locked ? 1 : 0;
    mCtx.controls("btn_lock_output").SetSelected(locked, false);
    EnableOutputTypeButtons(!locked);
    if (!locked && mCtx.profile.linkMode != 0) {
        // The link mode holds the output types; it ends with the lock.
        EndLinkMode();
        if (Cfg().mHAS_LINK_SEL_CH_BUTTON) {
            EnableLinkGroupControls(true);
        }
        mCtx.SetCurChannelChange(mCtx.profile.currOutChannel);
    }
    mCtx.link.CH_Lock_Ctrl(static_cast<uint8_t>(mCtx.profile.scene), locked ? 1 : 0, false);
}
bool Links::LinkGroupButtonOpensMenu(int channel) {
    if (!Cfg().mHAS_LINK_SEL_CH_BUTTON) {
        return false;
    }
    if (Cfg().mHAS_LINK_GROUP) {
        return true;
    }
    ToggleLinkGroup(channel);
    return false;
}
bool Links::OffersDelayLinkMenu() const {
    return Cfg().mHAS_LINK_SEL_CH_BUTTON;
}
void Links::ToggleLinkGroup(int channel) {
    if (!mCtx.IsOutput(channel)) {
        return;
    }
    SetLinkGroup(channel, mCtx.profile.linkGroup[static_cast<size_t>(channel)] == 0 ? 1 : 0);
}
void Links::SetLinkGroup(int channel, int group) {
    if (!mCtx.IsOutput(channel)) {
        return;
    }
    ApplyLinkGroup(channel, group);
    if (mCtx.profile.bridgeOutputs[static_cast<size_t>(channel / 2)] != 0 &&
        mCtx.IsOutput(channel ^ 1)) {
        ApplyLinkGroup(channel ^ 1, group);
    }
}
void Links::ApplyLinkGroup(int c, int g) {
    const size_t slot = static_cast<size_t>(c);
    mCtx.controls.Indexed("ch_synchronize_%d", c).SetSelected(g >= 1, false);
    app::Log("channel %d synchronize seleted %d\n", c, g);
    mCtx.profile.linkGroup[slot] = g;
    mCtx.controls.Indexed("ch_enable_%d", c).SetSelected(g >= 1, false);
    const int current = mCtx.profile.currOutChannel;
    const int currentGroup =
        mCtx.IsOutput(current) ? mCtx.profile.linkGroup[static_cast<size_t>(current)] : 0;
    if (g >= 1) {
        const int linkCount = std::min(Cfg().mOUT_LINK_NUMBER, OutputCount());
        for (int i = 0; i < linkCount; ++i) {
            if (i == c || mCtx.profile.linkGroup[static_cast<size_t>(i)] != g) {
                continue;
            }
            if (!Cfg().mONLY_COPY_SELECTED_EQ_POINT_WHEN_LINK) {
                mCtx.profile.copyOutConfig(i, c, true);
                mEqEditing.SendEqBands(c);
                mEqEditing.SendBypass(c);
                mOutputDelays.SendDelay(c);
                mOutputDelays.ShowDelay(c);
            }
            mEqEditing.SendFilters(c);
        }
        if (currentGroup >= 1 && Cfg().mHAS_LINK_SEL_CH_BUTTON &&
            !Cfg().mONLY_COPY_SELECTED_EQ_POINT_WHEN_LINK) {
            for (int i = 0; i < OutputCount(); ++i) {
                if (mCtx.profile.linkGroup[static_cast<size_t>(i)] == currentGroup &&
                    i != current) {
                    mCtx.profile.channels[i].bypass = mCtx.profile.channels[current].bypass;
                    mEqEditing.SendBypass(i);
                }
            }
        }
        // The last other output of the current output's group, if any.
        int last = -1;
        for (int i = 0; currentGroup >= 1 && i < OutputCount(); ++i) {
            if (i != c && mCtx.profile.linkGroup[static_cast<size_t>(i)] == currentGroup) {
                last = i;
            }
        }
        if (Cfg().mLINK_CH_VOL_WITH_DELTA) {
            const float gain = mCtx.profile.channels[last >= 0 ? last : c].gain;
            const int tenths =
                static_cast<int>(std::trunc(gain * 10.0f + (gain < 0 ? -1e-3f : 1e-3f)));
            mCtx.profile.channels[c].gain = static_cast<float>(tenths) / 10.0f;
            mOutputStrips.ShowTrim(c, tenths);
        }
        if (!Cfg().mLINK_CH_DELAY_WITH_DELTA && last >= 0) {
            mCtx.profile.channels[c].delay = mCtx.profile.channels[last].delay;
            mOutputDelays.ShowDelay(c);
            mOutputDelays.SendDelay(c);
        }
        for (int i = 0; i < OutputCount(); ++i) {
            mOutputStrips.SendTrim(i);
        }
    }
    ShowLinkButtonEnabled();
    mCtx.SetCurChannelChange(c);
}
// The links as the profile holds them, after a read or a load: the group
// markers, the delay-link colours, and what the link mode and the lock allow.
void Links::ShowLinks() {
    for (int c = 0; c < OutputCount(); ++c) {
        mCtx.controls.Indexed("ch_synchronize_%d", c)
            .SetSelected(mCtx.profile.linkGroup[static_cast<size_t>(c)] >= 1, false);
        ShowDelayLinkGroup(c);
    }
    mCtx.controls("btn_link_output").SetSelected(mCtx.profile.linkMode != 0, false);
    mCtx.controls("btn_lock_output").SetSelected(mCtx.profile.lockMode != 0, false);
    EnableOutputTypeButtons(mCtx.profile.lockMode == 0 && mCtx.profile.linkMode == 0);
    EnableLinkGroupControls(mCtx.profile.linkMode == 0);
    ShowLinkButtonEnabled();
    ShowLinkPairs();
}
// The link mode is offered only while no output is in a link group or a
// delay-link group.
void Links::ShowLinkButtonEnabled() {
    bool grouped = false;
    for (int i = 0; i < OutputCount(); ++i) {
        grouped = grouped || mCtx.profile.linkGroup[static_cast<size_t>(i)] != 0 ||
                  mCtx.profile.delayLinkGroup[static_cast<size_t>(i)] != 0;
    }
    mCtx.controls("btn_link_output").SetEnabled(!grouped);
}
void Links::SetDelayLinkGroup(int channel, int group) {
    if (!mCtx.IsOutput(channel) || group < 0 || group >= kDelayLinkGroups) {
        return;
    }
    ApplyDelayLinkGroup(channel, group);
    if (mCtx.profile.bridgeOutputs[static_cast<size_t>(channel / 2)] != 0 &&
        mCtx.IsOutput(channel ^ 1)) {
        ApplyDelayLinkGroup(channel ^ 1, group);
    }
}
void Links::ShowDelayLinkGroup(int c) {
    const int g = mCtx.profile.delayLinkGroup[static_cast<size_t>(c)];
    Ctl& option = mCtx.controls.Indexed("delay_link_%d", c);
    option.SetBkColor(kDelayLinkColours[g >= 0 && g < kDelayLinkGroups ? g : 0]);
    option.SetSelected(g >= 1, false);
}
void Links::ApplyDelayLinkGroup(int c, int g) {
    mCtx.profile.delayLinkGroup[static_cast<size_t>(c)] = g;
    ShowDelayLinkGroup(c);
    app::Log("channel %d dealy link seleted %d\n", c, g);
    const int current = mCtx.profile.currOutChannel;
    if (g >= 1 && !Cfg().mLINK_CH_DELAY_WITH_DELTA && mCtx.IsOutput(current)) {
        const int currentGroup = mCtx.profile.delayLinkGroup[static_cast<size_t>(current)];
        int last = -1;
        for (int i = 0; currentGroup >= 1 && i < OutputCount(); ++i) {
            if (i != c && mCtx.profile.delayLinkGroup[static_cast<size_t>(i)] == currentGroup) {
                last = i;
            }
        }
        if (last >= 0) {
            mCtx.profile.channels[c].delay = mCtx.profile.channels[last].delay;
            mOutputDelays.ShowDelay(c);
            mOutputDelays.SendDelay(c);
        }
    }
    ShowLinkButtonEnabled();
    mCtx.SetCurChannelChange(c);
}
// "Unlink all": every output leaves its link group, the link mode of the
// mirrored pairs ends and the output types unlock, on the page and on the
// amplifier; the current output stays the current one. Delay-link groups
// are the delay menu's and stay.
void Links::ResetLinks() {
    const int current = mCtx.profile.currOutChannel;
    for (int c = 0; c < OutputCount(); ++c) {
        SetLinkGroup(c, 0);
    }
    mCtx.SetCurChannelChange(current);
    if (mCtx.profile.linkMode != 0 || mCtx.profile.lockMode != 0) {
        LeaveLinkMode(static_cast<uint8_t>(mCtx.profile.scene));
    }
}

}  // namespace controller
