#include "ui/controls/ui_alignment_chart.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "toolkit/window.h"
#include "toolkit/xml_document.h"
#include "ui/controls/chart_attributes.h"
#include "ui/controls/chart_grid.h"

namespace ui {

using namespace chart;

namespace {

QColor Argb(uint32_t argb) {
    return QColor::fromRgba(argb);
}

// "#AARRGGBB #AARRGGBB ...": a piece that is not a colour ends the list.
std::vector<uint32_t> PaletteOf(std::string_view value) {
    std::vector<uint32_t> palette;
    size_t at = 0;
    while (at < value.size()) {
        const size_t end = std::min(value.find(' ', at), value.size());
        uint32_t colour = 0;
        if (end > at && !ParseHexColor(value.substr(at, end - at), colour)) {
            break;
        }
        if (end > at) {
            palette.push_back(colour);
        }
        at = end + 1;
    }
    return palette;
}

// Values beyond this are drawn at it: the curve leaves the chart anyway and
// the pixel maths stays finite.
constexpr double kDrawnDbLimit = 1000.0;

}  // namespace

UIAlignmentChart::UIAlignmentChart(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    ShowAlignment(mView);
}

UIAlignmentChart* UIAlignmentChart::Build(const toolkit::XmlElement& node, QWidget* parent,
                                          toolkit::Window&) {
    auto* chart = new UIAlignmentChart(parent);
    chart->ApplyAttributes(node);
    return chart;
}

void UIAlignmentChart::ApplyAttributes(const toolkit::XmlElement& node) {
    for (const auto& [name, value] : node.attributes) {
        SetAttribute(name, value);
    }
}

void UIAlignmentChart::SetAttribute(std::string_view name, std::string_view value) {
    const std::string key = Lower(name);
    if (key == "curvecolor") {
        mPalette = PaletteOf(value);
        update();
        return;
    }
    uint32_t* colour = key == "bkcolor"     ? &mBackground
                       : key == "linecolor" ? &mLineColor
                       : key == "bandcolor" ? &mBandColor
                       : key == "nowcolor"  ? &mNowColor
                       : key == "sumcolor"  ? &mSumColor
                                            : nullptr;
    if (colour != nullptr && ParseHexColor(value, *colour)) {
        update();
    }
}

void UIAlignmentChart::ShowAlignment(const controller::AlignmentView& view) {
    mView = view;
    if (!(mView.highDb > mView.lowDb)) {
        mView.highDb = mView.lowDb + 1.0;  // a range of nothing still maps
    }
    mLevels.clear();
    for (int db = static_cast<int>(std::ceil(mView.lowDb / 10.0)) * 10; db < mView.highDb;
         db += 10) {
        if (db > mView.lowDb) {
            mLevels.push_back(db);
        }
    }
    update();
}

uint32_t UIAlignmentChart::ColorOf(const controller::AlignmentCurve& curve) const {
    switch (curve.kind) {
        case controller::AlignmentCurveKind::kSumNow:
            return mNowColor;
        case controller::AlignmentCurveKind::kSumProposed:
            return mSumColor;
        case controller::AlignmentCurveKind::kOutput:
            break;
    }
    return mPalette.empty() || curve.output < 0
               ? mSumColor
               : mPalette[static_cast<size_t>(curve.output) % mPalette.size()];
}

double UIAlignmentChart::FrequencyToX(double hz) const {
    return width() * std::log10(std::max(hz, 1.0) / kLowHz) / std::log10(kHighHz / kLowHz);
}

double UIAlignmentChart::GainToY(double db) const {
    return height() * (mView.highDb - db) / (mView.highDb - mView.lowDb);
}

void UIAlignmentChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter);
}

void UIAlignmentChart::DrawBand(QPainter& painter) {
    if (!(mView.bandLowHz > 0.0) || !(mView.bandHighHz > mView.bandLowHz)) {
        return;
    }
    const double left = FrequencyToX(mView.bandLowHz);
    painter.fillRect(QRectF(left, 0.0, FrequencyToX(mView.bandHighHz) - left, height()),
                     Argb(mBandColor));
}

void UIAlignmentChart::DrawGrid(QPainter& painter) {
    // The top edge stands for the solid line the other charts draw at 0 dB.
    const GridGeometry grid{rect(), 0, [this](double db) { return GainToY(db); },
                            [this](double hz) { return FrequencyToX(hz); }};
    chart::DrawGrid(painter, QPen(Argb(mLineColor), 1), grid, mLevels);
}

void UIAlignmentChart::DrawCurve(const controller::AlignmentCurve& curve) {
    mPolyline.clear();
    for (size_t k = 0; k < curve.hz.size() && k < curve.db.size(); ++k) {
        if (curve.hz[k] < kLowHz || curve.hz[k] > kHighHz || std::isnan(curve.db[k])) {
            continue;
        }
        mPolyline.emplace_back(FrequencyToX(curve.hz[k]),
                               GainToY(std::clamp(curve.db[k], -kDrawnDbLimit, kDrawnDbLimit)));
    }
    using Kind = controller::AlignmentCurveKind;
    const double pen = curve.kind == Kind::kOutput   ? kOutputPen
                       : curve.kind == Kind::kSumNow ? kSumNowPen
                                                     : kSumProposedPen;
    mRaster.Stroke(mPolyline, pen, ColorOf(curve), curve.kind == Kind::kSumNow);
}

void UIAlignmentChart::Paint(QPainter& painter) {
    painter.fillRect(rect(), Argb(mBackground));
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawBand(painter);
    DrawGrid(painter);
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    mRaster.Begin(QSize(static_cast<int>(std::ceil(width() * ratio)),
                        static_cast<int>(std::ceil(height() * ratio))),
                  ratio);
    // The outputs first, the sums over them, the proposal on top.
    for (const auto kind :
         {controller::AlignmentCurveKind::kOutput, controller::AlignmentCurveKind::kSumNow,
          controller::AlignmentCurveKind::kSumProposed}) {
        for (const controller::AlignmentCurve& curve : mView.curves) {
            if (curve.kind == kind) {
                DrawCurve(curve);
            }
        }
    }
    painter.drawImage(QPointF(0, 0), mRaster.Image());
}

}  // namespace ui
