// What the EQ chart draws, read from its pixels: band numbers and labels where
// the user needs them, the all-bypass text, the curve pens with and without
// the skin's palette, the grid's right edge, the curves' frequency range, and
// the geometry at every display scale.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/model_cfg.h"
#include "chart_harness.h"
#include "colour_distance.h"
#include "model/filter_import_summary.h"
#include "toolkit/text_resources.h"
#include "ui/controls/ui_alignment_chart.h"

namespace ui {
namespace {

using testing::ChartWindow;
using testing::CountNear;
using testing::Grab;

// Colour of the unselected band numbers and the crossover letters.
const QColor kWhite(255, 255, 255);
// The chart's background fill; tests compare against it exactly to prove that nothing was drawn at
// a pixel.
const QColor kBackground(0x10, 0x14, 0x1A);

model::EqBand BandAt(int hz, float db, float q = 1.0f) {
    model::EqBand band;
    band.freq = hz;
    band.eqGain = db;
    band.eqFactor = q;
    return band;
}

// WCAG relative luminance and contrast.
double Luminance(QColor c) {
    // sRGB linearisation with WCAG's 0.03928 threshold.
    auto channel = [](int v) {
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
double Contrast(QColor a, QColor b) {
    double la = Luminance(a);
    double lb = Luminance(b);
    // Contrast ratio, running from 1 (same luminance) to 21 (black on white); the tests ask for
    // 4.5, the WCAG AA level for normal text.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Rows of one pixel column that show the colour (within a tolerance).
std::vector<int> RowsOf(const QImage& image, int x, QColor color, int tolerance = 8) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        // A 1 x 1 rectangle makes CountNear a single-pixel test.
        if (CountNear(image, QRect(x, y, 1, 1), color, tolerance) == 1) {
            rows.push_back(y);
        }
    }
    return rows;
}

TEST(ChartGeometry, EveryMeasureScalesWithTruncation) {
    for (int s : {100, 125, 150}) {
        SCOPED_TRACE(s);
        ChartWindow window(s);
        UIEqualizer& chart = window.Chart();
        EXPECT_EQ(chart.Scale(), s);
        // Sizes truncate: at 125 %, 626 * 125 / 100 = 782.5 gives 782.
        EXPECT_EQ(chart.width(), 626 * s / 100);
        EXPECT_EQ(chart.height(), 198 * s / 100);
        // 25 * 125 / 100 = 31.25 gives 31, and 25 * 150 / 100 = 37.5 gives 37.
        EXPECT_EQ(chart.scaled(25), s == 125 ? 31 : s == 150 ? 37 : 25);
        chart.setDragAllDirection(true);
        chart.setCurEqBands(testing::SpreadBands(3), 1);
        chart.setCurEqHpLp(100, 5000);
        // The 0 dB line sits 12 dB down a 30 dB range, in whole pixels: 198 * 12 / 30 = 79.2 gives
        // 79 at 100 %.
        EXPECT_EQ(chart.ZeroY(), static_cast<float>(chart.height() * 12 / 30));
        const QPoint p = chart.BandPoint(1);
        EXPECT_EQ(chart.MarkerBox(1), QRect(p.x() - 8 * s / 100, p.y() - 8 * s / 100,
                                            2 * (8 * s / 100), 2 * (8 * s / 100)));
        EXPECT_EQ(chart.LabelBox(), QRect(p.x() - 75 * s / 100, p.y() + 14 * s / 100,
                                          2 * (75 * s / 100), 29 * s / 100 - 14 * s / 100));
        EXPECT_EQ(chart.QHandleBox(0).left(), p.x() - 81 * s / 100 - 4 * s / 100);
        EXPECT_EQ(chart.HpBox().width(), 2 * (7 * s / 100));
        EXPECT_EQ(chart.HpBox().height(), 10 * s / 100);
        EXPECT_EQ(chart.LpBox().height(), 10 * s / 100 + 2);
        // The high-pass box is centred between the -5 dB line and the top of the -10 dB label,
        // which stands scaled(11) above its own line.
        const int gapTop = static_cast<int>(chart.GainToY(-5));
        const int gapBottom = static_cast<int>(chart.GainToY(-10)) - chart.scaled(11);
        EXPECT_EQ(chart.HpBox().top(), (gapTop + gapBottom - 10 * s / 100) / 2);
        EXPECT_EQ(chart.LpBox().top(), static_cast<int>(chart.GainToY(-11)));
        // Without drag in all directions, the label is 50 px wide at 100 %, shows only the gain,
        // and has no Q handles.
        chart.setDragAllDirection(false);
        EXPECT_EQ(chart.LabelBox().width(), 2 * (25 * s / 100));
        EXPECT_EQ(chart.LabelText(), "0.0 dB");
        EXPECT_TRUE(chart.QHandleBox(1).isEmpty());
    }
}

TEST(ChartGeometry, ScaleRunsFromTwentyHertzToTwentyKilohertzAndTwelveToMinusEighteen) {
    ChartWindow window(100);
    UIEqualizer& chart = window.Chart();
    chart.setCurEqBands(testing::SpreadBands(2), -1);
    // The Y scale is split at 0 dB: 12 dB over the 79 px above, 18 dB over the 119 px below.
    EXPECT_EQ(chart.ZeroY(), 79.0f);  // 198 * 12 / 30, whole pixels
    EXPECT_EQ(chart.XToFrequency(0), 20);
    EXPECT_EQ(chart.XToFrequency(626), 20000);
    // x is proportional to log10(f / 20) over three decades; 1000 Hz gives 626 * log10(50) / 3,
    // about 354.9.
    EXPECT_NEAR(chart.FrequencyToX(1000), 626 * std::log10(50.0) / 3, 1e-9);
    for (int hz : {20, 63, 1000, 4321, 19999}) {
        // A round trip through pixel space loses at most 1 Hz.
        EXPECT_NEAR(chart.XToFrequency(chart.FrequencyToX(hz)), hz, 1) << hz;
    }
    EXPECT_DOUBLE_EQ(chart.GainToY(12), 0.0);
    EXPECT_DOUBLE_EQ(chart.GainToY(-18), 198.0);
    // 79 - round(474) / 12 = 79 - 39.5 = 39.5: the upper half's scale.
    EXPECT_DOUBLE_EQ(chart.GainToY(6), 79.0 - std::round(79.0 * 6) / 12);
    // 79 + round(1071) / 18 = 79 + 59.5 = 138.5: the lower half's scale.
    EXPECT_DOUBLE_EQ(chart.GainToY(-9), 79.0 + std::round(119.0 * 9) / 18);
    EXPECT_DOUBLE_EQ(chart.YToGain(0), 12.0);
    EXPECT_DOUBLE_EQ(chart.YToGain(198), -18.0);
    EXPECT_DOUBLE_EQ(chart.YToGain(79), 0.0);
}

TEST(ChartBands, MarkerBoxesAtTheEdgesStayWholeAndShowTheirNumbers) {
    ChartWindow window(100);
    UIEqualizer& chart = window.Chart();
    chart.setCurEqBands(std::vector<model::EqBand>{BandAt(20, 12), BandAt(20000, -18),
                                                   BandAt(21, -17), BandAt(1000, 0), BandAt(5, 40)},
                        -1);
    // 20 Hz at +12 dB is the top-left corner; the 16 x 16 box is clamped to start at 0,0 instead
    // of centring on the point.
    EXPECT_EQ(chart.MarkerBox(0), QRect(0, 0, 16, 16));
    // The bottom-right corner: 626 - 16 = 610 and 198 - 16 = 182.
    EXPECT_EQ(chart.MarkerBox(1), QRect(610, 182, 16, 16));
    EXPECT_EQ(chart.MarkerBox(2), QRect(0, 182, 16, 16));
    const QPoint middle = chart.BandPoint(3);
    // 0 dB lies on y 79, so the box top is 79 - 8 = 71.
    EXPECT_EQ(chart.MarkerBox(3), QRect(middle.x() - 8, 71, 16, 16));
    EXPECT_EQ(chart.MarkerBox(4), QRect(0, 0, 16, 16)) << "values beyond the chart sit on its edge";
    const QImage image = Grab(chart);
    // Band 4 shares band 0's box, so only the first four are checked for a visible number.
    for (int band = 0; band < 4; ++band) {
        EXPECT_GT(CountNear(image, chart.MarkerBox(band), kWhite, 60), 3) << band;
    }
}

TEST(ChartBands, SelectedBandNumberAndLabelUseTheSelectColour) {
    ChartWindow window(100);
    UIEqualizer& chart = window.Chart();
    chart.setDragAllDirection(true);
    chart.setCurEqBands(std::vector<model::EqBand>{BandAt(100, 0), BandAt(1000, -3.5f, 1.41f)}, 1);
    // The Q as the amplifier keeps it, in tenths.
    EXPECT_EQ(chart.LabelText(), "1000 Hz 1.40 Q -3.5 dB");
    const QColor select = QColor::fromRgba(chart.SelectTextColor());
    const QImage image = Grab(chart);
    // Only the selected band's number takes the select colour; the others stay white.
    EXPECT_GT(CountNear(image, chart.MarkerBox(1), select, 40), 3);
    EXPECT_EQ(CountNear(image, chart.MarkerBox(1), kWhite, 40), 0);
    EXPECT_GT(CountNear(image, chart.MarkerBox(0), kWhite, 60), 3);
    EXPECT_EQ(CountNear(image, chart.MarkerBox(0), select, 40), 0);
    EXPECT_GT(CountNear(image, chart.LabelBox(), select, 40), 20);
    for (int side : {0, 1}) {
        EXPECT_GT(CountNear(image, chart.QHandleBox(side), select, 10), 10) << side;
    }
}

TEST(ChartBands, LabelMovesAboveThePointNearTheBottom) {
    ChartWindow window(100);
    UIEqualizer& chart = window.Chart();
    struct Case {
        float db;
        int top;
        int bottom;
    };
    // y = 0, 79, 184 and 198 on the 198 px chart.
    for (Case c : {Case{12, 22, 37}, Case{0, 93, 108}, Case{-16, 155, 170}, Case{-18, 161, 176}}) {
        chart.setCurEqBands(std::vector<model::EqBand>{BandAt(1000, c.db)}, 0);
        const QRect label = chart.LabelBox();
        EXPECT_EQ(label.top(), c.top) << c.db;
        EXPECT_EQ(label.top() + label.height(), c.bottom) << c.db;
        EXPECT_GT(CountNear(Grab(chart), label, QColor::fromRgba(chart.SelectTextColor()), 40), 10)
            << c.db;
    }
    EXPECT_LT(chart.LabelBox().bottom(), chart.BandPoint(0).y());
    // At the sides the label keeps its whole width inside the chart.
    chart.setCurEqBands(std::vector<model::EqBand>{BandAt(20, 0), BandAt(20000, 0)}, 0);
    // The label is shifted right or left rather than cut off at either edge.
    EXPECT_EQ(chart.LabelBox().left(), 0);
    chart.setCurEqBands(std::vector<model::EqBand>{BandAt(20, 0), BandAt(20000, 0)}, 1);
    EXPECT_EQ(chart.LabelBox().left() + chart.LabelBox().width(), 626);
}

TEST(ChartText, AllBypassTextShowsFortyPixelsBelowTheTopWhenEveryGainIsZero) {
    ChartWindow window(100);
    UIEqualizer& chart = window.Chart();
    auto bands = testing::SpreadBands(3);
    chart.setCurEqBands(bands, -1);
    ASSERT_TRUE(chart.AllZero());
    const QImage bypassed = Grab(chart);
    bands[0].eqGain = 12.0f;  // its number moves to the top-left corner
    chart.setCurEqBands(bands, -1);
    EXPECT_FALSE(chart.AllZero());
    const QImage shaped = Grab(chart);
    // Beside that corner the +10 dB label moves out from under the number.
    const QRect text =
        testing::Difference(bypassed.copy(50, 0, 576, 198), shaped.copy(50, 0, 576, 198))
            .translated(50, 0);
    ASSERT_FALSE(text.isEmpty());
    const std::string translated = toolkit::Translate("${all_bypass}");
    ASSERT_NE(translated, "${all_bypass}");
    QFont font = chart.font();
    font.setPixelSize(22);
    font.setBold(true);
    const int advance = QFontMetrics(font).horizontalAdvance(QString::fromStdString(translated));
    // The width matches the translated text in 22 px bold, allowing 6 px of glyph overhang.
    EXPECT_NEAR(text.width(), advance, 6);
    // 313 is the horizontal centre of the 626 px chart.
    EXPECT_NEAR(text.center().x(), 313, 4);
    EXPECT_NEAR(text.center().y(), (40 + 198) / 2, 4);  // centred in [top + 40, bottom]
    EXPECT_GT(text.top(), 40);
    // The text is a faint grey, never white.
    EXPECT_EQ(CountNear(bypassed, text, kWhite, 60), 0);
    EXPECT_GT(CountNear(bypassed, text, QColor(0x40, 0x42, 0x45), 2), 30);

    // A logo takes the text's place.
    chart.setCurEqBands(testing::SpreadBands(3), -1);
    // With the logo attribute set, even to a file that cannot be found, the grey text is no longer
    // drawn.
    chart.SetAttribute("curvelogo", "no_such_logo.png");
    EXPECT_EQ(CountNear(Grab(chart), text, QColor(0x40, 0x42, 0x45), 2), 0);
}

// Pixels of the scales' labels: their blue-grey (blue some 25 above red)
// at three fifths of its strength or more, where a band's white number, its
// edges blended into the background included, stays near grey.
int LabelPixels(const QImage& image, const QRect& area) {
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The comparison adds 1 or 0. The background (0x10,0x14,0x1A) fails the test, and
            // white has blue - red = 0, so neither counts.
            count += pixel.blue() - pixel.red() >= 18 && pixel.green() > 60;
        }
    }
    return count;
}

// The scales' labels keep clear of the band numbers and the crossover
// handles: bands resting on the 0 dB line at the chart's left edge and at
// 16 kHz, beside the measurement's level scale, and the handles of a
// high-pass at 20 Hz and a low-pass at 20 kHz leave every label readable
// beside them.
TEST(ChartText, ScaleLabelsKeepClearOfTheBandNumbers) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        ChartWindow window(scale);
        UIEqualizer& chart = window.Chart();
        chart.setCurEqBands(std::vector<model::EqBand>{BandAt(20, 0), BandAt(16000, 0)}, -1);
        // Handles at both ends of the range: 20 Hz and 20 kHz.
        chart.setCurEqHpLp(20, 20000);
        controller::MeasurementLayers layers;
        layers.targetShown = true;  // amber: no label's blue-grey
        layers.hz = {20.0, 20000.0};
        layers.target = {-12.0, -12.0};
        layers.levelDb = 84.0;
        chart.setMeasurementLayers(layers);
        const QImage image = Grab(chart);
        for (int band : {0, 1}) {
            EXPECT_EQ(LabelPixels(image, chart.MarkerBox(band)), 0) << band;
        }
        EXPECT_EQ(LabelPixels(image, chart.HpBox()), 0);
        EXPECT_EQ(LabelPixels(image, chart.LpBox()), 0);
        // The label row starts scaled(11) above the 0 dB line (68 to 78 at 100 %). The left
        // quarter holds the "0" label and the right quarter the level "84" taken from levelDb.
        const int row = static_cast<int>(chart.ZeroY()) - chart.scaled(11);
        const int quarter = chart.width() / 4;
        EXPECT_GT(LabelPixels(image, QRect(0, row, quarter, chart.scaled(11))), 0) << "0";
        EXPECT_GT(LabelPixels(image, QRect(3 * quarter, row, quarter, chart.scaled(11))), 0)
            << "84";
    }
}

