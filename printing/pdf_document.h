// A printed document as plain values: blocks of headings, text, tables and
// line charts, laid out on A4 pages with a running title and page numbers,
// and rendered to the bytes of a PDF file. Free of Qt, so that layers without
// Qt compose documents; only pdf_document.cpp paints them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace printing {

// The big title on top of the first page, with a line of smaller text below.
struct PdfTitle {
    std::string text;
    std::string subtitle;
};

struct PdfHeading {
    std::string text;
    std::string aside;  // smaller, right-aligned on the same line
};

// Text wrapped to the page's width; "\n" starts a new line.
struct PdfText {
    std::string text;
    bool small = false;
    bool boxed = false;  // on a light panel, as a quoted note
};

struct PdfTable {
    std::vector<std::string> header;  // empty: no header row
    std::vector<std::vector<std::string>> rows;
    // Relative column widths; empty shares the width equally.
    std::vector<double> weights;
    // Columns whose texts align right (numbers); missing ones align left.
    std::vector<bool> rightAligned;
    bool firstColumnBold = false;
    double widthShare = 1.0;  // of the page's width, from its left margin
};

struct PdfCurve {
    std::vector<std::pair<double, double>> points;  // (x, y) in the chart's values
    uint32_t argb = 0xFF1F5FBF;
};

// A line chart; x on a log axis when logX.
struct PdfChart {
    double xMin = 20.0;
    double xMax = 20000.0;
    bool logX = true;
    double yMin = -24.0;
    double yMax = 12.0;
    std::vector<std::pair<double, std::string>> xTicks;
    std::vector<std::pair<double, std::string>> yTicks;
    std::vector<PdfCurve> curves;
    double heightMm = 55.0;
};

// A table on the left and a chart on the right, side by side.
struct PdfTableBesideChart {
    PdfTable table;
    PdfChart chart;
    double tableShare = 0.45;  // of the page's width
};

using PdfItem =
    std::variant<PdfTitle, PdfHeading, PdfText, PdfTable, PdfChart, PdfTableBesideChart>;

// Items kept on one page when they fit on one; a block longer than a page
// breaks between rows and lines.
using PdfBlock = std::vector<PdfItem>;

struct PdfPageTexts {
    std::string runningTitle;  // on top of every page but the first
    // The footer of a page, given its number and the number of pages: the
    // composer fills them into its translated text.
    std::function<std::string(int page, int pages)> pageNumber;
    std::string documentTitle;  // the file's metadata
};

class PdfDocument {
public:
    explicit PdfDocument(PdfPageTexts texts) : mTexts(std::move(texts)) {}

    void Add(PdfBlock block) { mBlocks.push_back(std::move(block)); }
    const std::vector<PdfBlock>& Blocks() const { return mBlocks; }

    // The PDF file's bytes; empty when painting failed. Needs no display:
    // without an application object of Qt it makes one on the offscreen
    // platform.
    std::string Render() const;

private:
    PdfPageTexts mTexts;
    std::vector<PdfBlock> mBlocks;
};

}  // namespace printing
