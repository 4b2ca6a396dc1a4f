// Profile files on the PC: a scene profile (.spf) or a whole configuration
// (.wpf) loaded from or saved to a file the user picks. A file that cannot
// be used changes nothing: the reader takes a profile only when all of it
// was read, and nothing is sent then.
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/log.h"
#include "app/settings.h"
#include "controller/core/controller_messages.h"
#include "controller/device_jobs/device_jobs.h"
#include "controller/history/tuning_history.h"
#include "controller/scenes_files/tune_files.h"
#include "model/scene_name_codec.h"
#include "platform/file_names.h"

namespace controller {
namespace {

constexpr int kChineseLanguage = 1;

using Filters = std::vector<std::pair<std::string, std::string>>;

Filters SceneFilters(bool chinese) {
    if (chinese) {
        return {{"场景配置文件(*.spf)", "*.spf"}, {"所有文件(*.*)", "*.*"}};
    }
    return {{"Scene Profile(*.spf)", "*.spf"}, {"All Files(*.*)", "*.*"}};
}

Filters WholeFilters(bool chinese) {
    if (chinese) {
        return {{"整机配置文件(*.wpf)", "*.wpf"}, {"所有文件(*.*)", "*.*"}};
    }
    return {{"Whole Config Profile(*.wpf)", "*.wpf"}, {"All Files(*.*)", "*.*"}};
}

// A whole configuration replaces every scene stored in a connected
// amplifier, and they may exist nowhere else: the user says yes first.
bool MayReplaceStoredScenes(UiServices* ui, const device::DeviceLink& link) {
    return !link.IsConnected() || ui == nullptr ||
           ui->AskYesNo("${tips}", "${whole_load_replaces_scenes}");
}

}  // namespace

TuneFiles::TuneFiles(ControllerContext& ctx, DeviceJobs& deviceJobs, TuningHistory& tuningHistory)
    : mCtx(ctx), mDeviceJobs(deviceJobs), mTuningHistory(tuningHistory) {}
std::string TuneFiles::ChooseProfileFile(bool whole, bool save) {
    if (mCtx.ui == nullptr) {
        return {};
    }
    const bool chinese = app::ReadLanguageSetting() == kChineseLanguage;
    FileDialogRequest request;
    request.save = save;
    request.filters = whole ? WholeFilters(chinese) : SceneFilters(chinese);
    if (save) {
        request.defaultExtension = whole ? "wpf" : "spf";
    }
    if (whole) {
        request.initialPath = mWholeConfigPath;
    }
    return mCtx.ui->ChooseFile(request);
}
bool TuneFiles::ReadSceneFileInto(const std::string& path, bool showMessages) {
    mTuningHistory.NoteTuneBeforeReplacement(TuningHistory::TuneReplacement::kUserChoice);
    model::ProfileFile files = mCtx.ProfileFiles();
    if (!files.readSceneProfile(platform::PathFromUtf8(path), mCtx.profile, showMessages)) {
        mTuningHistory.CancelReplacement();
        return false;
    }
    TakeOutputNames(files);
    mCtx.profile.mix2monitorChIdxs(0);
    OnProfileFileRead();
    return true;
}
// A file that keeps the outputs' names names them (and the settings keep
// them for the amplifier connected); one from before names existed, or from
// another program, leaves the names as they are: it says nothing of them.
void TuneFiles::TakeOutputNames(const model::ProfileFile& files) {
    if (const auto& names = files.outputNamesRead()) {
        mCtx.outputNames.SetAll(*names);
        mCtx.ShowOutputNames();
    }
}
// A file's tune replaced the working profile: one step the user can take
// back, and with no amplifier connected a tune made offline.
void TuneFiles::OnProfileFileRead() {
    mTuningHistory.SettleHistoryAfterReplacement();
    mTuningHistory.NoteOfflineChange();
}
void TuneFiles::LoadSenceConfigFromFile() {
    app::Log(">%s\n", "EqualizerManager::LoadSenceConfigFromFile");
    const std::string path = ChooseProfileFile(false, false);
    if (!path.empty()) {
        app::Log("GetOpenFileName %s ok\n", path.c_str());
        LoadSceneFile(path);
    }
    app::Log("<%s\n", "EqualizerManager::LoadSenceConfigFromFile");
}
void TuneFiles::LoadSceneFile(const std::string& path) {
    if (ReadSceneFileInto(path, true)) {
        // Without a device the job ends at once and only shows the profile.
        mCtx.jobs.Post(WM_SHOW_LOADING);
        mDeviceJobs.TakeJobInput(false);
        mCtx.jobs.StartJob([this] { mDeviceJobs.SetCurSceneThread(); });
    }
}
void TuneFiles::SaveSenceConfigToFile() {
    app::Log("%s\n", "EqualizerManager::SaveSenceConfigToFile");
    const std::string path = ChooseProfileFile(false, true);
    if (path.empty()) {
        return;
    }
    app::Log("GetSaveFileName %s ok\n", path.c_str());
    if (mCtx.ProfileFiles().writeSceneProfile(mCtx.profile, platform::PathFromUtf8(path), true)) {
        mTuningHistory.Saved().MarkSaved();
    }
}
void TuneFiles::LoadWholeConfigFromFile() {
    app::Log("%s\n", "EqualizerManager::LoadWholeConfigFromFile");
    const std::string path = ChooseProfileFile(true, false);
    if (!path.empty()) {
        app::Log("GetOpenFileName %s ok\n", path.c_str());
        LoadWholeConfigFile(path);
    }
}
void TuneFiles::LoadWholeConfigFile(const std::string& path) {
    mWholeConfigPath = path;
    std::vector<model::Profile> scenes(mCtx.scenes.profiles.begin() + 1,
                                       mCtx.scenes.profiles.end());
    std::vector<model::SceneName> names;
    for (const std::u16string& name : mCtx.scenes.names) {
        names.push_back(model::SceneNameToBytes(name));
    }
    // Read aside first: the user may still say no.
    auto live = std::make_unique<model::Profile>(mCtx.profile);
    model::ProfileFile files = mCtx.ProfileFiles();
    if (!files.readWholeConfig(
            platform::PathFromUtf8(path), *live,
            std::span<model::Profile, model::kStoredScenes>(scenes.data(), 10),
            std::span<model::SceneName, model::kStoredScenes>(names.data(), 10))) {
        return;
    }
    if (!MayReplaceStoredScenes(mCtx.ui, mCtx.link)) {
        app::Log("whole configuration not loaded: the amplifier keeps its scenes\n");
        return;
    }
    mTuningHistory.NoteTuneBeforeReplacement(TuningHistory::TuneReplacement::kUserChoice);
    mCtx.profile = *live;
    mCtx.profile.mix2monitorChIdxs(0);
    TakeOutputNames(files);
    OnProfileFileRead();
    std::copy(scenes.begin(), scenes.end(), mCtx.scenes.profiles.begin() + 1);
    for (size_t k = 0; k < names.size(); ++k) {
        mCtx.scenes.names[k] =
            model::SceneNameFromBytes(std::string(names[k].begin(), names[k].end()));
    }
    mCtx.jobs.Post(WM_SHOW_LOADING);
    mDeviceJobs.TakeJobInput(true);
    mDeviceJobs.SetSceneNames(names);  // the file's own bytes go to the amplifier
    mCtx.jobs.StartJob([this] { mDeviceJobs.SetWholeProfileThread(); });
}
void TuneFiles::SaveWholeConfigToFile() {
    app::Log("%s\n", "EqualizerManager::SaveWholeConfigToFile");
    const std::string path = ChooseProfileFile(true, true);
    if (path.empty()) {
        return;
    }
    mWholeConfigPath = path;
    app::Log("GetSaveFileName %s ok\n", path.c_str());
    if (!mCtx.link.IsConnected()) {
        // Nothing to read back: a file of stale scenes would pass for the device's.
        if (mCtx.ui != nullptr) {
            mCtx.ui->ShowMessage("${tips}", "${profile_create_error}");
        }
        return;
    }
    mCtx.jobs.Post(WM_SHOW_LOADING);
    mDeviceJobs.TakeJobInput(false);
    mCtx.jobs.StartJob([this] { mDeviceJobs.SaveWholeSceneThread(); });
}
// On the UI thread, after every reply of the read-back was applied.
void TuneFiles::WriteWholeConfigFile() {
    std::vector<model::SceneName> names;
    for (const std::u16string& name : mCtx.scenes.names) {
        names.push_back(model::SceneNameToBytes(name));
    }
    const bool written = mCtx.ProfileFiles().writeWholeConfig(
        mCtx.profile,
        std::span<const model::Profile, model::kStoredScenes>(mCtx.scenes.profiles.data() + 1, 10),
        std::span<const model::SceneName, model::kStoredScenes>(names.data(), 10),
        platform::PathFromUtf8(mWholeConfigPath));
    if (written) {
        mTuningHistory.Saved().MarkSaved();
    }
    if (mCtx.ui != nullptr) {
        mCtx.ui->ShowMessage("${tips}", written ? "${profile_save_ok}" : "${profile_create_error}");
    }
    mCtx.jobs.Post(WM_HIDE_LOADING);
}

// A file given when the program starts (a tune file opened from the
// desktop) waits for the first read of the amplifier found at start, which
// would otherwise replace it on the screen; the read's end opens it, after
// the loading window went. Without an amplifier it opens at once, as a tune
// made offline.
void TuneFiles::OpenWhenRead(const std::string& path) {
    mWaitingFile = path;
    if (!mCtx.link.IsConnected()) {
        OpenWaitingFile();
    }
}
void TuneFiles::OnFirstReadEnded() {
    if (!mWaitingFile.empty()) {
        mCtx.jobs.PostStep(SyncStep::kOpenWaitingFile);
    }
}
void TuneFiles::OpenWaitingFile() {
    const std::string path = std::exchange(mWaitingFile, std::string());
    if (path.empty()) {
        return;
    }
    app::Log("opening %s, given when the program started\n", path.c_str());
    const std::string extension = platform::ExtensionOf(path);
    if (extension == "wpf") {
        LoadWholeConfigFile(path);
    } else if (extension == "spf") {
        LoadSceneFile(path);
    } else if (mCtx.ui != nullptr) {
        mCtx.ui->ShowMessage("${tips}", "${profile_open_error}");
    }
}

}  // namespace controller