// A high-pass at 20 Hz puts its "H" at the chart's left edge, where the
// level scale's labels stand: it sits between the -5 dB line and the -10 dB
// label, so every label stays where it is, readable and unmoved.
TEST(ChartText, TheHighPassHandleSitsBetweenTheLevelLabels) {
    for (int scale : {100, 150, 200}) {
        SCOPED_TRACE(scale);
        ChartWindow window(scale);
        UIEqualizer& chart = window.Chart();
        chart.setCurEqBands(std::vector<model::EqBand>{BandAt(16000, 0)}, -1);
        // -1 leaves out the high-pass handle, which gives a baseline to compare against.
        chart.setCurEqHpLp(-1, 20000);
        const QImage without = Grab(chart);
        chart.setCurEqHpLp(20, 20000);
        const QImage with = Grab(chart);
        ASSERT_FALSE(chart.HpBox().isEmpty());
        const int quarter = chart.width() / 4;
        for (int db : {-5, -10, -15}) {
            const int line = static_cast<int>(chart.GainToY(db));
            // Each label sits in the scaled(11) rows above its line. The row must be identical
            // with and without the handle, so the label neither moves nor gets covered.
            const QRect labelRow(0, line - chart.scaled(11), quarter, chart.scaled(11));
            EXPECT_GT(LabelPixels(with, labelRow), 0) << db;
            EXPECT_TRUE(testing::Difference(with.copy(labelRow), without.copy(labelRow)).isEmpty())
                << db << " dB label moved or covered";
        }
    }
}

