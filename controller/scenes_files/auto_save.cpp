// Auto save: while "enableAutoSave" is on, the working profile is saved once
// a minute as "HHMM.spf" of the local time, and the ten "autoSave%d" buttons
// show the times in turn; a click on one loads its file again.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/log.h"
#include "controller/core/controller_messages.h"
#include "controller/device_jobs/device_jobs.h"
#include "controller/scenes_files/auto_save.h"
#include "controller/scenes_files/tune_files.h"
#include "platform/file_names.h"
#include "platform/local_time.h"

namespace controller {
namespace {

constexpr int kAutoSaveSlots = 10;

constexpr int kAutoSavePeriodMs = 60000;

constexpr const char* kUnusedSlotLabel = "--:--";

AutoSave::LocalTime SystemLocalTime() {
    const std::tm local = platform::LocalTimeNow();
    return {local.tm_hour, local.tm_min};
}

}  // namespace

AutoSave::AutoSave(ControllerContext& ctx, DeviceJobs& deviceJobs, TuneFiles& tuneFiles)
    : mCtx(ctx), mDeviceJobs(deviceJobs), mTuneFiles(tuneFiles) {}
// A slot that holds no save offers nothing to load.
void AutoSave::ShowAutoSaveSlots() {
    for (int slot = 0; slot < kAutoSaveSlots; ++slot) {
        char button[32];
        std::snprintf(button, sizeof button, "autoSave%d", slot);
        mCtx.controls(button).SetEnabled(mCtx.controls(button).Text() != kUnusedSlotLabel);
    }
}
void AutoSave::SetAutoSave(bool on) {
    mAutoSaveEnabled = on;
    if (mCtx.page != nullptr) {
        if (on) {
            mCtx.page->SetTimer(STATUS_ATUO_SAVE_TIMER, kAutoSavePeriodMs);
        } else {
            mCtx.page->KillTimer(STATUS_ATUO_SAVE_TIMER);
        }
    }
    if (on) {
        AutoSaveScene();
    }
}
void AutoSave::OnAutoSaveTimer() {
    app::Log("STATUS_ATUO_SAVE_TIMER\n");
    AutoSaveScene();
}
void AutoSave::AutoSaveScene() {
    if (!mAutoSaveEnabled) {
        return;
    }
    if (mAutoSaveIndex >= kAutoSaveSlots) {
        mAutoSaveIndex = 0;
    }
    const int slot = mAutoSaveIndex;
    char button[32];
    std::snprintf(button, sizeof button, "autoSave%d", slot);
    const std::string folder = mCtx.AutoSaveFolder();
    if (mCtx.controls.Exists(button) && !folder.empty()) {
        const LocalTime time = mLocalTime ? mLocalTime() : SystemLocalTime();
        std::error_code ignored;  // an existing folder is no error
        std::filesystem::create_directories(platform::PathFromUtf8(folder), ignored);
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "%02d%02d", time.hour % 100, time.minute % 100);
        const std::string path = folder + stamp + ".spf";
        // The writer writes beside the file and renames over it: a save cut
        // short never leaves half a file in place of the last good one.
        if (mCtx.ProfileFiles().writeSceneProfile(mCtx.profile, platform::PathFromUtf8(path),
                                                  false)) {
            app::Log("auto save scene to %s", path.c_str());
            char label[16];
            std::snprintf(label, sizeof label, "%02d:%02d", time.hour % 100, time.minute % 100);
            mCtx.controls(button).SetText(label);
            mCtx.controls(button).SetEnabled(true);
        } else {
            app::Log("auto save scene to %s failed", path.c_str());
        }
    }
    ++mAutoSaveIndex;
}
void AutoSave::LoadAutoSavedScene(const std::string& label) {
    if (label.empty() || label == kUnusedSlotLabel) {
        return;
    }
    std::string stamp = label;
    std::erase(stamp, ':');
    const std::string folder = mCtx.AutoSaveFolder();
    const std::string path = folder + stamp + ".spf";
    if (folder.empty() || !mTuneFiles.ReadSceneFileInto(path, true)) {
        app::Log("load scene from %s failed", path.c_str());
        return;
    }
    app::Log("load scene from %s", path.c_str());
    if (!mCtx.link.IsConnected()) {
        // Nothing to send: the view shows the scene now in the working profile.
        mCtx.SetReadProfileToView();
        return;
    }
    mCtx.jobs.Post(WM_SHOW_LOADING);
    mDeviceJobs.TakeJobInput(false);
    mCtx.jobs.StartJob([this] { mDeviceJobs.SetCurSceneThread(); });
}

}  // namespace controller
