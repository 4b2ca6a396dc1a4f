// Painting the chart: the grid and its scale labels, the bypass text or the
// logo, every output's response curve, the band numbers, the selected band's
// label and Q handles, and the crossover handles.
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/log.h"
#include "toolkit/skin.h"
#include "toolkit/text_resources.h"
#include "ui/controls/chart_grid.h"
#include "ui/controls/ui_equalizer.h"
#include "ui/controls/ui_equalizer_parts.h"

namespace ui {

using namespace eqchart;

namespace {

// The dB levels that get a grid line; 0 dB is absent here because DrawGrid is handed the zero
// line's y in its geometry.
constexpr std::array<int, 5> kGridLevels = {-15, -10, -5, 5, 10};
// The frequencies and levels that carry a small scale label.
constexpr std::array<int, 10> kLabelFrequencies = {20,   50,   100,  200,   500,
                                                   1000, 2000, 5000, 10000, 20000};
// Each level label sits with its bottom on its grid line, 0 dB included, and is then shifted
// sideways by ClearOfHandles if a handle covers it.
constexpr std::array<int, 6> kLabelLevels = {10, 5, 0, -5, -10, -15};

// Colours are 0xAARRGGBB with alpha in the top byte, so the bypass text at alpha 0x77 is drawn
// partly transparent.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBypassTextColor = 0x77777777;
constexpr uint32_t kScaleTextColor = 0xFF6A7482;
// Fallback curve colours for a channel with no palette entry: the first for the current output,
// the second for the others.
constexpr uint32_t kNoPaletteCurrent = 0xff00c000;
constexpr uint32_t kNoPaletteOther = 0xff646464;
// Magnitudes beyond this are drawn at it: the curve leaves the chart anyway
// and the pixel maths stays finite.
constexpr double kDrawnDbLimit = 1000.0;

// Reads a stored 0xAARRGGBB value the way QColor::fromRgba does, alpha first.
QColor Argb(uint32_t argb) {
    return QColor::fromRgba(argb);
}

// DrawBezierChain hands on only this pen's width, colour and whether it is dashed to the raster.
QPen CurvePen(uint32_t argb, double width) {
    QPen pen(Argb(argb), width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

// Thousands become "k" by integer division: 1000 gives "1k", 20000 gives "20k", 500 stays "500".
QString ScaleFrequencyText(int hz) {
    return hz >= 1000 ? QString::number(hz / 1000) + "k" : QString::number(hz);
}

// Only positive levels get a sign added: 10 gives "+10", 0 gives "0", and -5 keeps its own minus.
QString ScaleLevelText(int db) {
    return db > 0 ? "+" + QString::number(db) : QString::number(db);
}

}  // namespace

// ---- painting ----

void UIEqualizer::paintEvent(QPaintEvent*) {
    // Everything is drawn in Paint, which takes any painter, not only one on this widget.
    QPainter painter(this);
    Paint(painter);
}

// A spec with no positive pixel size keeps the widget's font as it is, bold included; otherwise
// the size is scaled with a floor of 6 px.
QFont UIEqualizer::FontFor(const FontSpec& spec) const {
    QFont f = font();
    if (spec.pixelSize > 0) {
        f.setPixelSize(std::max(6, scaled(spec.pixelSize)));
        f.setBold(spec.bold);
    }
    return f;
}

// Centre wins over right and vertical centre over bottom; with none of these bits set, text sits
// at the top left. For example kStyleCenter | kStyleBottom gives AlignHCenter | AlignBottom.
int UIEqualizer::TextFlags() const {
    int flags = 0;
    flags |= (mTextStyle & kStyleCenter)  ? Qt::AlignHCenter
             : (mTextStyle & kStyleRight) ? Qt::AlignRight
                                          : Qt::AlignLeft;
    flags |= (mTextStyle & kStyleVCenter)  ? Qt::AlignVCenter
             : (mTextStyle & kStyleBottom) ? Qt::AlignBottom
                                           : Qt::AlignTop;
    flags |= (mTextStyle & kStyleSingleLine) ? Qt::TextSingleLine : 0;
    flags |= (mTextStyle & kStyleWordBreak) ? Qt::TextWordWrap : 0;
    return flags;
}

// Negative channels and channels past the palette's end have no entry.
bool UIEqualizer::HasPaletteEntry(int channel) const {
    return channel >= 0 && channel < static_cast<int>(mPalette.size());
}

// The colour is chosen in order: a nonzero forced colour from the model settings, then a fixed
// colour for some model ids, then the gray-text blue-curve setting, then the channel's palette
// entry, then the fallback. The width is 2 px at 100 %, so 3 px at a Scale() of 150.
QPen UIEqualizer::CurrentPen() const {
    const int channel = mCurves->current;
    const app::ModelCfg& cfg = Cfg();
    uint32_t color;
    if (cfg.mCRUVE_FORCE_COLOR != 0) {
        color = cfg.mCRUVE_FORCE_COLOR;
    } else if (cfg.mSw_Model_ID == 1 || (cfg.mSw_Model_ID >= 42 && cfg.mSw_Model_ID <= 45)) {
        color = 0xff2bbbff;
    } else if (cfg.mEQ_TEXT_LINE_GRAY_CURVE_BLUE) {
        color = 0xff026df9;
    } else if (HasPaletteEntry(channel)) {
        color = mPalette[static_cast<size_t>(channel)];
    } else {
        color = kNoPaletteCurrent;
    }
    return CurvePen(color, 2.0 * Scale() / 100.0);
}

// Other outputs are drawn 2 px wide (at 100 %) when the current output has a palette entry and 3
// px wide when it has none.
QPen UIEqualizer::OtherPen(int channel) const {
    const uint32_t color =
        HasPaletteEntry(channel) ? mPalette[static_cast<size_t>(channel)] : kNoPaletteOther;
    const double width = (HasPaletteEntry(mCurves->current) ? 2.0 : 3.0) * Scale() / 100.0;
    return CurvePen(color, width);
}

// The last stored point is never drawn, so fewer than three stored points draw nothing. A pen
// style other than solid is passed on as dashed.
void UIEqualizer::DrawBezierChain(const std::vector<QPoint>& points, const QPen& pen) {
    // Every stored point but the last, cut to the 3k + 1 points a chain of
    // cubic segments takes, each segment flattened to lines a few pixels
    // long.
    const int passed = static_cast<int>(points.size()) - 1;
    if (passed < 2) {
        return;
    }
    FlattenBezierChain(std::span<const QPoint>(points.data(), static_cast<size_t>(passed)),
                       mPolyline);
    mRaster.Stroke(mPolyline, pen.widthF(), pen.color().rgba(), pen.style() != Qt::SolidLine);
}

// Each point's x comes straight from the precomputed log10 frequencies rather than from
// FrequencyToX: a point at the middle of the log span from MinHz() to kHighHz lands at mLeft +
// mWidth / 2.
void UIEqualizer::DrawCurve(int channel, const QPen& pen) {
    const Curves& c = *mCurves;
    const auto& hz = c.frequency[static_cast<size_t>(channel)];
    const auto& db = c.magnitude[static_cast<size_t>(channel)];
    const auto& phase = c.phase[static_cast<size_t>(channel)];
    const auto& logHz = c.logHz[static_cast<size_t>(channel)];
    const double lowLog = std::log10(static_cast<double>(MinHz()));
    const double spanLog = std::log10(static_cast<double>(kHighHz)) - lowLog;
    // Points up to 10 Hz below the chart and 100 Hz above it are kept, so the curve runs up to
    // both edges instead of stopping at the nearest point inside.
    const double lowest = MinHz() - 10.0;
    const double highest = kHighHz + 100.0;
    mStroke.clear();
    mPhaseStroke.clear();
    CurveSmoother smoother;
    CurveSmoother phaseSmoother;
    auto yOf = [this](double value) {
        return GainToY(std::clamp(value, -kDrawnDbLimit, kDrawnDbLimit));
    };
    // From the highest frequency down; each point after the first is the
    // mean of itself and the point stored before it, and points left of the
    // chart repeat that one, so the curve ends at the left edge.
    for (int k = model::kCurvePoints - 1; k >= 0; --k) {
        const double f = hz[static_cast<size_t>(k)];
        const double m = db[static_cast<size_t>(k)];
        const double p = phase[static_cast<size_t>(k)];
        // A NaN magnitude skips the point; while phase is shown, a NaN phase skips it in both
        // strokes, which keeps the two strokes built from the same frequencies.
        if (!(f >= lowest && f <= highest) || std::isnan(m) || (mShowPhase && std::isnan(p))) {
            continue;
        }
        const double x = mLeft + mWidth * (logHz[static_cast<size_t>(k)] - lowLog) / spanLog;
        mStroke.push_back(smoother.Next(QPointF(x, yOf(m)), mLeft));
        if (mShowPhase) {
            mPhaseStroke.push_back(phaseSmoother.Next(QPointF(x, yOf(p)), mLeft));
        }
    }
    DrawBezierChain(mStroke, pen);
    if (mShowPhase) {
        QPen dashed = pen;
        dashed.setStyle(Qt::DashLine);
        DrawBezierChain(mPhaseStroke, dashed);
    }
}

// The line width is Scale() / 100 in whole pixels: 1 at 150 %, 2 at 250 %, and 0 below 100 %,
// which in Qt is the one-pixel cosmetic pen.
void UIEqualizer::DrawGrid(QPainter& painter) {
    const int lineWidth = Scale() / 100;
    const chart::GridGeometry grid{QRect(mLeft, mTop, mWidth, mHeight), static_cast<int>(mZeroY),
                                   [this](double db) { return GainToY(db); },
                                   [this](double hz) { return FrequencyToX(hz); }};
    chart::DrawGrid(painter, QPen(Argb(mLineColor), lineWidth), grid, kGridLevels);
}

void UIEqualizer::DrawAxisLabels(QPainter& painter) {
    // Small and muted, inside the chart and under the curves.
    QFont small = font();
    small.setBold(false);
    small.setPixelSize(std::max(6, scaled(9)));
    painter.setFont(small);
    painter.setPen(Argb(kScaleTextColor));
    const int pad = scaled(2);
    const int textHeight = scaled(kScaleLabelHeight);
    // Each frequency label stands just right of its grid line along the bottom edge.
    for (int hz : kLabelFrequencies) {
        const int x = static_cast<int>(FrequencyToX(hz));
        const QString text = ScaleFrequencyText(hz);
        // The label at kHighHz would fall outside the chart, so it is right-aligned to the left of
        // its line instead.
        if (hz == kHighHz) {
            painter.drawText(
                QRect(x - pad - scaled(40), mBottom - textHeight - pad, scaled(40), textHeight),
                Qt::AlignRight | Qt::AlignBottom, text);
        } else {
            painter.drawText(QRect(x + pad, mBottom - textHeight - pad, scaled(40), textHeight),
                             Qt::AlignLeft | Qt::AlignBottom, text);
        }
    }
    for (int db : kLabelLevels) {
        const int y = static_cast<int>(GainToY(db));
        const QString text = ScaleLevelText(db);
        // The rectangle is exactly as wide as the text, so ClearOfHandles only moves the label
        // when a handle covers the text itself.
        const QRect label(mLeft + pad, y - textHeight,
                          painter.fontMetrics().horizontalAdvance(text), textHeight);
        painter.drawText(ClearOfHandles(label, true), Qt::AlignLeft | Qt::AlignBottom, text);
    }
}

// A band's number or a crossover handle over a scale label would hide it
// (bands rest on the 0 dB line, the first at the chart's left edge, and a
// high-pass at 20 Hz stands there too): the label moves along its row, away
// from the edge it stands at, until nothing covers it.
QRect UIEqualizer::ClearOfHandles(QRect label, bool fromLeft) const {
    // Every band's number box can cover a label, and so can each crossover handle whose frequency
    // is not -1, the value drawHandle also treats as no handle.
    std::vector<QRect> handles;
    for (int i = 0; i < mBandCount; ++i) {
        handles.push_back(mMarkerBoxes[static_cast<size_t>(i)].ToQRect());
    }
    for (const auto& [hz, box] : {std::pair{mHpFreq, mHpBox}, std::pair{mLpFreq, mLpBox}}) {
        if (hz != -1) {
            handles.push_back(box.ToQRect());
        }
    }
    const int gap = scaled(2);
    // Each move jumps the label past the box that covers it, and there are at most handles.size()
    // + 1 tries, so the loop ends even when the boxes keep pushing the label onto one another. In
    // that case the label's last position is returned.
    for (size_t moves = 0; moves <= handles.size(); ++moves) {
        const auto covering = std::find_if(handles.begin(), handles.end(),
                                           [&](const QRect& box) { return box.intersects(label); });
        if (covering == handles.end()) {
            break;
        }
        // QRect::right() is left + width - 1, hence the + 1. For example, with a box from x 0 to
        // 15 and a gap of 2, a label moving from the left edge lands at x 18.
        label.moveLeft(fromLeft ? covering->right() + 1 + gap
                                : covering->left() - gap - label.width());
    }
    return label;
}

// After a resize the whole layout is redone. Otherwise only the label and the crossover handles
// are laid out again, since the selection, a drag or the Q can change between paints. Everything
// after that is painted in order, each item over the ones before it.
void UIEqualizer::Paint(QPainter& painter) {
    app::Log("DoPaint!!\n");
    if (!mLayoutValid) {
        FullLayout();
    } else {
        LayoutLabel();
        LayoutCrossover();
    }
    painter.fillRect(QRect(mLeft, mTop, mWidth, mHeight), Argb(mBackground));
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawGrid(painter);
    DrawAxisLabels(painter);
    DrawLevelScale(painter);

    const int flags = TextFlags();
    // The box for the logo or the bypass text starts 40 px below the top, and this offset is not
    // scaled.
    const QRect bypassBox(mLeft, mTop + 40, mWidth, mHeight - 40);
    // A logo takes the place of the all-bypass text; the text is shown only when there is no logo
    // and mAllZero is set.
    if (!mLogo.empty()) {
        QPixmap logo = toolkit::Skin::Instance().Image(mLogo, Scale());
        if (!logo.isNull()) {
            QRect target = logo.rect();
            target.moveCenter(bypassBox.center());
            painter.drawPixmap(target, logo);
        }
    } else if (mAllZero) {
        painter.setFont(FontFor(mBypassFont));
        painter.setPen(Argb(kBypassTextColor));
        QString text = QString::fromStdString(toolkit::Translate("${all_bypass}"));
        if (mTextStyle & kStyleEndEllipsis) {
            text = painter.fontMetrics().elidedText(text, Qt::ElideRight, bypassBox.width());
        }
        painter.drawText(bypassBox, flags, text);
    }

    // The curves, anti-aliased, in a layer of their own laid over the grid.
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    mRaster.Begin(QSize(static_cast<int>(std::ceil(mWidth * ratio)),
                        static_cast<int>(std::ceil(mHeight * ratio))),
                  ratio);
    const Curves& c = *mCurves;
    // Outputs that are shown, apart from the current one, go first, then the measurement layers,
    // and the current output's curve last so it lies over all of them. A current index outside the
    // count draws no current curve.
    for (int i = 0; i < c.count; ++i) {
        if (i != c.current && c.show[static_cast<size_t>(i)]) {
            DrawCurve(i, OtherPen(i));
        }
    }
    DrawLayers();
    if (c.current >= 0 && c.current < c.count) {
        DrawCurve(c.current, CurrentPen());
    }
    painter.drawImage(QPointF(mLeft, mTop), mRaster.Image());

    painter.setFont(FontFor(mFont));
    // The band numbers are drawn over the curves, with the selected band's number in the selection
    // colour.
    for (int i = 0; i < mBandCount; ++i) {
        painter.setPen(Argb(i == mCurrentControlIndex ? mSelectTextColor : kWhite));
        painter.drawText(mMarkerBoxes[static_cast<size_t>(i)].ToQRect(), flags,
                         mMarkerTexts[static_cast<size_t>(i)]);
    }
    if (SelectedValid()) {
        // A backing under the label keeps it readable over the curves.
        const QRect labelBox = mLabelBox.ToQRect();
        // The backing covers just the text's bounding box, widened by 2 px (at 100 %) on each
        // side, and uses the background colour with its alpha set to 0xC0.
        QRect textBox = painter.fontMetrics().boundingRect(labelBox, flags, mLabelText);
        painter.fillRect(textBox.adjusted(-scaled(2), 0, scaled(2), 0),
                         QColor::fromRgba((mBackground & 0x00FFFFFFu) | 0xC0000000u));
        painter.setPen(Argb(mSelectTextColor));
        painter.drawText(labelBox, flags, mLabelText);
        if (mDragAllDirection) {
            // The rectangle is shrunk by one pixel because drawRect with a one-pixel pen covers
            // one pixel more than the box.
            painter.setPen(QPen(Argb(mSelectTextColor), Scale() / 100));
            for (const Box& handle : mQHandles) {
                painter.drawRect(handle.ToQRect().adjusted(0, 0, -1, -1));
            }
        }
    }
    const bool fullNames = Cfg().mUSE_FULL_PASS_FILTER_NAME;
    // A frequency of -1 means no such filter, so no handle is drawn; the handle being dragged is
    // drawn in the selection colour. TextDontClip lets a name such as "HPF" reach past its box.
    auto drawHandle = [&](int hz, const Box& box, Capture dragged, const char* name) {
        if (hz != -1) {
            painter.setPen(Argb(mCapture == dragged ? mSelectTextColor : kWhite));
            painter.drawText(box.ToQRect(), Qt::AlignCenter | Qt::TextDontClip, name);
        }
    };
    drawHandle(mHpFreq, mHpBox, Capture::HP_CAPTURED, fullNames ? "HPF" : "H");
    drawHandle(mLpFreq, mLpBox, Capture::LP_CAPTURED, fullNames ? "LPF" : "L");
    // The focus frame uses alpha 90 of 255, sits one pixel inside the chart's edge and is always
    // at least one pixel wide.
    if (mFocused) {
        QColor focus = Argb(mSelectTextColor);
        focus.setAlpha(90);
        painter.setPen(QPen(focus, std::max(1, Scale() / 100)));
        painter.drawRect(QRect(mLeft + 1, mTop + 1, mWidth - 3, mHeight - 3));
    }
}

}  // namespace ui
