// Scene profiles (.spf) and whole configurations (.wpf) read from and
// written to files the user picks; a load is sent behind the loading window.
#pragma once

#include <string>

#include "controller/core/controller_context.h"

namespace controller {

class DeviceJobs;
class TuningHistory;

class TuneFiles {
public:
    TuneFiles(ControllerContext& ctx, DeviceJobs& deviceJobs, TuningHistory& tuningHistory);
    TuneFiles(const TuneFiles&) = delete;
    TuneFiles& operator=(const TuneFiles&) = delete;

    // The scene menu's file items: a scene profile (.spf) or a whole
    // configuration (.wpf) from or to a file the user picks. Loads send what
    // was read to the device behind the loading window.
    void LoadSenceConfigFromFile();
    void SaveSenceConfigToFile();
    void LoadWholeConfigFromFile();
    void SaveWholeConfigToFile();
    // The same, from a file already chosen.
    void LoadSceneFile(const std::string& path);
    void LoadWholeConfigFile(const std::string& path);
    const std::string& WholeConfigPath() const { return mWholeConfigPath; }
    void WriteWholeConfigFile();
    bool ReadSceneFileInto(const std::string& path, bool showMessages);

    // A tune file given on the command line: opened once the amplifier
    // found at start was read (at once without one), as its menu item would.
    void OpenWhenRead(const std::string& path);
    // The amplifier's first read ended, or failed: a file waiting for it
    // opens after the loading window went.
    void OnFirstReadEnded();
    void OpenWaitingFile();

private:
    ControllerContext& mCtx;
    DeviceJobs& mDeviceJobs;
    TuningHistory& mTuningHistory;
    void OnProfileFileRead();
    void TakeOutputNames(const model::ProfileFile& files);
    std::string ChooseProfileFile(bool whole, bool save);
    std::string mWholeConfigPath;
    std::string mWaitingFile;
};

}  // namespace controller
