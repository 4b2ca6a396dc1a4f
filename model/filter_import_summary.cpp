/*
 * Turns a parsed filter list and its fit to one output into a FilterImportSummary made of
 * SummaryLines, each a language key with the values its text has places for. Refusal lines also
 * carry what the file said of the filter. SummariseFilterImport builds the headline, the
 * remaining-error line, one line per taken band, a note on the bands left flat, one line per
 * refusal, the preamp lines and one line per unread file line. FillInValues later puts the values
 * into the translated text in order. FixedText formats the numbers, and TrimTenthsWithPreamp
 * computes the trim that an applied preamp gives.
 */
#include "model/filter_import_summary.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "model/device_steps.h"
#include "model/quoted_text.h"
#include "model/units.h"

namespace model {
namespace {

std::string Number(int value) {
    return std::to_string(value);
}

// Whole hertz unless the file gave a fraction.
std::string HertzText(double hz) {
    // The 0.05 is half of the one decimal shown: 1000.02 gives "1000", and 62.5 gives "62.5".
    return FixedText(hz, std::fabs(hz - std::round(hz)) < 0.05 ? 0 : 1);
}

// Only these types lift or cut; a pass, notch or all-pass filter has no gain.
bool HasGain(model::FilterType type) {
    return type == model::FilterType::Peaking || type == model::FilterType::LowShelf ||
           type == model::FilterType::HighShelf;
}

// What the file said of the filter: "LS 105 Hz -4.0 dB Q 0.71".
std::string FilterText(const model::FilterEntry& filter) {
    std::string text = model::filterTypeName(filter.type);
    text += " " + HertzText(filter.frequencyHz) + " Hz";
    if (HasGain(filter.type)) {
        text += " " + FixedText(filter.gainDb, 1) + " dB";
    }
    if (filter.q) {
        text += " Q " + FixedText(*filter.q, 2);
    }
    return text;
}

// The values the refusal's text has places for, in their order.
std::vector<std::string> RefusalValues(const model::FitRefusal& refusal) {
    // Limit values come from refusal.value and refusal.limit as fitting filled them; for
    // NoBandLeft the limit is the band count, shown as a whole number.
    const std::string number = Number(refusal.filter.number);
    switch (refusal.reason) {
        case model::FitRefusalReason::Off:
        case model::FitRefusalReason::NoQ:
            return {number};
        case model::FitRefusalReason::NotPeaking:
            return {number, model::filterTypeName(refusal.filter.type)};
        case model::FitRefusalReason::NoBandLeft:
            return {number, Number(static_cast<int>(refusal.limit))};
        case model::FitRefusalReason::FrequencyTooLow:
        case model::FitRefusalReason::FrequencyTooHigh:
            return {number, HertzText(refusal.value), HertzText(refusal.limit)};
        case model::FitRefusalReason::GainTooLow:
        case model::FitRefusalReason::GainTooHigh:
            return {number, FixedText(refusal.value, 1), FixedText(refusal.limit, 1)};
        case model::FitRefusalReason::QTooLow:
        case model::FitRefusalReason::QTooHigh:
            return {number, FixedText(refusal.value, 2), FixedText(refusal.limit, 2)};
    }
    return {number};
}

SummaryLine RefusalLine(const model::FitRefusal& refusal) {
    // A refusal without a key gets an empty key rather than a null one.
    return {refusal.key != nullptr ? refusal.key : "", RefusalValues(refusal),
            FilterText(refusal.filter)};
}

SummaryLine Headline(const FilterImportSummary& summary, const FilterImportFacts& facts) {
    const std::string output = Number(summary.output + 1);
    // The output is shown counted from 1. When nothing fits, only the file's filter count and the
    // output are given.
    if (summary.NothingFits()) {
        return {"${filter_import_nothing_fits}", {Number(summary.filtersInFile), output}};
    }
    return {facts.approximated ? "${filter_import_approximated}" : "${filter_import_headline}",
            {Number(summary.bandsTaken), Number(summary.filtersInFile), output,
             Number(summary.bandCount)}};
}

// The preamp left alone, and put onto the trim as far as the trim reaches.
void DescribePreamp(FilterImportSummary& summary, double preampDb, float trimDb) {
    const std::string preamp = FixedText(preampDb, 1);
    const std::string before = FixedText(trimDb, 1);
    summary.preamp = SummaryLine{"${filter_import_preamp}", {preamp, before}};
    // Trim plus preamp in tenths. It counts as limited only when it lies more than half a tenth
    // beyond the trim range, so a value that rounds onto the range end is not reported as limited.
    // A trim of 0 dB and a preamp of -6 dB give -60.
    const double wanted = (static_cast<double>(trimDb) + preampDb) * 10.0;
    const bool limited = wanted < kTrimMinTenths - 0.5 || wanted > kTrimMaxTenths + 0.5;
    const int after = TrimTenthsWithPreamp(trimDb, preampDb);
    summary.preampApplied =
        SummaryLine{limited ? "${filter_import_preamp_limited}" : "${filter_import_preamp_applied}",
                    {preamp, before, FixedText(after / 10.0, 1)}};
}

}  // namespace

int TrimTenthsWithPreamp(float trimDb, double preampDb) {
    const double wanted = (static_cast<double>(trimDb) + preampDb) * 10.0;
    if (!std::isfinite(wanted)) {
        return deviceTrimTenths(static_cast<double>(trimDb) * 10.0);
    }
    return deviceTrimTenths(std::clamp(wanted, double{kTrimMinTenths}, double{kTrimMaxTenths}));
}

std::string FixedText(double value, int decimals) {
    // A value that would print as zero at this precision is set to 0, so -0.04 at one decimal
    // gives "0.0".
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) {
        value = 0.0;  // no "-0.0"
    }
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

// Each %d or %s takes the next value in order, whatever its letter, and "%%" gives "%". Places
// beyond the values print nothing, values beyond the places are unused, and any other '%' is kept.
// "Band %d of %d" with {"2", "8"} gives "Band 2 of 8".
std::string FillInValues(const std::string& translated, const std::vector<std::string>& values) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < translated.size(); ++i) {
        const char c = translated[i];
        const char following = i + 1 < translated.size() ? translated[i + 1] : '\0';
        if (c == '%' && (following == 'd' || following == 's')) {
            if (next < values.size()) {
                out += values[next];
            }
            ++next;
            ++i;
        } else if (c == '%' && following == '%') {
            out += '%';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

FilterImportSummary SummariseFilterImport(const std::string& fileName, int output, int bandCount,
                                          const model::FilterList& list,
                                          const model::FilterFit& fit,
                                          const FilterImportFacts& facts) {
    FilterImportSummary summary;
    summary.fileName = fileName;
    summary.output = output;
    summary.bandCount = bandCount;
    summary.filtersInFile = static_cast<int>(list.filters.size());
    summary.bandsTaken = static_cast<int>(fit.bands.size());
    summary.headline = Headline(summary, facts);
    summary.remaining = {"${filter_import_remaining}", {FixedText(facts.remainingDb, 2)}};
    // Compared as the window shows them, to the hundredth.
    if (!summary.NothingFits() &&
        std::round(facts.remainingDb * 100.0) > std::round(facts.flatDb * 100.0)) {
        summary.worseThanFlat =
            SummaryLine{"${filter_import_worse_than_flat}",
                        {FixedText(facts.remainingDb, 2), FixedText(facts.flatDb, 2)}};
    }
    for (size_t b = 0; b < fit.bands.size(); ++b) {
        const model::EqBand& band = fit.bands[b];
        summary.taken.push_back({"${filter_import_band}",
                                 {Number(static_cast<int>(b) + 1), Number(band.freq),
                                  FixedText(band.eqGain, 1), formatQText(band.eqFactor)}});
    }
    // With exactly one band left, that band is named; with more, the range from the first free
    // band to the last is named: 6 taken of 8 gives "7" and "8". Nothing is added when no band is
    // left or nothing fits.
    if (!summary.NothingFits() && summary.bandsTaken + 1 == bandCount) {
        summary.taken.push_back({"${filter_import_last_flat}", {Number(bandCount)}});
    } else if (!summary.NothingFits() && summary.bandsTaken < bandCount) {
        summary.taken.push_back(
            {"${filter_import_rest_flat}", {Number(summary.bandsTaken + 1), Number(bandCount)}});
    }
    for (const model::FitRefusal& refusal : fit.refusals) {
        summary.refused.push_back(RefusalLine(refusal));
    }
    // The preamp lines appear only when the file had a preamp; facts.trimDb is the trim the preamp
    // is added to.
    if (list.preampDb) {
        DescribePreamp(summary, *list.preampDb, facts.trimDb);
    }
    for (const model::UnreadLine& line : list.unreadLines) {
        // The line numbers are the 1-based ones counted while parsing.
        summary.unread.push_back(
            {"${filter_import_unread_line}", {Number(line.lineNumber), QuotedLine(line.text)}});
    }
    return summary;
}

}  // namespace model
