// Auto save: the working profile saved every few minutes as
// "<folder>/HHMM.spf" into one of the slot buttons, and a slot loaded back.
#pragma once

#include <functional>
#include <string>

#include "controller/core/controller_context.h"

namespace controller {

class DeviceJobs;
class TuneFiles;

class AutoSave {
public:
    AutoSave(ControllerContext& ctx, DeviceJobs& deviceJobs, TuneFiles& tuneFiles);
    AutoSave(const AutoSave&) = delete;
    AutoSave& operator=(const AutoSave&) = delete;

    // "enableAutoSave" changed: auto save starts (saving at once) or stops.
    void SetAutoSave(bool on);
    bool IsAutoSaveEnabled() const { return mAutoSaveEnabled; }
    // The slot buttons: only a slot that holds a save can be clicked.
    void ShowAutoSaveSlots();
    // Saves the working profile as "<folder>/HHMM.spf" and labels the next
    // "autoSave%d" button with the time; does nothing while auto save is off.
    void AutoSaveScene();
    // STATUS_ATUO_SAVE_TIMER ticked.
    void OnAutoSaveTimer();
    // An "autoSave%d" button clicked with its label ("09:05"); "--:--" is a
    // slot never used.
    void LoadAutoSavedScene(const std::string& label);
    // The local time of day auto save names its files by; the system's
    // unless a test sets its own.
    struct LocalTime {
        int hour = 0;
        int minute = 0;
    };
    void SetLocalClock(std::function<LocalTime()> now) { mLocalTime = std::move(now); }
    // Moves the folder of the automatic saves (ControllerContext::AutoSaveFolder)
    // for a test.
    void SetAutoSaveFolder(std::string folder) { mCtx.autoSaveFolder = std::move(folder); }

private:
    ControllerContext& mCtx;
    DeviceJobs& mDeviceJobs;
    TuneFiles& mTuneFiles;
    bool mAutoSaveEnabled = false;
    int mAutoSaveIndex = 0;
    std::function<LocalTime()> mLocalTime;
};

}  // namespace controller
