// The measurement's layers on the chart: the measurement as loaded (grey),
// the target (dashed amber) and the prediction (white, over both), under
// the current output's curve, each only where the measurement has points; a
// second level scale at the right edge in the measurement's own dB, whose
// 0 dB line is its level over the range the output plays; and the legend,
// whose tooltip says what the prediction takes the measurement as.
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "model/filter_import_summary.h"
#include "toolkit/text_resources.h"
#include "ui/controls/ui_equalizer_parts.h"

namespace ui {

using namespace eqchart;

namespace {

constexpr std::array<int, 6> kLevelScaleMarks = {10, 5, 0, -5, -10, -15};
constexpr uint32_t kLevelScaleColor = 0xFF8A95A4;

}  // namespace

void UIEqualizer::setMeasurementLayers(const controller::MeasurementLayers& layers) {
    if (mCurves->layers.Any() || layers.Any()) {
        mCurves->layers = layers;
        update();
    }
}

const controller::MeasurementLayers& UIEqualizer::Layers() const {
    return mCurves->layers;
}

// Straight from point to point, as measured: no smoothing and no curve
// through the points, so the chart shows at each of the measurement's
// frequencies its value.
void UIEqualizer::DrawLayer(std::span<const double> db, uint32_t argb, double width, bool dashed) {
    const std::vector<double>& hz = mCurves->layers.hz;
    mPolyline.clear();
    for (size_t k = 0; k < std::min(hz.size(), db.size()); ++k) {
        if (!(hz[k] > 0.0) || !std::isfinite(db[k])) {
            continue;
        }
        // Kept just outside the chart: a measurement falls far below it.
        const double y = GainToY(std::clamp(db[k], kBottomDb - 2.0, kTopDb + 2.0));
        mPolyline.emplace_back(FrequencyToX(hz[k]), y);
    }
    mRaster.Stroke(mPolyline, width, argb, dashed);
}

void UIEqualizer::DrawLayers() {
    const controller::MeasurementLayers& layers = mCurves->layers;
    if (layers.measuredShown) {
        DrawLayer(layers.measured, mMeasuredColor, scaled(150) / 100.0, false);
    }
    if (layers.targetShown) {
        DrawLayer(layers.target, mTargetColor, scaled(200) / 100.0, true);
    }
    if (layers.predictedShown) {
        DrawLayer(layers.predicted, mPredictedColor, scaled(200) / 100.0, false);
    }
}

QString UIEqualizer::LegendToolTip() const {
    const controller::MeasurementLayers& layers = mCurves->layers;
    if (!layers.Any() || layers.assumption.empty()) {
        return {};
    }
    return QString::fromStdString(
        model::FillInValues(toolkit::Translate(layers.assumption), {layers.fileName}));
}

bool UIEqualizer::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = LegendToolTip();
    if (!tip.isEmpty() && mLegendBox.Contains(help->pos())) {
        QToolTip::showText(help->globalPos(), tip, this, LegendBox());
    } else {
        QToolTip::hideText();
    }
    return true;
}

// The level scale stands at the right edge, its labels clear of the band
// numbers and the crossover handles; the legend names the layers shown, each in its colour, along
// the top.
void UIEqualizer::DrawLevelScale(QPainter& painter) {
    const controller::MeasurementLayers& layers = mCurves->layers;
    mLegendBox = {};
    if (!layers.Any()) {
        return;
    }
    QFont small = font();
    small.setBold(false);
    small.setPixelSize(std::max(6, scaled(9)));
    painter.setFont(small);
    const int pad = scaled(2);
    const int textHeight = scaled(11);
    const int right = mRight - scaled(14);
    const int level = static_cast<int>(std::lround(layers.levelDb));
    const QString unit = QString::fromStdString(toolkit::Translate("${unit_db}"));
    painter.setPen(QColor::fromRgba(kLevelScaleColor));
    const QFontMetrics metrics(small);
    for (int db : kLevelScaleMarks) {
        const int y = static_cast<int>(GainToY(db));
        const QString text =
            QString::number(level + db) + (db == kLevelScaleMarks[0] ? " " + unit : QString());
        const int width = metrics.horizontalAdvance(text);
        painter.drawText(
            ClearOfHandles(QRect(right - width, y - textHeight, width, textHeight), false),
            Qt::AlignRight | Qt::AlignBottom, text);
    }
    const std::pair<bool, std::pair<const char*, uint32_t>> legend[] = {
        {layers.measuredShown, {"${ui_layer_measured}", mMeasuredColor}},
        {layers.predictedShown, {"${ui_layer_predicted}", mPredictedColor}},
        {layers.targetShown, {"${ui_layer_target}", mTargetColor}}};
    int x = right - scaled(60) - scaled(8);
    mLegendBox = {x, mTop + pad, x, mTop + pad + textHeight};
    for (auto it = std::rbegin(legend); it != std::rend(legend); ++it) {
        if (!it->first) {
            continue;
        }
        const QString text = QString::fromStdString(toolkit::Translate(it->second.first));
        const int width = metrics.horizontalAdvance(text);
        x -= width;
        painter.setPen(QColor::fromRgba(it->second.second));
        painter.drawText(QRect(x, mTop + pad, width, textHeight), Qt::AlignLeft | Qt::AlignTop,
                         text);
        mLegendBox.left = x;
        x -= scaled(10);
    }
    if (!layers.output.empty()) {
        const QString text = QString::fromStdString(layers.output) + ":";
        const int width = metrics.horizontalAdvance(text);
        painter.setPen(QColor::fromRgba(kLevelScaleColor));
        painter.drawText(QRect(x - width, mTop + pad, width, textHeight),
                         Qt::AlignLeft | Qt::AlignTop, text);
        mLegendBox.left = x - width;
    }
}

}  // namespace ui
