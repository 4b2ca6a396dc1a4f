/*
 * Each read loads the whole file under kMaxProfileFileBytes, parses into heap copies of its
 * targets and copies them back over the caller's profiles and scene names only when the parse
 * result is Ok, then records the output names found in the text. reportRead turns every parse
 * result into a log line and, through show, a language key for the owner's sink; show does nothing
 * when no sink was given. Writes build the complete text, add the names given to setOutputNames,
 * and pass it to writeFileReplacing, where empty text counts as a failed save.
 */
#include "model/profile_file.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/log.h"
#include "model/file_bytes.h"
#include "model/output_names_json.h"

namespace model {

namespace {

constexpr const char* kOpenError = "${profile_open_error}";
constexpr const char* kLoadError = "${profile_load_error}";
// A file for another model and a file that is no profile say what is wrong
// with the file; an open error is for a file that could not be read at all.
constexpr const char* kModelMismatch = "${profile_other_model}";
constexpr const char* kDamaged = "${profile_damaged}";
constexpr const char* kSaveOk = "${profile_save_ok}";
constexpr const char* kCreateError = "${profile_create_error}";

bool readFileOrComplain(const std::filesystem::path& path, std::string& text,
                        const std::function<void(const char*)>& show) {
    // A file over the limit is traced separately, but the user sees the same open error as for any
    // other status that is not Ok.
    FileReadStatus status = readWholeFile(path, kMaxProfileFileBytes, text);
    if (status == FileReadStatus::TooLarge) {
        app::Log("profile file too large, not read\n");
    }
    if (status != FileReadStatus::Ok) {
        show(kOpenError);
        return false;
    }
    return true;
}

}  // namespace

ProfileFile::ProfileFile(MessageSink showMessage) : mShowMessage(std::move(showMessage)) {}

void ProfileFile::show(const char* key) const {
    if (mShowMessage) {
        mShowMessage(key);
    }
}

// NotJson shows the caller's key (both callers pass kDamaged) and WrongModel is always shown;
// showLoadError silences only the BadMember message.
bool ProfileFile::reportRead(ProfileParseResult result, const char* notJsonKey,
                             bool showLoadError) const {
    switch (result) {
        case ProfileParseResult::Ok:
            app::Log("read profile file ok\n");
            return true;
        case ProfileParseResult::NotJson:
            show(notJsonKey);
            return false;
        case ProfileParseResult::WrongModel:
            show(kModelMismatch);
            app::Log("read profile file error! error1\n");
            return false;
        case ProfileParseResult::BadMember:
            app::Log("read profile file error! error\n");
            if (showLoadError) {
                show(kLoadError);
            }
            app::Log("read profile file error! error1\n");
            return false;
    }
    // Reached only for a value outside the enum, which is treated as a failed read.
    return false;
}

bool ProfileFile::writeSceneProfile(const Profile& profile, const std::filesystem::path& path,
                                    bool showMessages) {
    const std::string text = WithOutputNames(sceneProfileText(profile), mOutputNames);
    // Empty text never reaches the disk, so the existing file stays as it was.
    bool written = !text.empty() && writeFileReplacing(path, text);
    if (showMessages) {
        show(written ? kSaveOk : kCreateError);
    }
    return written;
}

bool ProfileFile::readSceneProfile(const std::filesystem::path& path, Profile& profile,
                                   bool showMessages) {
    std::string text;
    // Lets the file-level helper report through this object's sink.
    auto sink = [this](const char* key) { show(key); };
    return readFileOrComplain(path, text, sink) &&
           readSceneProfileText(text, profile, showMessages);
}

bool ProfileFile::readSceneProfileText(std::string_view text, Profile& profile, bool showMessages) {
    // Profiles are large; the working copy lives on the heap.
    auto staged = std::make_unique<Profile>(profile);
    // The staged copy starts equal to profile, so whatever the parser does not read (skipped
    // cross-source rows, band types) keeps the caller's values.
    bool ok = reportRead(parseSceneProfile(text, *staged), kDamaged, showMessages);
    if (ok) {
        profile = *staged;
        // Set only on a good read; a failed read keeps the names of the previous one.
        mOutputNamesRead = OutputNamesIn(text, static_cast<size_t>(kOutputSlots));
    }
    return ok;
}

bool ProfileFile::writeWholeConfig(const Profile& live,
                                   std::span<const Profile, kStoredScenes> scenes,
                                   std::span<const SceneName, kStoredScenes> names,
                                   const std::filesystem::path& path) {
    const std::string text = WithOutputNames(wholeConfigText(live, scenes, names), mOutputNames);
    return !text.empty() && writeFileReplacing(path, text);
}

bool ProfileFile::readWholeConfig(const std::filesystem::path& path, Profile& live,
                                  std::span<Profile, kStoredScenes> scenes,
                                  std::span<SceneName, kStoredScenes> names) {
    std::string text;
    auto sink = [this](const char* key) { show(key); };
    return readFileOrComplain(path, text, sink) && readWholeConfigText(text, live, scenes, names);
}

bool ProfileFile::readWholeConfigText(std::string_view text, Profile& live,
                                      std::span<Profile, kStoredScenes> scenes,
                                      std::span<SceneName, kStoredScenes> names) {
    auto stagedLive = std::make_unique<Profile>(live);
    // The vector is built from a span of exactly kStoredScenes profiles, so the fixed-size span
    // below covers all of its data.
    std::vector<Profile> stagedScenes(scenes.begin(), scenes.end());
    std::array<SceneName, kStoredScenes> stagedNames{};
    std::copy(names.begin(), names.end(), stagedNames.begin());
    ProfileParseResult result = parseWholeConfig(
        text, *stagedLive, std::span<Profile, kStoredScenes>(stagedScenes.data(), kStoredScenes),
        stagedNames);
    // Whole configurations always show the BadMember message.
    if (!reportRead(result, kDamaged, true)) {
        return false;
    }
    live = *stagedLive;
    // Nothing is copied back before the parse and the report both succeed.
    std::copy(stagedScenes.begin(), stagedScenes.end(), scenes.begin());
    std::copy(stagedNames.begin(), stagedNames.end(), names.begin());
    mOutputNamesRead = OutputNamesIn(text, static_cast<size_t>(kOutputSlots));
    return true;
}

}  // namespace model
