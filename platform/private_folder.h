// A folder that only this user can enter, made for one run of something
// that writes files and reads them back (the forced firmware update): it
// sits in the temporary folder under a name nobody can guess beforehand, so
// no other local user can plant a file or a link where the program will
// write, and it goes with everything in it when the object does.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class PrivateFolder {
public:
    // A new folder of mode 0700 in parent, named prefix plus six random
    // characters; none when it cannot be made.
    static std::optional<PrivateFolder> Create(const std::filesystem::path& parent,
                                               const std::string& prefix);

    ~PrivateFolder();
    PrivateFolder(PrivateFolder&& other) noexcept;
    PrivateFolder& operator=(PrivateFolder&& other) noexcept;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }

private:
    explicit PrivateFolder(std::filesystem::path path) : mPath(std::move(path)) {}
    void Remove();

    std::filesystem::path mPath;  // empty once moved from
};

}  // namespace platform
