// The response curves the EQ chart shows, computed from the working profile
// (crossover and EQ bands of each output) when they may have changed, and
// what the chart is given of the current output.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <span>

#include "app/log.h"
#include "app/model_cfg.h"
#include "controller/core/link_rules.h"
#include "controller/eq/response_chart.h"
#include "dsp_math/channel_response.h"

namespace controller {
namespace {

// Band types below this one are peaking (0) and all-pass (1).
constexpr int kFirstAmplifierBandType = 2;

int OutputCount() {
    return app::CurrentModelCfg().mOUT_CHANNEL_NUMBER;
}

int64_t ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 since)
        .count();
}

}  // namespace

ResponseChart::ResponseChart(ControllerContext& ctx, LinkRules& linkRules)
    : mCtx(ctx), mLinkRules(linkRules) {}
void ResponseChart::ComputeCurve(int channel) {
    if (mCtx.IsOutput(channel)) {
        dsp::channelResponse(mCtx.profile, channel, mCtx.profile.channels[channel].bypass);
    }
}
void ResponseChart::UpdateEqualizer(int band) {
    const auto start = std::chrono::steady_clock::now();
    const int c = mCtx.profile.currOutChannel;
    ComputeCurve(c);
    const int partner = mLinkRules.LinkPartner(c);
    if (partner >= 0) {
        ComputeCurve(partner);
    }
    for (int member : mLinkRules.LinkGroupMembers(c, true)) {
        ComputeCurve(member);
    }
    app::Log("UpdateEqualizer 0 cost time %d ms\n", static_cast<int>(ElapsedMs(start)));
    FeedChart(band);
    app::Log("UpdateEqualizer 1 cost time %d ms\n", static_cast<int>(ElapsedMs(start)));
}
void ResponseChart::UpdateCurveOf(int channel) {
    ComputeCurve(channel);
    EqChart* chart = mCtx.ui != nullptr ? mCtx.ui->Chart() : nullptr;
    FeedChart(chart != nullptr ? chart->CurrentControlIndex() : -1);
}
// The chart gets the current output's bands (flat when disabled or
// bypassed), its crossover and every output's curves; "comb_eq_type" shows
// the selected band's type. The user chooses peaking or all-pass; the
// amplifier's own types (2 and up) are shown only for a band that holds one.
void ResponseChart::FeedChart(int band) {
    const int c = mCtx.profile.currOutChannel;
    const model::EqBand* stored = mCtx.profile.eqArray(c);
    const int count = std::min(mCtx.profile.bandCount(c), model::kBandsPerChannel);
    Ctl& typeCombo = mCtx.controls("comb_eq_type");
    const bool bandShown = stored != nullptr && band >= 0 && band < count;
    typeCombo.SetEnabled(bandShown);
    for (int i = 0; i < typeCombo.ItemCount(); ++i) {
        const bool held =
            bandShown && typeCombo.ItemUserData(i) == std::to_string(stored[band].type);
        if (std::atoi(typeCombo.ItemUserData(i).c_str()) >= kFirstAmplifierBandType) {
            typeCombo.SetItemVisible(i, held);  // offered only while a band holds it
        }
        if (held) {
            typeCombo.SelectItem(i, false);
        }
    }
    EqChart* chart = mCtx.ui != nullptr ? mCtx.ui->Chart() : nullptr;
    if (chart == nullptr || stored == nullptr) {
        return;
    }
    std::array<model::EqBand, model::kBandsPerChannel> shown{};
    for (int b = 0; b < count; ++b) {
        shown[static_cast<size_t>(b)] = stored[b];
        if (!stored[b].enable || mCtx.profile.channels[c].bypass) {
            shown[static_cast<size_t>(b)].eqGain = 0.0f;
        }
    }
    chart->setCurEqBands(std::span<const model::EqBand>(shown.data(), static_cast<size_t>(count)),
                         band);
    const model::Crossover& x = mCtx.profile.channels[c].crossover;
    chart->setCurEqHpLp(x.hp.fs, x.lp.fs);
    const size_t outputs = static_cast<size_t>(OutputCount());
    chart->setEqCurves(std::span<const CurveRow>(mCtx.profile.curveFreq.data(), outputs),
                       std::span<const CurveRow>(mCtx.profile.curveMagnitude.data(), outputs),
                       std::span<const CurveRow>(mCtx.profile.curvePhase.data(), outputs), c,
                       std::span<const int32_t>(mCtx.profile.showOutChEqualizer.data(), outputs));
    chart->setMeasurementLayers(mLayerSource ? mLayerSource(c) : MeasurementLayers{});
}

}  // namespace controller
