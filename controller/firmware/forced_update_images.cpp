/*
 * Writes the microcontroller image, then the flash image, into a new private folder. Each file is
 * recorded with its size and byte sum so that a later transfer can check it. Write turns a failure
 * of either image into one code for the user, and then keeps nothing.
 */
#include "controller/firmware/forced_update_images.h"

#include "firmware/builtin_images.h"
#include "firmware/image_layout.h"
#include "platform/exclusive_file.h"
#include "platform/file_names.h"

namespace controller {
namespace {

constexpr const char* kMcuImageName = "MCU_UPG.bin";
constexpr const char* kFlashImageName = "FLASH_UPG.bin";
constexpr const char* kFolderPrefix = "tq-dsp-firmware-";

constexpr int kImageEmpty = 3;
constexpr int kFileNotCreated = 5;
constexpr int kFileIncomplete = 6;
constexpr int kFlashErrorOffset = 6;

}  // namespace

// Clearing first keeps files from an earlier call out of the list. For example, a written MCU
// image with an incomplete flash file gives 6 + 6 = 12, and a missing flash image gives 9. A
// folder that cannot be made gives 5, with no offset.
int ForcedUpdateImages::Write(const std::filesystem::path& tempFolder) {
    mFiles.clear();
    mFolder = platform::PrivateFolder::Create(tempFolder, kFolderPrefix);
    if (!mFolder) {
        return kFileNotCreated;
    }
    int code = WriteImage(firmware::UpgradeTarget::UPG_DEVICE_MCU, kMcuImageName);
    if (code == kWritten) {
        code = WriteImage(firmware::UpgradeTarget::UPG_DEVICE_FLASH, kFlashImageName);
        if (code != kWritten) {
            code += kFlashErrorOffset;
        }
    }
    // On any failure both the list and the folder are dropped, so McuFile and FlashFile return
    // empty paths.
    if (code != kWritten) {
        mFiles.clear();
        mFolder.reset();
    }
    return code;
}

int ForcedUpdateImages::WriteImage(firmware::UpgradeTarget target, const char* name) {
    const std::span<const uint8_t> image = firmware::BuiltInImage(target);
    if (image.empty()) {
        return kImageEmpty;
    }
    const std::filesystem::path file = mFolder->Path() / std::filesystem::path(name);
    switch (platform::WriteNewFile(file, image)) {
        case platform::NewFileResult::kWritten:
            break;
        case platform::NewFileResult::kNotCreated:
            return kFileNotCreated;
        case platform::NewFileResult::kIncomplete:
            return kFileIncomplete;
    }
    // The MCU entry lands at index 0 and the flash entry at index 1, the order McuFile and
    // FlashFile read.
    mFiles.emplace_back(file, firmware::WrittenFile{image.size(), firmware::ImageByteSum(image)});
    return kWritten;
}

std::filesystem::path ForcedUpdateImages::McuFile() const {
    return mFiles.size() > 0 ? mFiles[0].first : std::filesystem::path();
}

std::filesystem::path ForcedUpdateImages::FlashFile() const {
    return mFiles.size() > 1 ? mFiles[1].first : std::filesystem::path();
}

}  // namespace controller