TEST(ChartPens, WithoutAPaletteTheCurrentCurveIsGreenAndTheOthersWideGrey) {
    ChartWindow window(100, true);
    UIEqualizer& chart = window.Chart();
    ASSERT_TRUE(chart.Palette().empty());
    // Output 0 at -7 dB (y 125), output 1 at +7 dB (y 33), output 2 at
    // +3 dB not shown.
    testing::Feed(chart, testing::FlatCurves({-7, 7, 3}, {1, 1, 0}), 0);
    const QImage image = Grab(chart);
    const int x = 300;
    // -7 dB: 79 + 833 / 18 is about 125.3, giving rows 124 and 125. +7 dB: 79 - 553 / 12 is about
    // 32.9, giving rows 32 and 33.
    EXPECT_EQ(RowsOf(image, x, QColor(0x00, 0xc0, 0x00)), (std::vector<int>{124, 125}));
    EXPECT_EQ(RowsOf(image, x, QColor(0x64, 0x64, 0x64)), (std::vector<int>{32, 33}));
    // Three pixels wide: half-covered rows on both sides of the grey line,
    // none beside the green one.
    for (int y : {31, 34}) {
        const int red = image.pixelColor(x, y).red();
        // These edge rows blend the 0x64 grey with the background's red of 0x10, so they fall in
        // between.
        EXPECT_GT(red, 0x28) << y;
        EXPECT_LT(red, 0x50) << y;
    }
    EXPECT_EQ(image.pixelColor(x, 123), kBackground);
    EXPECT_EQ(image.pixelColor(x, 126), kBackground);
    // y 59 is where +3 dB would fall: 79 - 237 / 12 is about 59.3.
    EXPECT_EQ(image.pixelColor(x, 59), kBackground) << "a hidden output draws nothing";

    // Output 1 current: it turns green and output 0 grey.
    testing::Feed(chart, testing::FlatCurves({-7, 7, 3}, {1, 1, 0}), 1);
    const QImage swapped = Grab(chart);
    EXPECT_EQ(RowsOf(swapped, x, QColor(0x00, 0xc0, 0x00)), (std::vector<int>{32, 33}));
    EXPECT_EQ(RowsOf(swapped, x, QColor(0x64, 0x64, 0x64)), (std::vector<int>{124, 125}));
}

