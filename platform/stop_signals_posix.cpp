/*
 * Routes SIGINT, SIGTERM and SIGHUP to one stored handler through sigaction, and writes text to
 * standard error with a bare write call, which POSIX allows inside signal handlers. The handler
 * pointer is stored before any signal is routed to it.
 */
#include "platform/stop_signals.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <initializer_list>

namespace platform {
namespace {

void (*gHandler)() = nullptr;

void OnSignal(int) {
    gHandler();
}

}  // namespace

void CallOnStopSignals(void (*handler)()) {
    gHandler = handler;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

void WriteFromSignal(const char* text, unsigned length) {
    (void)!::write(STDERR_FILENO, text, length);
}

}  // namespace platform
