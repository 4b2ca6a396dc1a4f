#include "platform/private_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#endif

#include <system_error>
#include <utility>
#include <vector>

#include "platform/file_names.h"
#include "platform/unguessable_name.h"

namespace platform {

std::optional<PrivateFolder> PrivateFolder::Create(const std::filesystem::path& parent,
                                                   const std::string& prefix) {
#ifdef _WIN32
    // The user's temporary folder is closed to other users; a new folder
    // under a name no one can guess takes its access list and is never one
    // that was already there.
    constexpr int kNameAttempts = 8;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::filesystem::path folder = parent / PathFromUtf8(prefix + UnguessableSuffix());
        if (::CreateDirectoryW(folder.c_str(), nullptr)) {
            return PrivateFolder(folder);
        }
    }
    return std::nullopt;
#else
    // mkdtemp makes the folder with mode 0700 and fails rather than reuse
    // anything that is already there.
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        return std::nullopt;
    }
    return PrivateFolder(std::filesystem::path(name.data()));
#endif
}

PrivateFolder::~PrivateFolder() {
    Remove();
}

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : mPath(std::exchange(other.mPath, {})) {}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept {
    if (this != &other) {
        Remove();
        mPath = std::exchange(other.mPath, {});
    }
    return *this;
}

// remove_all deletes a link inside the folder, never what it points at.
void PrivateFolder::Remove() {
    if (mPath.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
    mPath.clear();
}

}  // namespace platform