TEST(ChartPens, TheSkinsPaletteColoursEveryOutputTwoPixelsWide) {
    ChartWindow window(100);
    UIEqualizer& chart = window.Chart();
    const std::vector<uint32_t>& palette = chart.Palette();
    // One palette colour per output channel of the current model.
    ASSERT_EQ(static_cast<int>(palette.size()), app::CurrentModelCfg().mOUT_CHANNEL_NUMBER);
    // With output 2 current and a palette in use, every output keeps its palette colour; none
    // turns green.
    testing::Feed(chart, testing::FlatCurves({-7, 7, 3}, {1, 1, 1}), 2);
    const QImage image = Grab(chart);
    EXPECT_EQ(RowsOf(image, 300, QColor::fromRgba(palette[0])), (std::vector<int>{124, 125}));
    EXPECT_EQ(RowsOf(image, 300, QColor::fromRgba(palette[1])), (std::vector<int>{32, 33}));
    EXPECT_EQ(RowsOf(image, 300, QColor::fromRgba(palette[2])), (std::vector<int>{58, 59}));
    // No blended rows beside the line, unlike the three-pixel grey.
    EXPECT_EQ(image.pixelColor(300, 31), kBackground);
    EXPECT_EQ(image.pixelColor(300, 34), kBackground);
}

