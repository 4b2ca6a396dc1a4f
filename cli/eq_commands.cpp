// eq import OUTPUT FILE [--apply-fitting] [--approximate] [--apply-preamp]
// and eq export OUTPUT: one output's bands to and from the filter text files
// of measurement software, with the program's own fitting and summary.
// Outputs count from 1.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model_cfg.h"
#include "cli/amplifier_session.h"
#include "cli/commands.h"
#include "cli/english_texts.h"
#include "cli/output_session.h"
#include "dsp_math/filter_approximation.h"
#include "dsp_math/filter_import.h"
#include "dsp_math/peaking_q.h"
#include "model/filter_file.h"
#include "model/filter_import_summary.h"
#include "platform/file_names.h"

namespace cli {
namespace {

// Lists eq fit too. EqCommand prints this text whenever the words match neither import nor export,
// even though fit is parsed elsewhere.
constexpr const char* kUsage =
    "eq import OUTPUT FILE [--apply-fitting] [--approximate] [--apply-preamp] | eq export OUTPUT | "
    "eq fit OUTPUT MEASUREMENT ...";

// These flags are set only when the action is "import". With export, the same words become
// operands, so the operand count fails and the usage is printed.
struct ImportOptions {
    bool applyFitting = false;
    bool approximate = false;
    bool applyPreamp = false;
};

// What goes onto the output: the file's peaking filters one to one, or the
// whole response approximated when asked and that comes closer to the file.
dsp::FilterImport ChosenImport(const model::FilterList& list, int bandCount, bool approximate) {
    // The one-to-one import is always computed, because approximateFilters is given it as well as
    // the file's filters.
    dsp::FilterImport oneToOne = dsp::importFilters(list, bandCount);
    std::optional<dsp::FilterImport> approximated;
    if (approximate) {
        approximated = dsp::approximateFilters(list, oneToOne, bandCount);
    }
    // When no approximation was asked for, or approximateFilters returns none, the one-to-one
    // result is used.
    return approximated ? *approximated : oneToOne;
}

// The detail is appended untranslated after a space. The indent is "  " inside a section and empty
// for the lines that stand alone.
void PrintLine(const model::SummaryLine& line, const char* indent) {
    std::string text = EnglishText(line.text, line.values);
    if (!line.detail.empty()) {
        text += " " + line.detail;
    }
    std::printf("%s%s\n", indent, text.c_str());
}

// A heading, then its lines indented; nothing at all when there are none.
void PrintSection(const std::string& heading, const std::vector<model::SummaryLine>& lines) {
    if (lines.empty()) {
        return;
    }
    std::printf("%s\n", heading.c_str());
    for (const auto& line : lines) {
        PrintLine(line, "  ");
    }
}

// Printed in this order: file, headline, remaining error, the worse-than-flat note when present,
// taken bands, refused filters with their count, one preamp line, and unread lines with their
// count. The flush puts all of it out before the command reports or sends anything.
void PrintSummary(const model::FilterImportSummary& summary, bool applyPreamp) {
    std::printf("%s\n", EnglishText("${ui_filter_import_file}", {summary.fileName}).c_str());
    PrintLine(summary.headline, "");
    PrintLine(summary.remaining, "");
    if (summary.worseThanFlat) {
        PrintLine(*summary.worseThanFlat, "");
    }
    PrintSection(EnglishText("${ui_filter_import_taken}"), summary.taken);
    PrintSection(
        EnglishText("${ui_filter_import_refused}", {std::to_string(summary.refused.size())}),
        summary.refused);
    // Both preamp lines are optional. The one shown describes what will actually happen: the
    // applied form with --apply-preamp, otherwise the not-applied form.
    const auto& preamp = applyPreamp ? summary.preampApplied : summary.preamp;
    if (preamp) {
        PrintLine(*preamp, "");
    }
    PrintSection(EnglishText("${ui_filter_import_unread}", {std::to_string(summary.unread.size())}),
                 summary.unread);
    std::fflush(stdout);
}

// The bands of the output become the fitted ones; the rest become flat, at
// the frequency and Q they had, as the program's import leaves them.
void ApplyBands(model::Profile& profile, int channel, const std::vector<model::EqBand>& fitted) {
    // Fitted bands beyond the output's band count are ignored. Bands past the fitted ones keep
    // their frequency and Q and get gain 0, enabled and type 0. For example, 6 fitted bands on a
    // 10-band output leave bands 7 to 10 flat.
    model::EqBand* bands = profile.eqArray(channel);
    const int count = profile.bandCount(channel);
    for (int b = 0; b < count; ++b) {
        if (static_cast<size_t>(b) < fitted.size()) {
            bands[b] = fitted[static_cast<size_t>(b)];
        } else {
            bands[b].eqGain = 0.0f;
            bands[b].enable = true;
            bands[b].type = 0;
        }
    }
}

int ImportFilters(const Arguments& arguments, int output, const std::string& path,
                  const ImportOptions& options) {
    const model::FilterFileRead read = model::ReadFilterFile(platform::PathFromUtf8(path));
    if (read.error != model::FilterFileError::None) {
        return Report({kExitBadFile,
                       "'" + path + "': " + EnglishText(model::filterFileErrorKey(read.error))});
    }
    AmplifierSession session(arguments);
    if (auto failure = ConnectSession(session)) {
        return Report(*failure);
    }
    // Outputs count from 1 and channels from 0.
    const int channel = output - 1;
    const std::unique_ptr<model::Profile> before = WorkingProfile(session);
    const int bandCount = before->bandCount(channel);
    // The fit is made for the band count the output has now, taken from the working profile.
    const dsp::FilterImport import = ChosenImport(read.list, bandCount, options.approximate);
    const model::FilterFit& fit = import.fit;
    // The current trim goes into the summary so that its preamp lines can show the trim before and
    // after.
    const float trim = before->channels[channel].gain;
    const model::FilterImportSummary summary = model::SummariseFilterImport(
        platform::FileNameOf(path), channel, bandCount, read.list, fit,
        {import.remainingDb, import.approximated, trim, import.flatDb});
    PrintSummary(summary, options.applyPreamp);
    // The summary has already been printed, so each refusal below still shows what would have been
    // applied. Each refusal returns kExitBadFile without sending anything.
    if (summary.NothingFits()) {
        return Report({kExitBadFile, "no filter of '" + path + "' fits output " +
                                         std::to_string(output) + "; nothing applied"});
    }
    // An approximation is never sent without --apply-fitting, even when no filter was refused.
    if (import.approximated && !options.applyFitting) {
        return Report({kExitBadFile, "the filters are approximated on output " +
                                         std::to_string(output) +
                                         "; nothing applied (add --apply-fitting to apply the "
                                         "approximation)"});
    }
    if (!fit.refusals.empty() && !options.applyFitting) {
        return Report({kExitBadFile, "some filters do not fit output " + std::to_string(output) +
                                         "; nothing applied (add --apply-fitting to apply the "
                                         "ones that fit)"});
    }
    // The working profile stays unchanged, so SendDifference is given both the old profile and the
    // new one.
    auto after = std::make_unique<model::Profile>(*before);
    ApplyBands(*after, channel, fit.bands);
    // The preamp goes onto the trim only when it was asked for and the file has one.
    // TrimTenthsWithPreamp returns tenths of a dB, so a result of -35 becomes -3.5 dB.
    if (options.applyPreamp && read.list.preampDb) {
        after->channels[channel].gain =
            static_cast<float>(model::TrimTenthsWithPreamp(trim, *read.list.preampDb)) / 10.0f;
    }
    return SendDifference(arguments, session, *before, *after, "sending the bands");
}

int ExportFilters(const Arguments& arguments, int output) {
    AmplifierSession session(arguments);
    if (auto failure = ConnectSession(session)) {
        return Report(*failure);
    }
    // The export uses the textbook peaking Q and writes the file text to stdout exactly as
    // formatted, with no summary.
    const std::string text =
        model::FormatFilterFile(*WorkingProfile(session), output - 1, dsp::kTextbookPeakingQ);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kExitDone;
}

}  // namespace

int EqCommand(const Arguments& arguments, const Words& words) {
    // With no words the action is empty, which ends in the usage. "fit" is handed over before the
    // loop, so its options are not taken as operands here.
    const std::string action = words.empty() ? "" : words[0];
    if (action == "fit") {
        return EqFitCommand(arguments, words);
    }
    Words operands;
    ImportOptions options;
    // words[0] is the action, so the options and operands start at 1. A flag may appear anywhere
    // after the action.
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "--apply-fitting" && action == "import") {
            options.applyFitting = true;
        } else if (words[i] == "--approximate" && action == "import") {
            options.approximate = true;
        } else if (words[i] == "--apply-preamp" && action == "import") {
            options.applyPreamp = true;
        } else {
            operands.push_back(words[i]);
        }
    }
    // Import needs exactly OUTPUT and FILE, export exactly OUTPUT. Either way operands[0] exists
    // below.
    const bool import = action == "import" && operands.size() == 2;
    const bool exportOne = action == "export" && operands.size() == 1;
    if (!import && !exportOne) {
        return Report({kExitBadArguments, std::string("usage: tq-dsp ") + kUsage});
    }
    const std::optional<int> output = OutputNumber(operands[0]);
    if (!output) {
        return Report(BadOutput(operands[0]));
    }
    return import ? ImportFilters(arguments, *output, operands[1], options)
                  : ExportFilters(arguments, *output);
}

}  // namespace cli
