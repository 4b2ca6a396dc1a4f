/*
 * Converts between UTF-8 text and filesystem paths through std::u8string, and builds the name,
 * extension and folder joins on that one conversion.
 */
#include "platform/file_names.h"

#include <cctype>

namespace platform {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

std::string FileNameOf(std::string_view utf8Path) {
    return Utf8FromPath(PathFromUtf8(utf8Path).filename());
}

std::string ExtensionOf(std::string_view utf8Path) {
    std::string extension = Utf8FromPath(PathFromUtf8(utf8Path).extension());
    if (!extension.empty()) {
        // Drops the leading dot, so "Tune.SPF" gives "spf"; case is folded one byte at a time.
        extension.erase(0, 1);
    }
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

// An absolute name replaces the folder, as the / operator of std::filesystem does.
std::string PathInFolder(std::string_view utf8Folder, std::string_view name) {
    return Utf8FromPath(PathFromUtf8(utf8Folder) / PathFromUtf8(name));
}

}  // namespace platform