TEST(ChartPens, SkinColoursAreDistinctAndReadableOnTheChart) {
    ChartWindow window(100);
    UIEqualizer& chart = window.Chart();
    const std::vector<uint32_t>& palette = chart.Palette();
    for (size_t i = 0; i < palette.size(); ++i) {
        const QColor a = QColor::fromRgba(palette[i]);
        EXPECT_EQ(a.alpha(), 255) << i;
        EXPECT_GE(Contrast(a, kBackground), 4.5) << i;
        for (size_t j = i + 1; j < palette.size(); ++j) {
            const QColor b = QColor::fromRgba(palette[j]);
            // Manhattan distance in RGB; 90 is the minimum gap between any two palette entries.
            const int distance = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                                 std::abs(a.blue() - b.blue());
            EXPECT_GT(distance, 90) << i << " and " << j;
        }
    }
    const QColor select = QColor::fromRgba(chart.SelectTextColor());
    EXPECT_GE(Contrast(select, kBackground), 4.5);
    EXPECT_NE(select, kWhite) << "the selected band stands out from the others";
}

TEST(ChartAttributes, NamesIgnoreCaseAndAPaletteEndsAtTheFirstPieceThatIsNoColour) {
    ChartWindow window(100, true);
    UIEqualizer& chart = window.Chart();
    // Parsing stops at "#nothex", so #FF778899 after it is dropped as well.
    chart.SetAttribute("CurveColor", "#FF112233 #ff445566 #nothex #FF778899");
    EXPECT_EQ(chart.Palette(), (std::vector<uint32_t>{0xFF112233, 0xFF445566}));
    // A value without "#" is accepted too.
    chart.SetAttribute("SELECTTEXTCOLOR", "FF00FF00");
    EXPECT_EQ(chart.SelectTextColor(), 0xFF00FF00u);
    chart.setCurEqBands(std::vector<model::EqBand>{BandAt(1000, 3)}, 0);
    EXPECT_GT(CountNear(Grab(chart), chart.LabelBox(), QColor(0, 255, 0), 40), 10);
    std::string many;
    for (int i = 0; i < 40; ++i) {
        // 40 distinct colours, #FF000010 to #FF000049, to test the cap.
        many += (i ? " #FF0000" : "#FF0000") + std::to_string(10 + i);
    }
    chart.SetAttribute("curvecolor", many);
    EXPECT_EQ(chart.Palette().size(), 32u) << "one colour per curve the chart holds";
}

