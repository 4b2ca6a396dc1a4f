/*
 * Resolves the program's folders from the XDG variables and HOME, accepting only absolute values.
 * Through OwnFolder it makes the data and temporary folders ones that only this user can enter.
 */
#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/file_names.h"

namespace platform {
namespace {

constexpr mode_t kOwnerOnly = 0700;

// The folder, made when missing, is a folder (not a link) of this user that
// only this user can enter.
bool OwnFolder(const std::filesystem::path& folder) {
    ::mkdir(folder.c_str(), kOwnerOnly);
    // mkdir's result goes unchecked because the folder may already exist. lstat does not follow a
    // link, so a link in the folder's place fails S_ISDIR.
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid()) {
        return false;
    }
    // A folder of this user with wider permissions, such as 0755, is narrowed to 0700; one whose
    // permissions cannot be changed is refused.
    return (status.st_mode & 0777) == kOwnerOnly || ::chmod(folder.c_str(), kOwnerOnly) == 0;
}

std::filesystem::path DataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return std::filesystem::path(xdg);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        return std::filesystem::path(home) / ".local" / "share";
    }
    return {};
}

}  // namespace

std::string UserDataFolder(const std::string& name) {
    const std::filesystem::path base = DataHome();
    if (base.empty()) {
        return {};
    }
    std::error_code error;
    std::filesystem::create_directories(base, error);
    const std::filesystem::path program = base / std::filesystem::path(kProgramFolderName);
    const std::filesystem::path folder = program / PathFromUtf8(name);
    // The program's folder is checked, and made, before the one inside it, since mkdir makes only
    // the last part of a path.
    if (!OwnFolder(program) || !OwnFolder(folder)) {
        return {};
    }
    return folder.string();
}

std::string AppConfigFolder() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        base = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    std::filesystem::path folder = base / std::filesystem::path(kProgramFolderName);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // is_directory follows links, so here, unlike in OwnFolder, a link to a folder is accepted.
    if (!std::filesystem::is_directory(folder, error)) {
        return {};
    }
    return folder.string();
}

std::string UserTempFolder() {
    // The effective uid in the name, "-1000" for uid 1000, keeps each user's folder apart in the
    // shared temporary folder.
    const std::filesystem::path folder =
        std::filesystem::path(TempFolder()) /
        (std::string(kProgramFolderName) + "-" + std::to_string(::geteuid()));
    return OwnFolder(folder) ? folder.string() : std::string();
}

void UseWritableCurrentDirectory() {}

std::string TempFolder() {
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
        return tmp;
    }
    return "/tmp";
}

}  // namespace platform
