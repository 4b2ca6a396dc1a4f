// File names as the program holds them: UTF-8 text, whatever the platform
// calls its files (bytes on Linux, UTF-16 on Windows, where a narrow name is
// read in the system's code page and Cyrillic or Chinese letters are lost).
// Every name that becomes a path, and every path that becomes text, crosses
// here.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

std::filesystem::path PathFromUtf8(std::string_view utf8);

std::string Utf8FromPath(const std::filesystem::path& path);

// The last part of a path held as text ("tune.spf" of "/home/a/tune.spf").
std::string FileNameOf(std::string_view utf8Path);

// The extension of a path held as text, in lower case and without its dot
// ("spf" of "Tune.SPF"); empty when it has none.
std::string ExtensionOf(std::string_view utf8Path);

// A file in a folder, both held as text, joined with the system's separator.
std::string PathInFolder(std::string_view utf8Folder, std::string_view name);

}  // namespace platform
