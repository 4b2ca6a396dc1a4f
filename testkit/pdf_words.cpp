/*
 * Runs pdftotext with -bbox to write an HTML list of word boxes beside the PDF, then reads that
 * file back. Each word is picked out with a regular expression, its coordinates are parsed, and it
 * is numbered by the page it follows. The HTML file is deleted once read.
 */
#include "testkit/pdf_words.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

namespace testkit {

std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf) {
    // The box file is named after the PDF plus ".words.html", so it lands in the same folder.
    const std::filesystem::path boxes = pdf.string() + ".words.html";
    // The command goes through the shell via std::system. The single quotes keep a path with
    // spaces as one argument.
    const std::string command =
        "pdftotext -enc UTF-8 -bbox '" + pdf.string() + "' '" + boxes.string() + "'";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    std::ifstream in(boxes);
    const std::string html{std::istreambuf_iterator<char>(in), {}};
    // The first alternative, "<page ", captures nothing. A match whose group 5 is unmatched
    // therefore marks a new page, and the first page's words get page 1.
    static const std::regex kWord(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
        "yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::vector<PdfWord> words;
    int page = 0;
    for (auto m = std::sregex_iterator(html.begin(), html.end(), kWord);
         m != std::sregex_iterator(); ++m) {
        if (!(*m)[5].matched) {
            ++page;
            continue;
        }
        // The text is taken as it stands in the HTML, so character entities such as &amp; are not
        // decoded. The coordinates are parsed with stod.
        words.push_back({(*m)[5], std::stod((*m)[1]), std::stod((*m)[2]), std::stod((*m)[3]),
                         std::stod((*m)[4]), page});
    }
    std::filesystem::remove(boxes);
    return words;
}

}  // namespace testkit
