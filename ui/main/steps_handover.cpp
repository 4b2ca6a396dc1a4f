#include "ui/main/steps_handover.h"

#include <string>
#include <system_error>
#include <utility>

#include "app/log.h"
#include "controller/history/tuning_history.h"
#include "platform/file_names.h"
#include "platform/paths.h"

namespace ui {

std::filesystem::path StepsHandoverFile() {
    const std::string folder = platform::UserDataFolder("restart");
    return folder.empty() ? std::filesystem::path() : platform::PathFromUtf8(folder) / "steps.bin";
}

DisplayRestart::Starter KeepingUndoSteps(DisplayRestart::Starter start,
                                         const controller::TuningHistory& history,
                                         std::filesystem::path file) {
    return [start = std::move(start), &history, file = std::move(file)](std::string* error) {
        std::error_code ignored;
        if (!history.KeepForRestart(file)) {
            app::Log("no undo steps are kept for the restart\n");
            std::filesystem::remove(file, ignored);  // nothing older is taken for them
        }
        if (start(error)) {
            return true;
        }
        std::filesystem::remove(file, ignored);
        return false;
    };
}

}  // namespace ui