TEST(ChartGrid, TheTwentyKilohertzLineIsNeverDrawn) {
    ChartWindow window(100, true);
    UIEqualizer& chart = window.Chart();
    // The image is 4 px wider than the chart and filled magenta, so anything painted at or past
    // the chart's width stays visible. Paint draws directly into it.
    QImage image(chart.width() + 4, chart.height(), QImage::Format_ARGB32);
    const QColor outside(0xFF, 0x00, 0xFF);
    image.fill(outside);
    {
        QPainter painter(&image);
        chart.Paint(painter);
    }
    const int right = chart.width();  // where 20 kHz falls
    // 20 kHz maps to x 626, the first column outside the chart.
    ASSERT_EQ(static_cast<int>(std::lround(chart.FrequencyToX(20000))), right);
    const int tenK = static_cast<int>(chart.FrequencyToX(10000));
    for (int y = 1; y <= 10; ++y) {
        EXPECT_EQ(image.pixelColor(right, y), outside) << y;
        // The 10 kHz grid line, drawn in 0x444444, shows that the grid itself is painted in those
        // rows.
        EXPECT_EQ(image.pixelColor(tenK, y), QColor(0x44, 0x44, 0x44)) << y;
    }
}

TEST(ChartCurves, PointsUpToTwentyKilohertzAndAHundredBelongToTheCurve) {
    ChartWindow window(100);
    UIEqualizer& chart = window.Chart();
    const QColor pen = QColor::fromRgba(chart.Palette()[0]);
    // A flat curve at -7 dB (y 125) whose two highest points lie just above
    // 20 kHz; the next one (19.4 kHz) falls at x 621.
    auto rowsNearTheRightEdge = [&](double below, double above) {
        testing::CurveSet curves = testing::FlatCurves({-7}, {1});
        controller::CurveRow& hz = curves.frequency[0];
        for (int k = 0; k < model::kCurvePoints; ++k) {
            // Log spacing from 10 Hz; index 511 lands on 20 kHz before the last two points are
            // overwritten.
            hz[static_cast<size_t>(k)] = 10.0 * std::pow(2000.0, k / 511.0);
        }
        hz[510] = below;
        hz[511] = above;
        testing::Feed(chart, curves, 0);
        return RowsOf(Grab(chart), 624, pen);
    };
    // The cut-off lies between 20100 and 20150 Hz. When the last points are 20050 and 20100, the
    // line reaches x 624; past that, it ends at the 19.4 kHz point.
    EXPECT_EQ(rowsNearTheRightEdge(20050, 20100), (std::vector<int>{124, 125}));
    EXPECT_TRUE(rowsNearTheRightEdge(20150, 20200).empty());
}

TEST(ChartCurves, PhaseCurvesAreDashedAndShownOnlyWhenAsked) {
    ChartWindow window(100);
    UIEqualizer& chart = window.Chart();
    testing::CurveSet curves = testing::FlatCurves({-7}, {1});
    curves.phase[0].fill(7.0);  // y 33
    testing::Feed(chart, curves, 0);
    const QColor pen = QColor::fromRgba(chart.Palette()[0]);
    const QRect row(100, 32, 400, 2);
    // Phase is hidden until setShowPhase(true).
    EXPECT_EQ(CountNear(Grab(chart), row, pen, 8), 0);
    chart.setShowPhase(true);
    const int dashed = CountNear(Grab(chart), row, pen, 8);
    EXPECT_GT(dashed, 160);
    // The 400 x 2 row holds 800 pixels; a solid line would fill nearly all of it.
    EXPECT_LT(dashed, 720) << "gaps between the dashes";
    const std::vector<int> rows = RowsOf(Grab(chart), 300, pen);
    EXPECT_NE(std::find(rows.begin(), rows.end(), 124), rows.end()) << "the magnitude stays";
}

TEST(ChartCurves, AnEmptyCurveSetLeavesTheChartAsItWas) {
    ChartWindow window(100);
    UIEqualizer& chart = window.Chart();
    testing::Feed(chart, testing::FlatCurves({-7, 7}, {1, 1}), 0);
    const QImage before = Grab(chart);
    // Empty rows leave the chart untouched, even though a different current output is passed.
    chart.setEqCurves({}, {}, {}, 1, {});
    EXPECT_EQ(Grab(chart), before);
    // Fewer outputs than before: the rest are cleared.
    testing::Feed(chart, testing::FlatCurves({-7}, {1}), 0);
    // The earlier second output's curve is gone at x 300.
    EXPECT_TRUE(RowsOf(Grab(chart), 300, QColor::fromRgba(chart.Palette()[1])).empty());
}

