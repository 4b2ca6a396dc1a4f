/*
 * On Windows, rebuilds the argument words from the wide command line as UTF-8 and switches stdout
 * and stderr to binary with a UTF-8 console; elsewhere argv is taken as it is.
 */
#include "platform/command_line.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs

#include <cstdio>

#include "platform/text_util.h"
#endif

namespace platform {

#ifdef _WIN32

std::vector<std::string> CommandLineWords(int, char**) {
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    // Word 0 is the program name and is skipped; a failed split gives null and so no words.
    for (int i = 1; words != nullptr && i < count; ++i) {
        utf8.push_back(WideToUtf8(words[i]));
    }
    ::LocalFree(words);
    return utf8;
}

void UseUtf8StandardStreams() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
}

#else

std::vector<std::string> CommandLineWords(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void UseUtf8StandardStreams() {}

#endif

}  // namespace platform
