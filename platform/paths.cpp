/*
 * Platform-neutral path helpers that report failure as a value, since the error_code overloads
 * never throw.
 */
#include "platform/paths.h"

#include <filesystem>
#include <system_error>

#include "platform/file_names.h"

namespace platform {

std::string CurrentDirectory() {
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string(".") : Utf8FromPath(current);
}

bool FileExistsInCurrentDirectory(const std::string& name) {
    std::error_code error;
    // A file that cannot be checked counts as absent.
    return std::filesystem::exists(std::filesystem::path(".") / PathFromUtf8(name), error);
}

std::string NormalizeSeparators(std::string path) {
    for (char& c : path) {
        // "a\\b.txt" becomes "a/b.txt".
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

}  // namespace platform
