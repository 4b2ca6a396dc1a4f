// The words of a PDF file where its pages place them, read with pdftotext
// (poppler-utils): for tests of a printed document's layout.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

struct PdfWord {
    std::string text;
    double left = 0.0;  // in points from the page's top left corner
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    int page = 0;  // from 1
    double Height() const { return bottom - top; }
    double Middle() const { return (top + bottom) / 2.0; }
    // Whether the two share a line: their heights overlap.
    bool Beside(const PdfWord& other) const {
        return page == other.page && top < other.bottom && other.top < bottom;
    }
};

// Empty when pdftotext cannot read the file.
std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf);

}  // namespace testkit
