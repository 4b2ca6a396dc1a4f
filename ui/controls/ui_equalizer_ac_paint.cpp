// Painting the calibration chart: the grid, then the speaker layer, the EQ
// layer and the target layer, each curve anti-aliased in a layer of its own
// laid over the grid.
#include <QPaintDevice>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "ui/controls/chart_geometry.h"
#include "ui/controls/chart_grid.h"
#include "ui/controls/ui_equalizer_ac.h"
#include "ui/controls/ui_equalizer_ac_parts.h"

namespace ui {

using namespace chart;

namespace {

// These are the grid lines inside the +/-20 dB range; 0 dB is not among them.
constexpr std::array<int, 6> kGridLevels = {-15, -10, -5, 5, 10, 15};
// The smooth curve of the speaker and target layers.
constexpr double kSplineTension = 0.5;
// Values beyond this are drawn at it: the curve leaves the chart anyway and
// the pixel maths stays finite.
constexpr double kDrawnDbLimit = 1000.0;

QColor Argb(uint32_t argb) {
    return QColor::fromRgba(argb);
}

// Every point but the last.
std::span<const QPoint> AllButLast(const std::vector<QPoint>& points) {
    // An empty vector gives an empty span rather than a size that wraps below zero.
    return std::span<const QPoint>(points.data(), points.empty() ? 0 : points.size() - 1);
}

}  // namespace

// ---- coordinates ----

double UIEqualizerAc::ZeroY() const {
    // This is integer arithmetic, truncated before it becomes a double. With a height of 400 the
    // zero line is at 400 * 20 / 40 = 200; with a height of 301 it is at 150, not 150.5.
    return mTop + mHeight * kTopDb / (kTopDb - kBottomDb);
}

double UIEqualizerAc::FrequencyToX(double hz) const {
    return chart::FrequencyToX(hz, mLeft, mWidth);
}

double UIEqualizerAc::GainToY(double db) const {
    const double zero = ZeroY();
    if (db > 0) {
        // Positive gains scale over the span from the zero line to the top. With a zero line at
        // 200 and a top at 0, 10 dB gives 200 - 200 * 10 / 20 = 100.
        return zero - (zero - mTop) * db / kTopDb;
    }
    if (db < 0) {
        // Negative gains scale over the span from the zero line to the bottom. With a zero line at
        // 200 and a bottom at 400, -5 dB gives 200 + 200 * 5 / 20 = 250.
        return zero + (mBottom - zero) * -db / -kBottomDb;
    }
    return zero;
}

// ---- painting ----

void UIEqualizerAc::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter);
}

void UIEqualizerAc::resizeEvent(QResizeEvent* event) {
    TakeRectangle();
    QWidget::resizeEvent(event);
}

void UIEqualizerAc::TakeRectangle() {
    // The chart takes the whole widget, with no margin.
    mLeft = 0;
    mTop = 0;
    mRight = width();
    mBottom = height();
    mWidth = mRight - mLeft;
    mHeight = mBottom - mTop;
}

void UIEqualizerAc::DrawGrid(QPainter& painter) {
    // The zero line is truncated to a whole pixel, and the lambdas give the grid the same mapping
    // the curves use.
    const chart::GridGeometry grid{QRect(mLeft, mTop, mWidth, mHeight), static_cast<int>(ZeroY()),
                                   [this](double db) { return GainToY(db); },
                                   [this](double hz) { return FrequencyToX(hz); }};
    chart::DrawGrid(painter, QPen(Argb(kLineColor), 1), grid, kGridLevels);
}

// The chart points of the drawable (hz, db) pairs, highest frequency first.
void UIEqualizerAc::MapPoints(std::span<const double> hz, std::span<const double> db) {
    mPoints.clear();
    const double lowest = MinHz();
    // The loop walks from the last index down to 0; "k-- > 0" stops after index 0 without
    // wrapping. db must have at least as many entries as hz.
    for (size_t k = hz.size(); k-- > 0;) {
        const double f = hz[k];
        // The negated range test also drops NaN frequencies, since every comparison with NaN is
        // false.
        if (!(f >= lowest && f <= kHighHz) || std::isnan(db[k])) {
            continue;
        }
        // Clamping keeps infinities finite: +inf is drawn at 1000 dB, far above the chart.
        mPoints.emplace_back(FrequencyToX(f),
                             GainToY(std::clamp(db[k], -kDrawnDbLimit, kDrawnDbLimit)));
    }
}

