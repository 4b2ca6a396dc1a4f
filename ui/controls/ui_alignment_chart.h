// The subwoofer alignment window's chart (skin tag "AlignChart", named
// "align_chart"): a logarithmic frequency axis from 20 Hz to 20 kHz over
// the dB range the window chooses, the grid of the other charts, the
// band where the outputs play together shaded, each chosen output's response thin in
// its colour, the sum as it plays now dashed and the sum with the proposal
// bold. Every colour is one the skin gives and readable on the background.
// Display only: the chart takes no input.
#pragma once

#include <QPointF>
#include <QWidget>
#include <cstdint>
#include <string_view>
#include <vector>

#include "controller/alignment_chart.h"
#include "ui/controls/curve_raster.h"

class QPainter;

namespace toolkit {
struct XmlElement;
class Window;
}  // namespace toolkit

namespace ui {

class UIAlignmentChart final : public QWidget, public controller::AlignmentChart {
public:
    static constexpr double kLowHz = 20.0;
    static constexpr double kHighHz = 20000.0;
    static constexpr double kOutputPen = 1.5;
    static constexpr double kSumNowPen = 2.0;
    static constexpr double kSumProposedPen = 3.0;

    explicit UIAlignmentChart(QWidget* parent);

    // What a window's builder does for the tag: the chart, with the
    // attributes of its layout node.
    static UIAlignmentChart* Build(const toolkit::XmlElement& node, QWidget* parent,
                                   toolkit::Window& window);

    // The chart's own attributes (names without regard to case): "bkcolor",
    // "linecolor" (the grid), "bandcolor" (the shaded band), "curvecolor"
    // (one colour per output, in output order, apart by spaces),
    // "nowcolor" and "sumcolor" (the two sums). Others are the toolkit's.
    void ApplyAttributes(const toolkit::XmlElement& node);
    void SetAttribute(std::string_view name, std::string_view value);

    // controller::AlignmentChart
    void ShowAlignment(const controller::AlignmentView& view) override;
    const controller::AlignmentView& View() const { return mView; }

    // The colour a curve is drawn in.
    uint32_t ColorOf(const controller::AlignmentCurve& curve) const;
    uint32_t Background() const { return mBackground; }
    const std::vector<uint32_t>& Palette() const { return mPalette; }

    double FrequencyToX(double hz) const;
    double GainToY(double db) const;

    // Paints the chart as its paint event does.
    void Paint(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawBand(QPainter& painter);
    void DrawGrid(QPainter& painter);
    void DrawCurve(const controller::AlignmentCurve& curve);

    controller::AlignmentView mView;
    uint32_t mBackground = 0xFF10141A;
    uint32_t mLineColor = 0xFF2C333D;
    uint32_t mBandColor = 0xFF1A2230;
    uint32_t mNowColor = 0xFF9AA4B2;
    uint32_t mSumColor = 0xFFFFFFFF;
    std::vector<uint32_t> mPalette;
    std::vector<int> mLevels;  // the dotted dB levels inside the range
    std::vector<QPointF> mPolyline;
    CurveRaster mRaster;
};

}  // namespace ui
