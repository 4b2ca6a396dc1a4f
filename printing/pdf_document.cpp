// The document's blocks become slices (pieces of a known height that never
// break) measured with the PDF writer's own fonts; the slices are placed on
// pages first, so that every page can say how many pages there are, and
// painted after.
#include "printing/pdf_document.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

namespace printing {
namespace {

// The writer's resolution, set in Render; every length in the layout is in these dots.
constexpr int kDotsPerInch = 300;
constexpr double kMarginSideMm = 18.0;
constexpr double kMarginTopMm = 22.0;
constexpr double kMarginBottomMm = 20.0;
// The gap above a block's first slice; kItemGapMm is the gap above the first slice of each later
// item in it.
constexpr double kBlockGapMm = 6.0;
constexpr double kItemGapMm = 2.5;
constexpr double kCellPadMm = 1.0;
// The smallest a cell's text is made to fit its column, against the table's font.
constexpr double kSmallestCellFont = 0.6;
// Space between a table and the chart beside it.
constexpr double kChartGapMm = 6.0;

// kInk is for body text, kMuted for asides, tick labels and the page frame, kAccent for titles,
// headings and header rows.
const QColor kInk(0x1A, 0x1D, 0x21);
const QColor kMuted(0x5C, 0x66, 0x70);
const QColor kAccent(0x1F, 0x4E, 0x79);
const QColor kRule(0xC6, 0xCE, 0xD8);
const QColor kHeaderFill(0xE4, 0xEB, 0xF3);
const QColor kStripeFill(0xF6, 0xF8, 0xFA);
const QColor kNoteFill(0xF3, 0xF5, 0xF8);
const QColor kPlotFill(0xFB, 0xFC, 0xFD);
const QColor kGrid(0xDD, 0xE2, 0xE8);
const QColor kZeroLine(0x9A, 0xA4, 0xAF);

// Millimetres to device dots: 18 mm gives 18 × 300 / 25.4 ≈ 212.6.
double Mm(double mm) {
    return mm * kDotsPerInch / 25.4;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The report may be made by the command-line tool, which has no application
// object and perhaps no display: one on the offscreen platform serves the
// fonts while the document is drawn, and its messages (about the session it
// does not need) stay off the tool's standard error.
class DrawingApplication {
public:
    // An application is made only when none exists; an existing one is used as is and the
    // destructor leaves it alone.
    DrawingApplication() {
        if (QCoreApplication::instance() == nullptr) {
            // The handler is swapped before the application is built so its start-up messages are
            // silenced too.
            mPreviousHandler =
                qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
            // QGuiApplication requires argc and argv to stay valid for its whole life, which is
            // why they are members here.
            mApplication = std::make_unique<QGuiApplication>(mArgc, mArgv.data());
        }
    }
    ~DrawingApplication() {
        if (mApplication != nullptr) {
            // The application is destroyed before the old handler returns, so its shutdown
            // messages stay silent as well.
            mApplication.reset();
            qInstallMessageHandler(mPreviousHandler);
        }
    }
    DrawingApplication(const DrawingApplication&) = delete;
    DrawingApplication& operator=(const DrawingApplication&) = delete;

private:
    // The program name, then "-platform offscreen"; the arrays are writable because
    // QGuiApplication takes char* arguments.
    int mArgc = 3;
    char mName[8] = "tq-dsp";
    char mOption[12] = "-platform";
    char mPlatform[12] = "offscreen";
    std::array<char*, 4> mArgv{mName, mOption, mPlatform, nullptr};
    QtMessageHandler mPreviousHandler = nullptr;
    std::unique_ptr<QGuiApplication> mApplication;
};

QFont Font(double points, bool bold = false) {
    QFont font;
    // The families are fallbacks in order, so characters a Latin font lacks can come from the CJK
    // family.
    font.setFamilies({"DejaVu Sans", "Noto Sans", "Noto Sans CJK SC", "Sans Serif"});
    font.setPointSizeF(points);
    font.setBold(bold);
    // No ligatures: the text copied out of the report ("off", "firmware")
    // must read as typed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// All fonts of one render. Layout and the paintings of titles, headings and charts hold references
// to it, so it must outlive every painting.
struct Fonts {
    QFont title = Font(20.0, true);
    QFont subtitle = Font(10.0);
    QFont heading = Font(12.5, true);
    QFont aside = Font(9.0);
    QFont body = Font(9.5);
    QFont small = Font(8.0);
    QFont cell = Font(8.3);
    QFont cellBold = Font(8.3, true);
    QFont tick = Font(6.8);
};

using Painting = std::function<void(QPainter&, double top)>;

// A piece of the document that never splits across pages; paint draws it with its top at the given
// y in dots, and height is fixed before pagination.
struct Slice {
    double gap = 0.0;  // above it, dropped on top of a page
    double height = 0.0;
    Painting paint;
};

// Measures each item against the writer's device and wraps its drawing in paintings that capture
// what they need by value, except the fonts, held by reference; Layout itself must not outlive the
// writer or the fonts.
class Layout {
public:
    // The writer has zero margins (Render), so width() is the full page width and mWidth is what
    // lies between the side margins.
    Layout(QPdfWriter& writer, const Fonts& fonts)
        : mDevice(writer),
          mFonts(fonts),
          mLeft(Mm(kMarginSideMm)),
          mWidth(writer.width() - 2.0 * Mm(kMarginSideMm)) {}

    // Each item becomes one or more slices; the first slice of the first item that yields any gets
    // the block gap, the first slice of each later item the item gap, and all other slices keep 0.
    std::vector<Slice> SlicesOf(const PdfBlock& block) const {
        std::vector<Slice> slices;
        for (const PdfItem& item : block) {
            const size_t first = slices.size();
            // std::visit picks the Add overload for the item's alternative.
            std::visit([&](const auto& value) { Add(value, slices); }, item);
            // An item that adds no slices, such as a table without header or rows, gets no gap.
            if (first < slices.size()) {
                slices[first].gap = first == 0 ? Mm(kBlockGapMm) : Mm(kItemGapMm);
            }
        }
        return slices;
    }

private:
    // Measured on the writer so sizes are in its 300-dpi dots; an empty text still takes one
    // line's height.
    double TextHeight(const QFont& font, double width, const QString& text) const {
        const QFontMetricsF metrics(font, &mDevice);
        if (text.isEmpty()) {
            return metrics.height();
        }
        // A height of 1e7 dots leaves only the width to constrain wrapping.
        return metrics.boundingRect(QRectF(0, 0, width, 1e7), Qt::TextWordWrap, text).height();
    }

    void Add(const PdfTitle& title, std::vector<Slice>& slices) const {
        // Heights are measured now and captured by value, so pagination and painting agree on the
        // slice's size.
        const double titleHeight = TextHeight(mFonts.title, mWidth, Q(title.text));
        const double subHeight = TextHeight(mFonts.subtitle, mWidth, Q(title.subtitle));
        const double left = mLeft;
        const double width = mWidth;
        const Fonts& fonts = mFonts;
        slices.push_back(
            {0.0, titleHeight + subHeight + Mm(4.0), [=, &fonts](QPainter& painter, double top) {
                 painter.setPen(kAccent);
                 painter.setFont(fonts.title);
                 painter.drawText(QRectF(left, top, width, titleHeight), Qt::TextWordWrap,
                                  Q(title.text));
                 painter.setPen(kMuted);
                 painter.setFont(fonts.subtitle);
                 painter.drawText(QRectF(left, top + titleHeight, width, subHeight),
                                  Qt::TextWordWrap, Q(title.subtitle));
                 const double y = top + titleHeight + subHeight + Mm(2.0);
                 painter.setPen(QPen(kAccent, Mm(0.6)));
                 painter.drawLine(QPointF(left, y), QPointF(left + width, y));
             }});
    }

    // The aside keeps the end of the heading's first line; the heading wraps
    // in what is left rather than running into it.
    void Add(const PdfHeading& heading, std::vector<Slice>& slices) const {
        // The aside's width plus 4 mm is taken from the heading's wrap width; without an aside the
        // heading gets the full width.
        const double asideWidth =
            heading.aside.empty()
                ? 0.0
                : QFontMetricsF(mFonts.aside, &mDevice).horizontalAdvance(Q(heading.aside)) +
                      Mm(4.0);
        const double textWidth = mWidth - asideWidth;
        const double height = TextHeight(mFonts.heading, textWidth, Q(heading.text));
        // The aside is centred on the heading's first line, one line of the heading font high.
        const double firstLine = QFontMetricsF(mFonts.heading, &mDevice).height();
        const double left = mLeft;
        const double width = mWidth;
        const Fonts& fonts = mFonts;
        // The 1.8 mm under the heading hold the rule at 0.8 mm and space beneath it.
        slices.push_back({0.0, height + Mm(1.8), [=, &fonts](QPainter& painter, double top) {
                              painter.setPen(kMuted);
                              painter.setFont(fonts.aside);
                              painter.drawText(QRectF(left, top, width, firstLine),
                                               Qt::AlignRight | Qt::AlignVCenter, Q(heading.aside));
                              painter.setPen(kAccent);
                              painter.setFont(fonts.heading);
                              painter.drawText(QRectF(left, top, textWidth, height),
                                               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                                               Q(heading.text));
                              const double y = top + height + Mm(0.8);
                              painter.setPen(QPen(kRule, Mm(0.3)));
                              painter.drawLine(QPointF(left, y), QPointF(left + width, y));
                          }});
    }

    // Each line of the text is a slice of its own: a long note may break
    // between its lines.
    void Add(const PdfText& text, std::vector<Slice>& slices) const {
        const QFont& font = text.small ? mFonts.small : mFonts.body;
        // The padding goes only above the first line and below the last, so with three lines the
        // tops are pad, 0, 0 and the bottoms 0, 0, pad, and the fills join into one box.
        const double pad = text.boxed ? Mm(2.5) : 0.0;
        const double width = mWidth - 2.0 * pad;
        // Splitting always gives at least one part, so empty text still yields one slice of one
        // line's height.
        const QStringList lines = Q(text.text).split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines[i];
            const double top = i == 0 ? pad : 0.0;
            const double bottom = i + 1 == lines.size() ? pad : 0.0;
            const double height = TextHeight(font, width, line);
            const double left = mLeft;
            const double full = mWidth;
            const bool boxed = text.boxed;
            slices.push_back(
                {0.0, top + height + bottom, [=](QPainter& painter, double y) {
                     if (boxed) {
                         // Each line fills its own full height and later lines have gap 0, so the
                         // fills touch unless a page break falls between them.
                         painter.fillRect(QRectF(left, y, full, top + height + bottom), kNoteFill);
                         painter.fillRect(QRectF(left, y, Mm(0.8), top + height + bottom), kAccent);
                     }
                     painter.setPen(kInk);
                     painter.setFont(font);
                     painter.drawText(QRectF(left + pad, y + top, width, height), Qt::TextWordWrap,
                                      line);
                 }});
        }
    }

    // Columns number the most of the header and any row; missing weights repeat the last one (or 1
    // with none) and are scaled to sum to width, so weights {2, 1} over three columns in 400 dots
    // give {200, 100, 100}.
    std::vector<double> ColumnWidths(const PdfTable& table, double width) const {
        size_t columns = table.header.size();
        for (const auto& row : table.rows) {
            columns = std::max(columns, row.size());
        }
        std::vector<double> weights = table.weights;
        weights.resize(columns, weights.empty() ? 1.0 : weights.back());
        double sum = 0.0;
        for (double w : weights) {
            sum += w;
        }
        for (double& w : weights) {
            // Weights that sum to zero give zero-width columns rather than a division by zero.
            w = sum > 0.0 ? w * width / sum : 0.0;
        }
        return weights;
    }

    // How a cell's text is set: in the row's font, made smaller (to 60 % at
    // most) when a piece that cannot break is wider than the cell, so that a
    // long name or a long word of another language is not cut; what is still
    // too wide breaks anywhere.
    struct CellLook {
        QFont font;
        int wrap = Qt::TextWordWrap;
    };

    // The widest piece of the text that no line may break: a word, but a
    // single character of Chinese, which breaks between any two.
    static double WidestPiece(const QFontMetricsF& metrics, const QString& text) {
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        double widest = 0.0;
        qsizetype start = 0;
        // Each stretch between two break opportunities is measured trimmed, so the space before a
        // break does not widen the piece.
        while (breaks.toNextBoundary() >= 0) {
            const qsizetype end = breaks.position();
            widest =
                std::max(widest, metrics.horizontalAdvance(text.mid(start, end - start).trimmed()));
            start = end;
        }
        return widest;
    }

    CellLook LookOf(const QFont& font, double width, const QString& text) const {
        const QFontMetricsF metrics(font, &mDevice);
        const double widest = WidestPiece(metrics, text);
        // The text already fits, or there is nothing to measure: the row's font with word
        // wrapping.
        if (widest <= width || widest <= 0.0) {
            return {font};
        }
        CellLook look{font};
        // A 300-dot word in a 240-dot cell gives share 0.8, so 8.3 pt becomes 6.64 pt and still
        // wraps at words; at share 0.5 the font stops at 60 % (4.98 pt) and lines may break inside
        // words.
        const double share = width / widest;
        look.font.setPointSizeF(font.pointSizeF() * std::max(kSmallestCellFont, share));
        if (share < kSmallestCellFont) {
            look.wrap = Qt::TextWrapAnywhere;
        }
        return look;
    }

    std::vector<CellLook> CellLooks(const std::vector<std::string>& row,
                                    const std::vector<double>& widths, bool header,
                                    bool firstBold) const {
        std::vector<CellLook> looks;
        for (size_t c = 0; c < row.size() && c < widths.size(); ++c) {
            // Header cells, and the first column when firstColumnBold is set, use the bold cell
            // font; the width passed excludes the padding on both sides.
            const bool bold = header || (c == 0 && firstBold);
            looks.push_back(LookOf(bold ? mFonts.cellBold : mFonts.cell,
                                   widths[c] - 2.0 * Mm(kCellPadMm), Q(row[c])));
        }
        return looks;
    }

    double RowHeight(const std::vector<std::string>& row, const std::vector<double>& widths,
                     const std::vector<CellLook>& looks) const {
        // A row is at least one line of the cell font high, even when all its cells are empty.
        double height = TextHeight(mFonts.cell, 1.0, "X");
        for (size_t c = 0; c < looks.size(); ++c) {
            const QFontMetricsF metrics(looks[c].font, &mDevice);
            const QRectF room(0, 0, widths[c] - 2.0 * Mm(kCellPadMm), 1e7);
            // Each cell is measured with the same font, wrap mode and padded width it is drawn
            // with, so the tallest cell sets the row's height.
            height =
                std::max(height, metrics.boundingRect(room, looks[c].wrap, Q(row[c])).height());
        }
        return height + 2.0 * Mm(kCellPadMm);
    }

    // The slices of a table placed at `left` and `width`: the header row and
    // each row.
    std::vector<Slice> TableSlices(const PdfTable& table, double left, double width) const {
        std::vector<Slice> slices;
        const std::vector<double> widths = ColumnWidths(table, width);
        // The widths and alignment flags are copied into each row's painting, so no painting
        // depends on the table after slicing.
        const std::vector<bool> rightAligned = table.rightAligned;
        const bool firstBold = table.firstColumnBold;
        const auto rowSlice = [&](const std::vector<std::string>& row, bool header, bool stripe) {
            const std::vector<CellLook> looks = CellLooks(row, widths, header, firstBold);
            const double height = RowHeight(row, widths, looks);
            return Slice{0.0, height, [=](QPainter& painter, double top) {
                             // The header gets its own fill; stripe marks every second body row (r
                             // = 1, 3, …).
                             if (header || stripe) {
                                 painter.fillRect(QRectF(left, top, width, height),
                                                  header ? kHeaderFill : kStripeFill);
                             }
                             double x = left;
                             // x advances by each column's full width, so a short row's cells
                             // still line up under the header.
                             for (size_t c = 0; c < looks.size(); ++c) {
                                 painter.setFont(looks[c].font);
                                 painter.setPen(header ? kAccent : kInk);
                                 const bool right = c < rightAligned.size() && rightAligned[c];
                                 const QRectF cell(x + Mm(kCellPadMm), top + Mm(kCellPadMm),
                                                   widths[c] - 2.0 * Mm(kCellPadMm),
                                                   height - 2.0 * Mm(kCellPadMm));
                                 painter.drawText(cell,
                                                  looks[c].wrap | Qt::AlignVCenter |
                                                      (right ? Qt::AlignRight : Qt::AlignLeft),
                                                  Q(row[c]));
                                 x += widths[c];
                             }
                             // A thin rule closes every row, the header included.
                             painter.setPen(QPen(kRule, Mm(0.15)));
                             painter.drawLine(QPointF(left, top + height),
                                              QPointF(left + width, top + height));
                         }};
        };
        if (!table.header.empty()) {
            slices.push_back(rowSlice(table.header, true, false));
        }
        for (size_t r = 0; r < table.rows.size(); ++r) {
            slices.push_back(rowSlice(table.rows[r], false, r % 2 == 1));
        }
        return slices;
    }

    void Add(const PdfTable& table, std::vector<Slice>& slices) const {
        // The table starts at the left margin and takes widthShare of the text width.
        for (Slice& slice : TableSlices(table, mLeft, mWidth * table.widthShare)) {
            slices.push_back(std::move(slice));
        }
    }

    Painting ChartPainting(const PdfChart& chart, double left, double width) const {
        const Fonts& fonts = mFonts;
        return [=, &fonts](QPainter& painter, double top) {
            // The plot leaves 9 mm on the left for y labels (8 mm wide) and 5 mm below for x
            // labels; heightMm includes both.
            const double height = Mm(chart.heightMm);
            const QRectF plot(left + Mm(9.0), top + Mm(1.0), width - Mm(10.0), height - Mm(6.0));
            const auto xOf = [&](double x) {
                // With logX a value is placed by its logarithm between xMin and xMax, which needs
                // positive values: from 20 to 20000, 200 lies a third of the way across.
                const double share =
                    chart.logX ? std::log(x / chart.xMin) / std::log(chart.xMax / chart.xMin)
                               : (x - chart.xMin) / (chart.xMax - chart.xMin);
                return plot.left() + share * plot.width();
            };
            const auto yOf = [&](double y) {
                // yMin maps to the plot's bottom and yMax to its top.
                return plot.bottom() - (y - chart.yMin) / (chart.yMax - chart.yMin) * plot.height();
            };
            painter.fillRect(plot, kPlotFill);
            painter.setFont(fonts.tick);
            for (const auto& [x, label] : chart.xTicks) {
                painter.setPen(QPen(kGrid, Mm(0.15)));
                painter.drawLine(QPointF(xOf(x), plot.top()), QPointF(xOf(x), plot.bottom()));
                painter.setPen(kMuted);
                // The last label ends at the plot's edge rather than beyond it.
                const bool last = xOf(x) > plot.right() - Mm(1.0);
                // Each label is a 16 mm box centred on its tick.
                const QRectF place(last ? plot.right() - Mm(16.0) : xOf(x) - Mm(8.0),
                                   plot.bottom() + Mm(0.8), Mm(16.0), Mm(4.0));
                painter.drawText(place, (last ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignTop,
                                 Q(label));
            }
            for (const auto& [y, label] : chart.yTicks) {
                // The y = 0 line is drawn darker and thicker than the rest of the grid.
                painter.setPen(QPen(y == 0.0 ? kZeroLine : kGrid, Mm(y == 0.0 ? 0.25 : 0.15)));
                painter.drawLine(QPointF(plot.left(), yOf(y)), QPointF(plot.right(), yOf(y)));
                painter.setPen(kMuted);
                painter.drawText(QRectF(left, yOf(y) - Mm(2.0), Mm(8.0), Mm(4.0)),
                                 Qt::AlignRight | Qt::AlignVCenter, Q(label));
            }
            painter.setPen(QPen(kRule, Mm(0.2)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(plot);
            // save and restore confine the clip and antialiasing to the curves, so slices painted
            // later on the page are neither clipped nor changed.
            painter.save();
            painter.setClipRect(plot);
            painter.setRenderHint(QPainter::Antialiasing);
            for (const PdfCurve& curve : chart.curves) {
                QPainterPath path;
                for (size_t i = 0; i < curve.points.size(); ++i) {
                    const QPointF point(xOf(curve.points[i].first), yOf(curve.points[i].second));
                    i == 0 ? path.moveTo(point) : path.lineTo(point);
                }
                // argb holds alpha in its top byte, so curves may be drawn translucent.
                const QColor color = QColor::fromRgba(curve.argb);
                painter.setPen(QPen(color, Mm(0.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.drawPath(path);
            }
            painter.restore();
        };
    }

    void Add(const PdfChart& chart, std::vector<Slice>& slices) const {
        // A full-width chart is one slice of its set height.
        slices.push_back({0.0, Mm(chart.heightMm), ChartPainting(chart, mLeft, mWidth)});
    }

    // One slice: the table's rows and the chart beside them stay together.
    void Add(const PdfTableBesideChart& both, std::vector<Slice>& slices) const {
        // The table takes tableShare of the text width; the chart gets what remains after the gap.
        const double tableWidth = mWidth * both.tableShare;
        std::vector<Slice> rows = TableSlices(both.table, mLeft, tableWidth);
        double tableHeight = 0.0;
        for (const Slice& row : rows) {
            tableHeight += row.height;
        }
        const double chartLeft = mLeft + tableWidth + Mm(kChartGapMm);
        Painting chart =
            ChartPainting(both.chart, chartLeft, mWidth - tableWidth - Mm(kChartGapMm));
        // The slice is as tall as the taller of the table and the chart; the chart is painted at
        // its own height from the slice's top.
        const double height = std::max(tableHeight, Mm(both.chart.heightMm));
        // The row slices are copied into the painting and drawn one under another; their gaps are
        // all 0, as TableSlices sets no gap.
        slices.push_back({0.0, height, [rows, chart](QPainter& painter, double top) {
                              double y = top;
                              for (const Slice& row : rows) {
                                  row.paint(painter, y);
                                  y += row.height;
                              }
                              chart(painter, top);
                          }});
    }

    QPdfWriter& mDevice;
    const Fonts& mFonts;
    double mLeft;
    double mWidth;
};

// The slice pointer refers into the blocks Render keeps, so those blocks must stay unchanged until
// painting ends.
struct Placed {
    const Slice* slice;
    double top;
};

// Every block starts on a new page when it does not fit on what is left of
// the current one but would fit on an empty one.
std::vector<std::vector<Placed>> Paginate(const std::vector<std::vector<Slice>>& blocks,
                                          double pageTop, double pageBottom) {
    // One empty page to start; y above pageTop means the current page already holds something.
    std::vector<std::vector<Placed>> pages(1);
    double y = pageTop;
    for (const std::vector<Slice>& block : blocks) {
        double total = 0.0;
        for (const Slice& slice : block) {
            total += slice.gap + slice.height;
        }
        // A block moves to a new page only when the page has content, the block overflows, and the
        // block without its leading gap fits an empty page: with a 255 mm area, 200 mm used and a
        // 70 mm block (6 mm gap), 64 mm fits, so it moves; a 300 mm block stays and breaks between
        // slices.
        if (y > pageTop && y + total > pageBottom &&
            total - block.front().gap <= pageBottom - pageTop) {
            pages.emplace_back();
            y = pageTop;
        }
        for (const Slice& slice : block) {
            // The gap is dropped at the top of a page.
            double gap = y > pageTop ? slice.gap : 0.0;
            // An overflowing slice goes to a new page; at the top of a page a slice is placed even
            // when taller than the area.
            if (y > pageTop && y + gap + slice.height > pageBottom) {
                pages.emplace_back();
                y = pageTop;
                gap = 0.0;
            }
            pages.back().push_back({&slice, y + gap});
            y += gap + slice.height;
        }
    }
    return pages;
}

// page counts from 1; the running title and its rule appear from page 2, the page number only when
// a pageNumber callback is set.
void PaintPageFrame(QPainter& painter, const Fonts& fonts, const PdfPageTexts& texts, int page,
                    int pages, double pageWidth, double pageHeight) {
    const double left = Mm(kMarginSideMm);
    const double width = pageWidth - 2.0 * left;
    painter.setFont(fonts.small);
    painter.setPen(kMuted);
    if (page > 1) {
        const QRectF header(left, Mm(10.0), width, Mm(5.0));
        painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, Q(texts.runningTitle));
        painter.setPen(QPen(kRule, Mm(0.2)));
        painter.drawLine(QPointF(left, Mm(16.0)), QPointF(left + width, Mm(16.0)));
        painter.setPen(kMuted);
    }
    if (texts.pageNumber) {
        painter.drawText(QRectF(left, pageHeight - Mm(13.0), width, Mm(5.0)),
                         Qt::AlignHCenter | Qt::AlignVCenter, Q(texts.pageNumber(page, pages)));
    }
}

}  // namespace

std::string PdfDocument::Render() const {
    // Declared first so it is destroyed last, after the painter and writer that need it.
    const DrawingApplication application;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Zero margins: the layout measures everything from the page edge with its own millimetre
    // margins.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Set before any measuring, so width(), height() and the font metrics are in 300-dpi dots.
    writer.setResolution(kDotsPerInch);
    writer.setTitle(Q(mTexts.documentTitle));
    writer.setCreator("TQ DSP Audio");
    QPainter painter;
    // An empty string is the failure result, here and for a failed new page or end.
    if (!painter.begin(&writer)) {
        return {};
    }
    const Fonts fonts;
    // fonts is declared before layout and blocks, so it outlives every painting that refers to it.
    const Layout layout(writer, fonts);
    std::vector<std::vector<Slice>> blocks;
    for (const PdfBlock& block : mBlocks) {
        blocks.push_back(layout.SlicesOf(block));
        // Blocks without slices are dropped, since Paginate reads each block's front().
        if (blocks.back().empty()) {
            blocks.pop_back();
        }
    }
    const double pageHeight = writer.height();
    // All pages are laid out before any is painted, so every page number can state the total.
    const auto pages = Paginate(blocks, Mm(kMarginTopMm), pageHeight - Mm(kMarginBottomMm));
    for (size_t p = 0; p < pages.size(); ++p) {
        // The writer starts on its first page, so newPage is called only between pages.
        if (p > 0 && !writer.newPage()) {
            return {};
        }
        // The frame is painted before the page's slices.
        PaintPageFrame(painter, fonts, mTexts, static_cast<int>(p + 1),
                       static_cast<int>(pages.size()), writer.width(), pageHeight);
        for (const Placed& placed : pages[p]) {
            placed.slice->paint(painter, placed.top);
        }
    }
    if (!painter.end()) {
        return {};
    }
    // The bytes are copied into the result before the buffer goes out of scope.
    const QByteArray& bytes = buffer.data();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace printing
