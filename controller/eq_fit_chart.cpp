#include "controller/eq_fit_chart.h"

#include <algorithm>
#include <cmath>

namespace controller {
namespace {

// Room above the loudest curve, so that it does not run along the top.
constexpr double kHeadroomDb = 3.0;

bool InRange(const dsp::EqFitResult& fit, double hz) {
    return hz >= fit.fromHz && hz <= fit.toHz;
}

}  // namespace

AlignmentView EqFitChartView(const dsp::EqFitResult& fit) {
    AlignmentView view;
    view.bandLowHz = fit.fromHz;
    view.bandHighHz = fit.toHz;
    const size_t n = std::min(
        {fit.gridHz.size(), fit.targetDb.size(), fit.nowDb.size(), fit.predictedDb.size()});
    if (n == 0) {
        return view;
    }
    AlignmentCurve target{AlignmentCurveKind::kOutput, 0, {}, {}};
    double loudest = -1e9;
    for (size_t i = 0; i < n; ++i) {
        if (InRange(fit, fit.gridHz[i])) {
            target.hz.push_back(fit.gridHz[i]);
            target.db.push_back(fit.targetDb[i]);
            loudest = std::max({loudest, fit.targetDb[i], fit.nowDb[i], fit.predictedDb[i]});
        }
    }
    const auto firstN = [n](const std::vector<double>& values) {
        return std::vector<double>(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
    };
    view.curves = {
        std::move(target),
        {AlignmentCurveKind::kSumNow, -1, firstN(fit.gridHz), firstN(fit.nowDb)},
        {AlignmentCurveKind::kSumProposed, -1, firstN(fit.gridHz), firstN(fit.predictedDb)}};
    view.highDb = std::ceil((loudest + kHeadroomDb) / 10.0) * 10.0;
    view.lowDb = view.highDb - kEqFitChartDbSpan;
    return view;
}

}  // namespace controller
