#include "cli/interrupts.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "platform/stop_signals.h"

namespace cli {
namespace {

std::atomic<bool> gStopRequested{false};
std::atomic<bool> gUninterruptible{false};

constexpr const char kStopping[] =
    "tq-dsp: stopping after the current step (press Ctrl-C again to quit at once)\n";
constexpr const char kUpdateGoesOn[] =
    "tq-dsp: the update goes on: stopping it now would leave the amplifier in its upgrade "
    "program\n";

// Only what is safe in a signal handler: atomics, a write and _exit.
void OnStopRequest() {
    if (gUninterruptible.load()) {
        platform::WriteFromSignal(kUpdateGoesOn, sizeof kUpdateGoesOn - 1);
        return;
    }
    if (gStopRequested.exchange(true)) {
        std::_Exit(128 + SIGINT);
    }
    platform::WriteFromSignal(kStopping, sizeof kStopping - 1);
}

}  // namespace

void CatchInterrupts() {
    platform::CallOnStopSignals(OnStopRequest);
}

bool InterruptRequested() {
    return gStopRequested.load();
}

UninterruptibleSpell::UninterruptibleSpell() {
    gUninterruptible.store(true);
}

UninterruptibleSpell::~UninterruptibleSpell() {
    gUninterruptible.store(false);
}

}  // namespace cli