void UIEqualizerAc::MapCurve(std::span<const double> hz, std::span<const double> db,
                             bool smoothed) {
    MapPoints(hz, db);
    mStroke.clear();
    CurveSmoother smoother;
    for (const QPointF& point : mPoints) {
        // Unsmoothed points are rounded to whole pixels. Smoothed points go through one
        // CurveSmoother per curve, which is given the chart's left edge.
        mStroke.push_back(smoothed ? smoother.Next(point, mLeft) : point.toPoint());
    }
}

void UIEqualizerAc::MapExactCurve(std::span<const double> hz, std::span<const double> db) {
    MapPoints(hz, db);
    mExactStroke.clear();
    CurveSmoother smoother;
    for (const QPointF& point : mPoints) {
        // NextExact keeps fractional coordinates, so the target is not stepped to whole pixels.
        mExactStroke.push_back(smoother.NextExact(point, mLeft));
    }
}

void UIEqualizerAc::DrawSpeakerLayer() {
    const auto& layer = mLayers->speaker;
    // Colours follow the slot index, so a curve keeps its colour while others are hidden.
    for (size_t i = 0; i < static_cast<size_t>(layer.count); ++i) {
        if (!layer.visible[i]) {
            continue;
        }
        MapCurve(layer.frequency[i], layer.value[i], false);
        // Speaker curves use their rounded, unsmoothed points, joined by a cardinal spline.
        FlattenCardinalSpline(mStroke, kSplineTension, mPolyline);
        mRaster.Stroke(mPolyline, kPenWidth, kSpeakerPalette[i], false);
    }
}

void UIEqualizerAc::DrawEqLayer() {
    const auto& layer = mLayers->eq;
    for (size_t i = 0; i < static_cast<size_t>(layer.count); ++i) {
        if (!layer.visible[i]) {
            continue;
        }
        MapCurve(layer.frequency[i], layer.value[i], true);
        // EQ curves are smoothed, lose their last point, are flattened as a Bézier chain and are
        // stroked dashed.
        FlattenBezierChain(AllButLast(mStroke), mPolyline);
        mRaster.Stroke(mPolyline, kPenWidth, kEqPalette[i], true);
    }
}

// The partial targets first: where they follow the whole target, it stays
// on top.
void UIEqualizerAc::DrawTargetLayer() {
    const auto& layer = mLayers->target;
    // Two passes over the same slots: the partial targets first, then the whole ones.
    for (const bool partial : {true, false}) {
        for (size_t i = 0; i < static_cast<size_t>(layer.count); ++i) {
            if (!layer.visible[i] || mLayers->targetPartial[i] != partial) {
                continue;
            }
            // Computed, not measured: drawn as smooth as it is.
            MapExactCurve(layer.frequency[i], layer.value[i]);
            // The last point is dropped, as AllButLast does for the other curves.
            const std::span<const QPointF> points(
                mExactStroke.data(), mExactStroke.empty() ? 0 : mExactStroke.size() - 1);
            FlattenCardinalSpline(points, kSplineTension, mPolyline);
            mRaster.Stroke(mPolyline, kPenWidth, partial ? kPartialTargetColor : kTargetColor,
                           false);
        }
    }
}

void UIEqualizerAc::Paint(QPainter& painter) {
    TakeRectangle();
    painter.fillRect(QRect(mLeft, mTop, mWidth, mHeight), Argb(mBackground));
    // The grid is drawn without anti-aliasing so its one-pixel lines stay sharp; the curves are
    // anti-aliased in the raster.
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawGrid(painter);

    // The raster is sized in device pixels, rounded up. For example, a width of 301 at a ratio of
    // 1.5 gives 452 pixels. A painter with no device counts as a ratio of 1.
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    mRaster.Begin(QSize(static_cast<int>(std::ceil(mWidth * ratio)),
                        static_cast<int>(std::ceil(mHeight * ratio))),
                  ratio);
    // The layers are drawn in this order, so targets lie over the EQ curves and the EQ curves over
    // the speakers.
    DrawSpeakerLayer();
    DrawEqLayer();
    DrawTargetLayer();
    // The raster is laid once over the grid at the chart's top-left corner.
    painter.drawImage(QPointF(mLeft, mTop), mRaster.Image());
}

}  // namespace ui
