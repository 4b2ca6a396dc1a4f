// The user asking a console program to stop: Ctrl-C, and the hang-up and
// termination signals on Linux; Ctrl-C, Ctrl-Break and the console window
// closing on Windows.
#pragma once

namespace platform {

// Calls `handler` for each such request. On Linux it runs inside the
// signal handler, on Windows on a thread of the system's: either way only
// atomics, WriteFromSignal and _exit belong in it.
void CallOnStopSignals(void (*handler)());

// Writes to standard error, safely from inside a signal handler.
void WriteFromSignal(const char* text, unsigned length);

}  // namespace platform
