// report FILE.pdf [--from FILE.wpf] [--note TEXT]: the tune report of the
// amplifier's working state, or of a whole-configuration file without any
// amplifier, as the program's scene menu makes it. Needs no display.
#include <memory>
#include <optional>
#include <string>

#include "app/model_record.h"
#include "cli/amplifier_session.h"
#include "cli/commands.h"
#include "cli/english_texts.h"
#include "cli/profile_reading.h"
#include "model/output_name.h"
#include "model/scene_name_codec.h"
#include "platform/file_names.h"
#include "platform/text_util.h"
#include "report/tune_report.h"

namespace cli {
namespace {

constexpr const char* kUsage = "usage: tq-dsp report FILE.pdf [--from FILE.wpf] [--note TEXT]";

struct ReportOptions {
    std::string path;
    std::optional<std::string> from;
    std::string note;
};

std::optional<Failure> ParseReportWords(const Words& words, ReportOptions& options) {
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--from" || word == "--note") {
            if (i + 1 >= words.size()) {
                return Failure{kExitBadArguments, word + " needs a value; " + kUsage};
            }
            if (word == "--from") {
                options.from = words[++i];
            } else {
                options.note = words[++i];
            }
        } else if (options.path.empty() && !word.empty() && word[0] != '-') {
            options.path = word;
        } else {
            return Failure{kExitBadArguments, kUsage};
        }
    }
    if (options.path.empty()) {
        return Failure{kExitBadArguments, kUsage};
    }
    const std::string extension =
        platform::Utf8FromPath(platform::PathFromUtf8(options.path).extension());
    if (extension != ".pdf" && extension != ".PDF") {
        return Failure{kExitBadArguments, "a report is a .pdf file; name it FILE.pdf"};
    }
    return std::nullopt;
}

std::string NameOf(const model::SceneName& bytes) {
    size_t length = 0;
    while (length < bytes.size() && bytes[length] != 0) {
        ++length;
    }
    return platform::Utf16ToUtf8(
        model::SceneNameFromBytes(std::string(bytes.begin(), bytes.begin() + length)));
}

// The working state and the names of the stored scenes; a slot the
// amplifier holds no scene in has no name.
void TakeProfiles(const jobs::DeviceProfiles& profiles, bool maskKnown,
                  report::ReportInput& input) {
    input.profile = profiles.working;
    for (int s = 0; s < report::kReportScenes; ++s) {
        const bool stored = !maskKnown || (profiles.storedMask >> s & 1u) != 0;
        input.sceneNames[static_cast<size_t>(s)] =
            stored ? NameOf(profiles.names[static_cast<size_t>(s)]) : "";
    }
}

std::optional<Failure> ReadFromFile(const std::string& path, report::ReportInput& input) {
    const ProfileKind kind = KindOf(platform::PathFromUtf8(path));
    if (kind == ProfileKind::kUnknown) {
        return Failure{kExitBadFile, "'" + path + "' is neither a .wpf nor a .spf file"};
    }
    auto loaded = std::make_unique<jobs::DeviceProfiles>();
    std::optional<std::vector<std::string>> outputNames;
    if (auto failure = ReadProfileFile(path, kind, *loaded, &outputNames)) {
        return failure;
    }
    TakeProfiles(*loaded, false, input);
    if (outputNames) {
        input.outputNames = *outputNames;
    }
    return std::nullopt;
}

std::optional<Failure> ReadFromAmplifier(const Arguments& arguments, report::ReportInput& input) {
    AmplifierSession session(arguments);
    if (auto failure = session.Start()) {
        return failure;
    }
    if (auto failure = session.Connect()) {
        return failure;
    }
    TakeProfiles(*session.Pump().Snapshot(), true, input);
    input.serial = session.Chosen().serial;
    // The names the program keeps for this amplifier.
    input.outputNames = model::KeptOutputNames(input.serial, app::Cfg().mOUT_CHANNEL_NUMBER);
    return std::nullopt;
}

}  // namespace

int ReportCommand(const Arguments& arguments, const Words& words) {
    ReportOptions options;
    if (auto failure = ParseReportWords(words, options)) {
        return Report(*failure);
    }
    auto input = std::make_unique<report::ReportInput>();
    const std::optional<Failure> failure =
        options.from ? ReadFromFile(*options.from, *input) : ReadFromAmplifier(arguments, *input);
    if (failure) {
        return Report(*failure);
    }
    input->modelName = app::Cfg().mMODEL_NAME_SHOW;
    input->firmware = report::FirmwareText(input->profile);
    input->date = report::TodayText();
    input->note = options.note;
    input->translate = [](const std::string& text) { return EnglishUnfilled(text); };
    switch (report::WriteReport(*input, options.path)) {
        case report::WriteResult::kWritten:
            return kExitDone;
        case report::WriteResult::kNotRendered:
            return Report({kExitDeviceError, "the report could not be drawn"});
        case report::WriteResult::kNotWritten:
            break;
    }
    return Report(
        {kExitBadFile, "cannot write '" + options.path + "'; check the folder and its space"});
}

}  // namespace cli
