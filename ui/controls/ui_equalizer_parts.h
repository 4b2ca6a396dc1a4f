// What the source files of the EQ chart share: the record of the response
// curves the controller last gave, the text attributes and geometry common
// to the chart controls, and the model settings the chart consults.
// Included by the chart's own source files only.
#pragma once

#include <array>

#include "app/model_record.h"
#include "controller/core/eq_chart.h"
#include "ui/controls/chart_attributes.h"
#include "ui/controls/chart_geometry.h"
#include "ui/controls/ui_equalizer.h"

namespace ui {

struct UIEqualizer::Curves {
    std::array<controller::CurveRow, kMaxCurves> frequency{};
    std::array<controller::CurveRow, kMaxCurves> magnitude{};
    std::array<controller::CurveRow, kMaxCurves> phase{};
    // log10 of every frequency, taken once per grid: the outputs share one.
    std::array<controller::CurveRow, kMaxCurves> logHz{};
    std::array<bool, kMaxCurves> show{};
    int count = 0;
    int current = 0;
    // The current output's measurement, prediction and target.
    controller::MeasurementLayers layers;
};

namespace eqchart {

using namespace chart;

using app::Cfg;

// The level scale's labels stand this high (at 100 %) on their grid lines,
// from +10 down to -15 dB in steps of 5.
inline constexpr int kScaleLabelHeight = 11;

}  // namespace eqchart
}  // namespace ui
