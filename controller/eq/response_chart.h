// The EQ chart's curves: each output's response computed from its
// crossover and bands, and the current output's curve, its partner's and its
// link group's fed to the chart.
#pragma once

#include <functional>

#include "controller/core/controller_context.h"

namespace controller {

class LinkRules;

class ResponseChart {
public:
    ResponseChart(ControllerContext& ctx, LinkRules& linkRules);
    ResponseChart(const ResponseChart&) = delete;
    ResponseChart& operator=(const ResponseChart&) = delete;

    // Recomputes the curves of the current channel, its link partner and its
    // link group (same stage) and feeds the chart; band is the one selected
    // there, -1 for none.
    void UpdateEqualizer(int band);
    // Recomputes one output's curve and feeds the chart.
    void UpdateCurveOf(int channel);
    void ComputeCurve(int channel);
    // Where the measurement drawn over an output's curve comes from.
    using LayerSource = std::function<MeasurementLayers(int output)>;
    void SetLayerSource(LayerSource source) { mLayerSource = std::move(source); }

private:
    ControllerContext& mCtx;
    LinkRules& mLinkRules;
    LayerSource mLayerSource;
    void FeedChart(int band);
};

}  // namespace controller
