/*
 * Builds the instance mutex name from the model name, and opens the log only when the save-log
 * marker file is in the current directory, writing its banner first.
 */
#include "app/startup.h"

#include "app/log.h"
#include "app/model_cfg.h"
#include "app/settings.h"
#include "platform/file_names.h"
#include "platform/paths.h"

namespace app {

std::string InstanceMutexName() {
    return std::string("MARAVO4TO8_") + CurrentModelCfg().mMODEL_NAME;
}

bool StartLogIfRequested() {
    if (!MarkerFileExists(kSaveLogMarker)) {
        return false;
    }
    if (!OpenLog(platform::PathInFolder(platform::CurrentDirectory(), kLogFileName))) {
        return false;
    }
    WriteLogBanner();
    return true;
}

}  // namespace app