TEST(ChartCrossover, HandlesShowHAndLInWhiteAndTheDraggedOneInTheSelectColour) {
    ChartWindow window(100);
    UIEqualizer& chart = window.Chart();
    const QColor select = QColor::fromRgba(chart.SelectTextColor());
    chart.setCurEqHpLp(100, 5000);
    // The boxes are widened by 3 px to take in the letters' anti-aliased edges.
    const QRect hp = chart.HpBox().adjusted(-3, -3, 3, 3);
    const QRect lp = chart.LpBox().adjusted(-3, -3, 3, 3);
    QImage image = Grab(chart);
    EXPECT_GT(CountNear(image, hp, kWhite, 60), 3);
    EXPECT_GT(CountNear(image, lp, kWhite, 60), 3);
    // Pressing the handle starts a drag, which turns it to the select colour until release.
    testing::Press(chart, chart.HpBox().center());
    image = Grab(chart);
    EXPECT_GT(CountNear(image, hp, select, 40), 3);
    EXPECT_EQ(CountNear(image, hp, kWhite, 40), 0);
    EXPECT_GT(CountNear(image, lp, kWhite, 60), 3);
    testing::Release(chart, chart.HpBox().center());
    EXPECT_EQ(CountNear(Grab(chart), hp, select, 40), 0);
    // -1 removes the high-pass, and its handle with it.
    chart.setCurEqHpLp(-1, 5000);
    EXPECT_EQ(CountNear(Grab(chart), hp, kWhite, 60), 0);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// The measurement's layers under the current output's curve: each at its
// level, in colours readable on the chart and apart from every output's.
TEST(ChartLayers, MeasurementPredictionAndTargetAreDrawnInTheirOwnColours) {
    ChartWindow window(100);
    UIEqualizer& chart = window.Chart();
    testing::Feed(chart, testing::FlatCurves({-7, 7}, {1, 1}), 0);
    controller::MeasurementLayers layers;
    layers.measuredShown = layers.predictedShown = layers.targetShown = true;
    // Points run from 10 Hz in 10 % steps up to just under 24 kHz, beyond both ends of the chart.
    for (double f = 10.0; f < 24000.0; f *= 1.1) {
        layers.hz.push_back(f);
    }
    layers.measured.assign(layers.hz.size(), -3.0);
    layers.predicted.assign(layers.hz.size(), 5.0);
    layers.target.assign(layers.hz.size(), 0.0);
    layers.levelDb = 84.0;
    chart.setMeasurementLayers(layers);
    const QImage image = Grab(chart);
    const std::pair<double, uint32_t> drawn[] = {
        {-3.0, chart.MeasuredColor()}, {5.0, chart.PredictedColor()}, {0.0, chart.TargetColor()}};
    for (const auto& [db, argb] : drawn) {
        const QColor color = QColor::fromRgba(argb);
        const int y = static_cast<int>(chart.GainToY(db));
        // A 7 px high strip around each level, away from the edges.
        EXPECT_GT(CountNear(image, QRect(200, y - 3, 200, 7), color, 40), 0) << db;
        EXPECT_GE(Contrast(color, kBackground), 4.5) << db;
        for (uint32_t output : chart.Palette()) {
            const QColor other = QColor::fromRgba(output);
            EXPECT_GT(std::abs(color.red() - other.red()) +
                          std::abs(color.green() - other.green()) +
                          std::abs(color.blue() - other.blue()),
                      60)
                << db;
        }
    }
    EXPECT_EQ(chart.Layers().levelDb, 84.0);

    // Default-constructed layers have nothing shown.
    chart.setMeasurementLayers({});  // none shown: nothing left of them
    const QImage cleared = Grab(chart);
    EXPECT_EQ(CountNear(cleared, QRect(280, static_cast<int>(chart.GainToY(5.0)) - 2, 40, 5),
                        QColor::fromRgba(chart.PredictedColor()), 12),
              0);
}

// A measurement is drawn straight through its own points: a null a fifth
// of an octave wide reaches its -12.8 dB, and a file that ends at 500 Hz
// ends there on the chart.
TEST(ChartLayers, AMeasurementIsDrawnThroughItsOwnPointsAndOnlyWhereItHasThem) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        ChartWindow window(scale);
        UIEqualizer& chart = window.Chart();
        testing::Feed(chart, testing::FlatCurves({-4}, {1}), 0);
        controller::MeasurementLayers layers;
        layers.measuredShown = true;
        // 96 points per octave from 450 / 16 = 28.1 Hz; the last point is k = 14, about 497.8 Hz,
        // the last one not above 500. Since k = 0 falls exactly on 450 Hz, the null's floor is a
        // sample.
        for (int k = -96 * 4; 450.0 * std::exp2(k / 96.0) <= 500.0; ++k) {
            const double hz = 450.0 * std::exp2(k / 96.0);
            layers.hz.push_back(hz);
            layers.measured.push_back(-12.8 * std::exp(-std::pow(std::log2(hz / 450.0) / 0.06, 2)));
        }
        chart.setMeasurementLayers(layers);
        const QImage image = Grab(chart);
        const QColor measured = QColor::fromRgba(chart.MeasuredColor());
        const int x = static_cast<int>(chart.FrequencyToX(450.0));
        const int bottom = static_cast<int>(chart.GainToY(-12.8));
        // Some measured pixel lies on or just above the -12.8 dB line.
        EXPECT_GT(CountNear(image, QRect(x - 1, bottom - 2, 3, 3), measured, 40), 0);
        // Nothing 2 to 11 px below it, so the line does not overshoot past its lowest point.
        EXPECT_EQ(CountNear(image, QRect(x - 1, bottom + 2, 3, 10), measured, 40), 0);
        // scale / 25 adds 4 px at 100 % and 6 px at 150 %.
        const int end = static_cast<int>(chart.FrequencyToX(500.0)) + scale / 25;
        EXPECT_GT(CountNear(image, QRect(end - 20, 0, 15, image.height()), measured, 40), 0);
        // The area checked starts below the legend, whose own "measured" swatch lies to the right
        // of the end.
        const int below = chart.LegendBox().bottom() + 1;  // the legend's "measured" aside
        EXPECT_EQ(
            CountNear(image, QRect(end, below, image.width() - end, image.height()), measured, 40),
            0);
    }
}

