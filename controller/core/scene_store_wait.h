// After the last scene of a whole configuration the amplifier writes the ten
// scenes into its memory and answers nothing meanwhile. The job waits the
// time that takes and tells the loading window each second how much is
// left, so the user reads what the amplifier does instead of a finished bar.
#pragma once

#include "jobs/command_steps.h"
#include "platform/message_post.h"

namespace controller {

// Waits `milliseconds` in steps of a second (less when the job stops) and
// posts WM_SCENES_STORING to `window` before each step.
void WaitWhileScenesAreStored(jobs::CommandSteps& steps, int milliseconds,
                              platform::WindowHandle window);

// The whole seconds the loading window shows for the time left: a part of a
// second counts as one, so the count reaches 1 and never shows 0 s.
int SecondsShown(int milliseconds);

}  // namespace controller
