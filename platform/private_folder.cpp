#include "platform/private_folder.h"

#include <stdlib.h>

#include <system_error>
#include <utility>
#include <vector>

namespace platform {

std::optional<PrivateFolder> PrivateFolder::Create(const std::filesystem::path& parent,
                                                   const std::string& prefix) {
    // mkdtemp makes the folder with mode 0700 and fails rather than reuse
    // anything that is already there.
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        return std::nullopt;
    }
    return PrivateFolder(std::filesystem::path(name.data()));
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