// The legend names the layers; pointed at, it says what the prediction
// takes the measurement as, with the file's name.
TEST(ChartLayers, TheLegendsTooltipSaysWhatThePredictionAssumes) {
    ChartWindow window(100);
    UIEqualizer& chart = window.Chart();
    controller::MeasurementLayers layers;
    layers.measuredShown = layers.predictedShown = true;
    layers.hz = {20.0, 200.0, 2000.0};
    layers.measured = layers.predicted = {0.0, 0.0, 0.0};
    layers.output = "CH9";
    layers.fileName = "sub.frd";
    layers.assumption = "${measurement_assumes_this_eq}";
    chart.setMeasurementLayers(layers);
    // The grab paints the chart once before LegendBox is read.
    Grab(chart);
    ASSERT_FALSE(chart.LegendBox().isEmpty());
    EXPECT_LT(chart.LegendBox().top(), chart.height() / 4);
    const std::string tip = chart.LegendToolTip().toStdString();
    // The tooltip is the translated assumption text with the file name filled in, and no
    // placeholder left in it.
    EXPECT_EQ(tip, model::FillInValues(toolkit::Translate("${measurement_assumes_this_eq}"),
                                       {"sub.frd"}));
    EXPECT_EQ(tip.find("${"), std::string::npos);
    EXPECT_NE(tip.find("sub.frd"), std::string::npos);
}

// Every output's colour stands apart from the measurement's, the
// prediction's and the target's, and from every other output's, on the EQ
// chart and on the alignment chart (which draws the sum now in the
// measurement's colour and the proposed sum in the prediction's).
TEST(ChartPens, EveryOutputsColourStandsApartFromTheLayersAndFromEveryOther) {
    // 20 is the "apart at a glance" figure of the CIEDE2000 scale.
    constexpr double kApart = 20.0;
    ChartWindow window(100);
    const UIEqualizer& chart = window.Chart();
    // The alignment chart is built without a parent and given the skin's own node attributes.
    UIAlignmentChart alignment(nullptr);
    alignment.ApplyAttributes(testing::SkinAlignmentChartNode());
    using Kind = controller::AlignmentCurveKind;
    const std::vector<std::pair<std::string, uint32_t>> layers = {
        {"measured", chart.MeasuredColor()},
        {"predicted", chart.PredictedColor()},
        {"target", chart.TargetColor()},
        {"sum now", alignment.ColorOf({Kind::kSumNow, -1, {}, {}})},
        {"proposed sum", alignment.ColorOf({Kind::kSumProposed, -1, {}, {}})}};
    const int outputs = app::CurrentModelCfg().mOUT_CHANNEL_NUMBER;
    ASSERT_EQ(static_cast<int>(chart.Palette().size()), outputs);
    for (int c = 0; c < outputs; ++c) {
        const QColor colour = QColor::fromRgba(chart.Palette()[static_cast<size_t>(c)]);
        // The alignment chart draws each output in the same colour as the EQ palette.
        EXPECT_EQ(alignment.ColorOf({Kind::kOutput, c, {}, {}}), colour.rgba()) << c;
        for (const auto& [name, layer] : layers) {
            EXPECT_GE(testing::ColourDifference(colour, QColor::fromRgba(layer)), kApart)
                << "CH" << c + 1 << " and the " << name;
        }
        // Each pair of outputs is checked once.
        for (int other = c + 1; other < outputs; ++other) {
            const QColor second = QColor::fromRgba(chart.Palette()[static_cast<size_t>(other)]);
            EXPECT_GE(testing::ColourDifference(colour, second), kApart)
                << "CH" << c + 1 << " and CH" << other + 1;
        }
    }
}

}  // namespace
}  // namespace ui
