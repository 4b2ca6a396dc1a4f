/*
 * Routes Ctrl+C, Ctrl+Break and console close events to one stored handler through a console
 * control handler, and writes text straight to the standard error handle with WriteFile.
 */
#include "platform/stop_signals.h"

#include <windows.h>

namespace platform {
namespace {

void (*gHandler)() = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            gHandler();
            return TRUE;  // handled: the run ends through its usual path
        default:
            // FALSE hands logoff, shutdown and other events on to the next handler in the chain.
            return FALSE;
    }
}

}  // namespace

void CallOnStopSignals(void (*handler)()) {
    gHandler = handler;
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void WriteFromSignal(const char* text, unsigned length) {
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text, length, &written, nullptr);
}

}  // namespace platform
