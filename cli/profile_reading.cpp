#include "cli/profile_reading.h"

#include <algorithm>

#include "app/model_record.h"
#include "model/file_bytes.h"
#include "model/output_names_json.h"
#include "model/profile_file.h"
#include "model/profile_json.h"
#include "platform/file_names.h"

namespace cli {
namespace {

std::optional<Failure> ParseFailure(model::ProfileParseResult result, const std::string& path) {
    switch (result) {
        case model::ProfileParseResult::Ok:
            return std::nullopt;
        case model::ProfileParseResult::NotJson:
            return Failure{kExitBadFile, "'" + path + "' is not a profile file"};
        case model::ProfileParseResult::WrongModel:
            return Failure{kExitBadFile, "'" + path + "' was made for another amplifier model"};
        case model::ProfileParseResult::BadMember:
            return Failure{kExitBadFile, "'" + path + "' is damaged; use another copy"};
    }
    return Failure{kExitBadFile, "'" + path + "' cannot be used"};
}

}  // namespace

ProfileKind KindOf(const std::filesystem::path& path) {
    const std::string extension = platform::Utf8FromPath(path.extension());
    if (extension == ".wpf" || extension == ".WPF") {
        return ProfileKind::kWholeConfig;
    }
    if (extension == ".spf" || extension == ".SPF") {
        return ProfileKind::kScene;
    }
    return ProfileKind::kUnknown;
}

std::optional<Failure> ReadProfileFile(const std::string& path, ProfileKind kind,
                                       jobs::DeviceProfiles& into,
                                       std::optional<std::vector<std::string>>* outputNames) {
    std::string text;
    const model::FileReadStatus status =
        model::readWholeFile(platform::PathFromUtf8(path), model::kMaxProfileFileBytes, text);
    if (status == model::FileReadStatus::TooLarge) {
        return Failure{kExitBadFile, "'" + path + "' is too large for a profile file"};
    }
    if (status != model::FileReadStatus::Ok) {
        return Failure{kExitBadFile, "cannot read '" + path + "'; check the name"};
    }
    if (outputNames != nullptr) {
        *outputNames = model::OutputNamesIn(
            text, static_cast<size_t>(std::max(0, app::Cfg().mOUT_CHANNEL_NUMBER)));
    }
    if (kind == ProfileKind::kWholeConfig) {
        return ParseFailure(model::parseWholeConfig(text, into.working, into.scenes, into.names),
                            path);
    }
    return ParseFailure(model::parseSceneProfile(text, into.working), path);
}

}  // namespace cli
