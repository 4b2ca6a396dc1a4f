/*
 * Counts a wait down in one-second steps, posting the time left and the total before each step and
 * stopping once the job no longer goes; SecondsShown rounds up.
 */
#include "controller/core/scene_store_wait.h"

#include <algorithm>

#include "controller/core/controller_messages.h"

namespace controller {
namespace {

constexpr int kCountdownStepMs = 1000;

}  // namespace

void WaitWhileScenesAreStored(jobs::CommandSteps& steps, int milliseconds,
                              platform::WindowHandle window) {
    for (int left = milliseconds; left > 0 && steps.Going();) {
        platform::PostMessage(window, WM_SCENES_STORING, static_cast<uintptr_t>(left),
                              milliseconds);
        // 2500 ms posts 2500, 1500 and 500, waiting 1000, 1000 and 500.
        const int step = std::min(left, kCountdownStepMs);
        steps.Wait(step);
        left -= step;
    }
}

int SecondsShown(int milliseconds) {
    return std::max(0, (milliseconds + kCountdownStepMs - 1) / kCountdownStepMs);
}

}  // namespace controller
