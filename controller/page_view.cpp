// The page-wide views: the whole working profile shown on every panel, and
// an output made the current one, with its strip, crossover, bands and chart
// shown.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>

#include "app/log.h"
#include "app/model_record.h"
#include "controller/core/bridge_question.h"
#include "controller/core/controller_messages.h"
#include "controller/core/link_rules.h"
#include "controller/eq/eq_editing.h"
#include "controller/eq/response_chart.h"
#include "controller/links/links.h"
#include "controller/outputs/bridges.h"
#include "controller/outputs/output_delays.h"
#include "controller/outputs/output_strips.h"
#include "controller/page_view.h"
#include "controller/top_panel/amp_switches.h"
#include "controller/top_panel/main_volume.h"
#include "controller/top_panel/sources.h"
#include "device/tick.h"
#include "model/device_steps.h"
#include "model/output_type.h"
#include "model/profile_defaults.h"
#include "model/units.h"

namespace controller {
namespace {

using app::Cfg;

int OutputCount() {
    return Cfg().mOUT_CHANNEL_NUMBER;
}

}  // namespace

// Keeps references only, so every panel must outlive the view.
PageView::PageView(ControllerContext& ctx, LinkRules& linkRules, ResponseChart& responseChart,
                   MainVolume& mainVolume, AmpSwitches& ampSwitches, EqEditing& eqEditing,
                   OutputDelays& outputDelays, OutputStrips& outputStrips, Sources& sources,
                   Bridges& bridges, Links& links)
    : mCtx(ctx),
      mLinkRules(linkRules),
      mResponseChart(responseChart),
      mMainVolume(mainVolume),
      mAmpSwitches(ampSwitches),
      mEqEditing(eqEditing),
      mOutputDelays(outputDelays),
      mOutputStrips(outputStrips),
      mSources(sources),
      mBridges(bridges),
      mLinks(links) {}
// Does nothing for a value that is not an output. Highlights the output and its link partner, and
// fills the shared strip, crossover, bands, bypass and chart from the output's settings.
void PageView::SetCurChannelChange(int channel) {
    app::Log("on SetCurChannelChange channel index %d\n", channel);
    if (!mCtx.IsOutput(channel)) {
        return;
    }
    // This must be set first: the strip's Show calls mirror onto the shared controls only for the
    // current output.
    mCtx.profile.currOutChannel = channel;
    const int partner = mLinkRules.LinkPartner(channel);
    for (int c = 0; c < OutputCount(); ++c) {
        mCtx.controls.Indexed("ch_enable_%d", c).SetSelected(c == channel || c == partner, false);
    }
    ShowCurrentOutputLabel(channel);
    // The gain in tenths is rounded, so -12.5 dB shows as -125.
    mOutputStrips.ShowTrim(
        channel, static_cast<int>(std::lround(mCtx.profile.channels[channel].gain * 10.0f)));
    mOutputStrips.ShowMute(channel);
    mOutputStrips.ShowPhase(channel);
    for (int c = 0; c < OutputCount(); ++c) {
        mCtx.controls.Indexed("ch_show_%d", c)
            .SetSelected(mCtx.profile.showOutChEqualizer[static_cast<size_t>(c)] != 0, false);
    }
    mOutputDelays.ShowSpeakerPositions();
    mEqEditing.ShowCrossover(channel);
    mEqEditing.ShowEqBands(channel);
    mEqEditing.ShowBypassButton(mCtx.profile.channels[channel].bypass);
    mEqEditing.ShowPeqMode();
    mResponseChart.UpdateEqualizer(-1);
}
// The label is skipped when the stored current output is not a valid output.
void PageView::ShowOutputNames() {
    mLinks.ShowLinkPairs();
    if (mCtx.IsOutput(mCtx.profile.currOutChannel)) {
        ShowCurrentOutputLabel(mCtx.profile.currOutChannel);
    }
    mResponseChart.UpdateEqualizer(-1);  // the legend names the output
}
// "CH3 · Door woofer L": cut to fit when long, whole in the tooltip.
void PageView::ShowCurrentOutputLabel(int channel) {
    const std::string label = mCtx.outputNames.Label(channel);
    Ctl& shown = mCtx.controls("label_channel_name");
    shown.SetText(label);
    shown.SetToolTip(mCtx.outputNames.Name(channel).empty() ? "" : label);
}
// Shows the whole working profile: the top panel, every strip, the links and the bridges. The
// curves are computed before SetCurChannelChange redraws the chart.
void PageView::SetReadProfileToView() {
    app::Log(">SetReadProfileToView\n");
    mEqEditing.ForgetGainsBeforeTypeChange();
    mSources.ShowSource();
    mMainVolume.ShowMainVolume();
    mMainVolume.ShowAcc();
    mAmpSwitches.ShowSwitches();
    for (int c = 0; c < OutputCount(); ++c) {
        mOutputStrips.ShowOutputType(c);
        mOutputStrips.ShowTrim(
            c, static_cast<int>(std::lround(mCtx.profile.channels[c].gain * 10.0f)));
        mOutputStrips.ShowMute(c);
        mOutputStrips.ShowSolo(c);
        mOutputStrips.ShowPhase(c);
        mOutputDelays.ShowDelay(c);
        mSources.ShowRouting(c);
    }
    app::Log("link_mode = %d", mCtx.profile.linkMode);
    mLinks.ShowLinks();
    // There is one bridge per pair of outputs, so 8 outputs give pairs 0 to 3.
    for (int p = 0; p < OutputCount() / 2; ++p) {
        mBridges.ShowBridge(p);
    }
    mOutputDelays.ShowSpeakerPositions();
    for (int c = 0; c < OutputCount(); ++c) {
        mResponseChart.ComputeCurve(c);  // the curves of every output, for the chart
    }
    // Clamping keeps the final step on a real output: with 8 outputs, a stored -1 becomes 0 and a
    // stored 9 becomes 7.
    SetCurChannelChange(std::clamp(mCtx.profile.currOutChannel, 0, OutputCount() - 1));
    app::Log("<SetReadProfileToView\n");
}

}  // namespace controller
