/*
 * Waits for the single-instance lock by retrying the platform's TryTake.
 */
#include "platform/single_instance.h"

#include <thread>

namespace platform {

bool SingleInstanceLock::TakeWithin(std::chrono::milliseconds patience,
                                    std::chrono::milliseconds poll) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // TryTake runs before the deadline check, so a zero patience still tries once.
    while (!TryTake()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(poll);
    }
    return true;
}

}  // namespace platform
