// The program's built-in firmware images written out for one forced update.
// They go into a folder made for this update alone (mode 0700, a name nobody
// can guess), each file created new without following links, and the
// transfer takes a file back only when it is exactly what was written. The
// folder and the files go when this object does.
#pragma once

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "firmware/image_checks.h"
#include "firmware/image_file_loader.h"
#include "platform/private_folder.h"

namespace controller {

class ForcedUpdateImages {
public:
    // Why the images could not be written: 0 written, 3 the program carries
    // no bytes for one, 5 its file cannot be created (nor the folder), 6 it
    // was not written completely. A failure of the flash image counts after
    // those of the microcontroller's (7 to 12).
    static constexpr int kWritten = 0;

    // Writes both images into a new folder in tempFolder; 0, or the code
    // the user is told, and then nothing is left behind.
    int Write(const std::filesystem::path& tempFolder);

    // Each file written, with what went into it.
    using Files = std::vector<std::pair<std::filesystem::path, firmware::WrittenFile>>;
    const Files& WrittenFiles() const { return mFiles; }
    std::filesystem::path McuFile() const;
    std::filesystem::path FlashFile() const;

private:
    int WriteImage(firmware::UpgradeTarget target, const char* name);

    std::optional<platform::PrivateFolder> mFolder;
    Files mFiles;
};

}  // namespace controller
