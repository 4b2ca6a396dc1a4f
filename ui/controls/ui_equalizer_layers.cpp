// The measurement's layers on the chart: the measurement as loaded (grey),
// the target (dashed amber) and the prediction (white, over both), under
// the current output's curve, and a second level scale at the right edge in
// the measurement's own dB, whose 0 dB line is the measurement's mean level.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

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

void UIEqualizer::DrawLayer(const controller::CurveRow& db, uint32_t argb, double width,
                            bool dashed) {
    const Curves& c = *mCurves;
    if (c.current < 0 || c.current >= c.count) {
        return;
    }
    const auto& hz = c.frequency[static_cast<size_t>(c.current)];
    const auto& logHz = c.logHz[static_cast<size_t>(c.current)];
    const double lowLog = std::log10(static_cast<double>(MinHz()));
    const double spanLog = std::log10(static_cast<double>(kHighHz)) - lowLog;
    mStroke.clear();
    CurveSmoother smoother;
    for (int k = model::kCurvePoints - 1; k >= 0; --k) {
        const double f = hz[static_cast<size_t>(k)];
        const double m = db[static_cast<size_t>(k)];
        if (!(f >= MinHz() - 10.0 && f <= kHighHz + 100.0) || !std::isfinite(m)) {
            continue;
        }
        const double x = mLeft + mWidth * (logHz[static_cast<size_t>(k)] - lowLog) / spanLog;
        // Kept just outside the chart: a measurement falls far below it.
        const double y = GainToY(std::clamp(m, kBottomDb - 2.0, kTopDb + 2.0));
        mStroke.push_back(smoother.Next(QPointF(x, y), mLeft));
    }
    QPen pen(QColor::fromRgba(argb), width);
    pen.setStyle(dashed ? Qt::DashLine : Qt::SolidLine);
    DrawBezierChain(mStroke, pen);
}

void UIEqualizer::DrawLayers() {
    const controller::MeasurementLayers& layers = mCurves->layers;
    if (layers.measuredShown) {
        DrawLayer(layers.measured, kMeasuredColor, scaled(150) / 100.0, false);
    }
    if (layers.targetShown) {
        DrawLayer(layers.target, kTargetColor, scaled(200) / 100.0, true);
    }
    if (layers.predictedShown) {
        DrawLayer(layers.predicted, kPredictedColor, scaled(200) / 100.0, false);
    }
}

// The level scale keeps clear of the last band's number at the right edge;
// the legend names the layers shown, each in its colour, along the top.
void UIEqualizer::DrawLevelScale(QPainter& painter) {
    const controller::MeasurementLayers& layers = mCurves->layers;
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
    for (int db : kLevelScaleMarks) {
        const int y = static_cast<int>(GainToY(db));
        painter.drawText(
            QRect(right - scaled(60), y - textHeight, scaled(60), textHeight),
            Qt::AlignRight | Qt::AlignBottom,
            QString::number(level + db) + (db == kLevelScaleMarks[0] ? " " + unit : QString()));
    }
    const std::pair<bool, std::pair<const char*, uint32_t>> legend[] = {
        {layers.measuredShown, {"${ui_layer_measured}", kMeasuredColor}},
        {layers.predictedShown, {"${ui_layer_predicted}", kPredictedColor}},
        {layers.targetShown, {"${ui_layer_target}", kTargetColor}}};
    int x = right - scaled(60) - scaled(8);
    const QFontMetrics metrics(small);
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
        x -= scaled(10);
    }
    if (!layers.output.empty()) {
        const QString text = QString::fromStdString(layers.output) + ":";
        const int width = metrics.horizontalAdvance(text);
        painter.setPen(QColor::fromRgba(kLevelScaleColor));
        painter.drawText(QRect(x - width, mTop + pad, width, textHeight),
                         Qt::AlignLeft | Qt::AlignTop, text);
    }
}

}  // namespace ui
