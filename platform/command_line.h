// The command line as the program reads it: its words in UTF-8 (Windows
// hands a narrow main() its words in the system's code page, where a file
// named in Cyrillic or Chinese is lost), and standard output that writes the
// bytes it is given (no line-end translation, UTF-8 on a console).
#pragma once

#include <string>
#include <vector>

namespace platform {

// The words after the program's name.
std::vector<std::string> CommandLineWords(int argc, char** argv);

void UseUtf8StandardStreams();

}  // namespace platform
