// What the import summary window shows before a filter file is applied to
// an output: the bands that will be taken, every filter that is not taken
// with its reason and values, how far the bands stay from the file's
// response, the preamp the file asks for (left alone, or put onto the
// output's trim when the user chooses so) and the lines that could not be
// read. Each line is a text with language key with printf-style places
// ("%d", "%s") and the values for them, so the window fills them in after
// translating.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/filter_file.h"

namespace model {

struct SummaryLine {
    SummaryLine() = default;
    SummaryLine(std::string text, std::vector<std::string> values = {}, std::string detail = {})
        : text(std::move(text)), values(std::move(values)), detail(std::move(detail)) {}

    std::string text;  // one "${key}" with "%d" / "%s" places, or plain text
    std::vector<std::string> values;
    // Shown after the filled-in text as it stands: the filter as the file
    // wrote it ("LS 105 Hz -4.0 dB Q 0.71"); empty for none.
    std::string detail;

    bool operator==(const SummaryLine&) const = default;
};

// What the summary tells beside the bands: how close they come to the file
// and the output's trim now.
struct FilterImportFacts {
    double remainingDb = 0.0;   // RMS difference from the file's whole response
    bool approximated = false;  // the bands approximate the file's whole response
    float trimDb = 0.0f;
    double flatDb = 0.0;  // the same difference for a flat EQ
};

struct FilterImportSummary {
    std::string fileName;  // without its folder
    int output = 0;        // counted from 0
    int bandCount = 0;     // the output's bands
    int filtersInFile = 0;
    int bandsTaken = 0;
    // How many of the file's filters fit, or that none does, or that the
    // whole response is approximated.
    SummaryLine headline;
    // How far the bands' response stays from the file's.
    SummaryLine remaining;
    // When the bands play further from the file than a flat EQ: by how much.
    // Such bands are never what the window offers first.
    std::optional<SummaryLine> worseThanFlat;
    // The bands in the order they will be applied: band k is the k-th line.
    std::vector<SummaryLine> taken;
    std::vector<SummaryLine> refused;
    // The file's preamp left alone, and put onto the trim; none without one.
    std::optional<SummaryLine> preamp;
    std::optional<SummaryLine> preampApplied;
    std::vector<SummaryLine> unread;

    bool NothingFits() const { return bandsTaken == 0; }
    bool WorseThanFlat() const { return worseThanFlat.has_value(); }
};

// The summary of fitting this list to an output with bandCount bands.
FilterImportSummary SummariseFilterImport(const std::string& fileName, int output, int bandCount,
                                          const model::FilterList& list,
                                          const model::FilterFit& fit,
                                          const FilterImportFacts& facts);

// What the window offers: the file's peaking filters taken one to one and,
// when some filters are not, the whole response approximated instead.
struct FilterImportOffer {
    FilterImportSummary oneToOne;
    std::optional<FilterImportSummary> approximated;
};

// What the user chose in it.
struct FilterImportChoice {
    bool apply = false;
    bool approximate = false;
    bool applyPreamp = false;
};

// The trim in tenths of a dB with the file's preamp added to it, within the
// trim's range and on the amplifier's grid.
int TrimTenthsWithPreamp(float trimDb, double preampDb);

// The translated text with its places filled in order: "%d" and "%s" each
// take the next value, "%%" is a percent sign. Places without a value stay
// empty and values without a place are left out, so a translation with the
// wrong places never reads past the values.
std::string FillInValues(const std::string& translated, const std::vector<std::string>& values);

// A number with this many decimals, independent of the user's locale.
std::string FixedText(double value, int decimals);

}  // namespace model
