// The undo steps across the program's own restart (a new display scale):
// the copy that closes keeps them in a file of this user's, the new copy
// takes them back once it has read the amplifier (tuning_history.h).
#pragma once

#include <filesystem>

#include "ui/main/display_restart.h"

namespace controller {
class TuningHistory;
}

namespace ui {

// The file the steps go through; empty when this user has no data folder.
std::filesystem::path StepsHandoverFile();

// Starts the new copy as `start` does, with the steps written first; a copy
// that did not start leaves no file behind.
DisplayRestart::Starter KeepingUndoSteps(DisplayRestart::Starter start,
                                         const controller::TuningHistory& history,
                                         std::filesystem::path file = StepsHandoverFile());

}  // namespace ui
