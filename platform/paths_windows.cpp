#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/file_names.h"
#include "platform/paths.h"
#include "platform/unguessable_name.h"

namespace platform {
namespace {

// A shell folder (CSIDL_...), empty when the system cannot name it.
std::filesystem::path ShellFolder(int which) {
    wchar_t folder[MAX_PATH] = {};
    if (::SHGetFolderPathW(nullptr, which, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) {
        return {};
    }
    return std::filesystem::path(folder);
}

// The folder, made when missing. A user's own folders on Windows are closed
// to other users by the profile's access list, which new folders inherit.
std::string MadeFolder(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return {};
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const bool isFolder =
        std::filesystem::is_directory(std::filesystem::symlink_status(folder, error));
    return isFolder ? Utf8FromPath(folder) : std::string();
}

// A folder named by an environment variable, which takes the place of the
// system's own when set: how a developer, and the tests, keep a second set of
// settings and data apart, with the same variables as on Linux.
std::filesystem::path ChosenOr(const wchar_t* variable, int shellFolder) {
    const wchar_t* chosen = ::_wgetenv(variable);
    if (chosen != nullptr && *chosen != L'\0') {
        return std::filesystem::path(chosen);
    }
    return ShellFolder(shellFolder);
}

}  // namespace

// The machine-wide application-data folder: the settings are the machine's,
// as every copy of the program on it shares the amplifiers' names. The
// installer leaves the program's folder there writable for its users.
std::string AppConfigFolder() {
    const std::filesystem::path base = ChosenOr(L"XDG_CONFIG_HOME", CSIDL_COMMON_APPDATA);
    return base.empty() ? std::string() : MadeFolder(base / kProgramFolderName);
}

std::string UserDataFolder(const std::string& name) {
    const std::filesystem::path base = ChosenOr(L"XDG_DATA_HOME", CSIDL_LOCAL_APPDATA);
    return base.empty() ? std::string()
                        : MadeFolder(base / kProgramFolderName / PathFromUtf8(name));
}

// The temporary folder is the user's own on Windows.
std::string UserTempFolder() {
    return MadeFolder(PathFromUtf8(TempFolder()) / kProgramFolderName);
}

void UseWritableCurrentDirectory() {
    // A file only this test makes, gone again when closed.
    const std::filesystem::path probe =
        std::filesystem::current_path() / ("tq-dsp-audio-" + UnguessableSuffix());
    const HANDLE handle =
        ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return;
    }
    const std::string documents =
        MadeFolder(ShellFolder(CSIDL_PERSONAL) / std::filesystem::path(L"TQ DSP Audio"));
    if (!documents.empty()) {
        ::SetCurrentDirectoryW(PathFromUtf8(documents).c_str());
    }
}

std::string TempFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) {
        return ".";
    }
    return Utf8FromPath(std::filesystem::path(folder));
}

}  // namespace platform
