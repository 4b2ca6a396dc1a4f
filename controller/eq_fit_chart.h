// What the EQ fit window's chart shows, drawn by the subwoofer alignment
// window's chart control: the target over the range (the control's output
// curve, in the target's colour), the output as it plays now (its sum now,
// dashed) and with the fitted bands (its proposed sum, bold), the range
// shaded. The dB span is kEqFitChartDbSpan, its top on whole tens above
// the loudest of the three inside the range.
#pragma once

#include "controller/alignment_chart.h"
#include "dsp_math/eq_fit.h"

namespace controller {

inline constexpr double kEqFitChartDbSpan = 40.0;

AlignmentView EqFitChartView(const dsp::EqFitResult& fit);

}  // namespace controller
