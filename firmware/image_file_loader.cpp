/*
 * Reads an image file whole through ReadImageFile, parses it with ParseImageBytes and applies the
 * target's checks, returning a LoadedImage whose result, image and refusal agree. Each of the
 * three public entries returns UPG_CONNECT_FAIL before touching the file when no device is
 * connected. The microcontroller and bootloader entries share ParseMcuEntry and CopyFileToBuffer,
 * while the flash entry does the same steps inline and checks with FlashImageFault instead. Every
 * refusal is logged with the entry's name and source line through Invalid, and no refused result
 * carries an image.
 */
#include "firmware/image_file_loader.h"

#include <string>
#include <vector>

#include "app/log.h"
#include "firmware/image_layout.h"
#include "platform/exclusive_file.h"
#include "platform/file_names.h"

namespace firmware {

namespace {

// A file read whole, or why it was not: an image file past the size limit
// is refused before anything is allocated.
struct ReadResult {
    int result = UPG_FILE_VALID;
    ImageFault fault = ImageFault::kNone;
    std::vector<uint8_t> bytes;
};

// Links are not followed only for a file the program wrote itself (writtenAs set). The steps run
// in this order: the read with its size cap, the comparison with what was written, then the
// minimum size. So a changed file reports kChangedSinceWritten even when it is also too short.
ReadResult ReadImageFile(const std::filesystem::path& path, const ImageRules& rules) {
    const platform::Links links =
        rules.writtenAs ? platform::Links::kDoNotFollow : platform::Links::kFollow;
    platform::FileBytes file = platform::ReadWholeFile(path, kMaxImageFileSize, links);
    switch (file.status) {
        case platform::ReadStatus::kRead:
            break;
        case platform::ReadStatus::kCannotOpen:
            return {UPG_FILE_UNREADABLE, ImageFault::kCannotOpen, {}};
        // A file past kMaxImageFileSize is refused as kBadSize before any buffer is filled. A
        // short read counts as invalid but is reported with the cannot-open fault.
        case platform::ReadStatus::kTooLarge:
            return {UPG_FILE_INVALID, ImageFault::kBadSize, {}};
        case platform::ReadStatus::kShortRead:
            return {UPG_FILE_INVALID, ImageFault::kCannotOpen, {}};
    }
    // The defaulted equality needs both the length and the wrapping byte sum to match the written
    // record.
    if (rules.writtenAs &&
        *rules.writtenAs != WrittenFile{file.bytes.size(), ImageByteSum(file.bytes)}) {
        app::Log("%s is not what was written: %zu bytes\n", platform::Utf8FromPath(path).c_str(),
                 file.bytes.size());
        return {UPG_FILE_INVALID, ImageFault::kChangedSinceWritten, {}};
    }
    // Anything shorter than kImageOverhead cannot hold the image framing, so it is refused before
    // parsing.
    if (file.bytes.size() < kImageOverhead) {
        return {UPG_FILE_INVALID, ImageFault::kBadSize, {}};
    }
    return {UPG_FILE_VALID, ImageFault::kNone, std::move(file.bytes)};
}

// Logs which entry refused the file and the source line it passed, then returns an invalid result
// with no image.
LoadedImage Invalid(const std::filesystem::path& path, const char* parser, int line,
                    ImageRefusal refusal) {
    app::Log("return UPG_FILE_INVALID %s, %s %d\n", platform::Utf8FromPath(path).c_str(), parser,
             line);
    return {UPG_FILE_INVALID, std::nullopt, refusal};
}

// The same fault ReadImageFile gives for a file it could not open.
LoadedImage Unreadable() {
    return {UPG_FILE_UNREADABLE, std::nullopt, {ImageFault::kCannotOpen}};
}

}  // namespace

LoadedImage CopyFileToBuffer(const std::filesystem::path& path, const ImageRules& rules) {
    app::Log("CopyFileToBuffer\n");
    ReadResult file = ReadImageFile(path, rules);
    // Only an unopenable file returns early. An invalid read falls through with no image, so the
    // refusal below carries the read's own fault.
    if (file.result == UPG_FILE_UNREADABLE) {
        return Unreadable();
    }
    app::Log("Open file %s success!\n", platform::Utf8FromPath(path).c_str());
    std::optional<FirmwareImage> image;
    if (file.result == UPG_FILE_VALID) {
        image = ParseImageBytes(file.bytes);
    }
    if (!image) {
        return Invalid(path, "CopyFileToBuffer", __LINE__, {file.fault});
    }
    // Both checksums are logged before McuImageFault compares them.
    app::Log("cal MCU encrypt_checksum=0x%x!\n", image->computedChecksum);
    app::Log("encrypt_checksum=0x%x!\n", image->storedChecksum);
    // McuImageFault checks the part byte, the model (unless noCheckID is set) and the checksum,
    // and names the first fault it finds.
    if (const ImageRefusal refusal = McuImageFault(*image, rules); refusal.Refused()) {
        return Invalid(path, "CopyFileToBuffer", __LINE__, refusal);
    }
    app::Log("UPG_FILE_VALID\n");
    return {UPG_FILE_VALID, std::move(image), {}};
}

namespace {

// The microcontroller and bootloader entries differ only in their log texts.
struct McuEntryTexts {
    const char* entered;
    const char* noDevice;
    const char* failed;
    const char* ok;
};

// Without a connected device this returns UPG_CONNECT_FAIL and reads nothing. Otherwise it logs
// the ok text only for UPG_FILE_VALID and the failed text for every other result.
LoadedImage ParseMcuEntry(const McuEntryTexts& texts, const std::filesystem::path& path,
                          const ImageRules& rules, bool connected) {
    app::Log("%s", texts.entered);
    if (!connected) {
        app::Log("%s", texts.noDevice);
        return {UPG_CONNECT_FAIL, std::nullopt, {}};
    }
    LoadedImage loaded = CopyFileToBuffer(path, rules);
    app::Log("%s", loaded.result == UPG_FILE_VALID ? texts.ok : texts.failed);
    return loaded;
}

}  // namespace

LoadedImage MCUUpgParsingFile(const std::filesystem::path& path, const ImageRules& rules,
                              bool connected) {
    static constexpr McuEntryTexts kTexts{
        "MCUUpgParsingFile!\n", "MCUUpgParsingFile return UPG_CONNECT_FAIL!\n",
        "MCUUpgParsingFile return as failed in MCUUpgParsingFile!\n",
        "MCUUpgParsingFile return  ok!\n"};
    return ParseMcuEntry(kTexts, path, rules, connected);
}

LoadedImage MCUUpgBLParsingFile(const std::filesystem::path& path, const ImageRules& rules,
                                bool connected) {
    static constexpr McuEntryTexts kTexts{
        "MCUUpgBLParsingFile!\n", "MCUUpgBLParsingFile return UPG_CONNECT_FAIL!\n",
        "MCUUpgBLParsingFile return as failed in CopyFileToBuffer!\n",
        "MCUUpgBLParsingFile return  ok!\n"};
    return ParseMcuEntry(kTexts, path, rules, connected);
}

LoadedImage FlashUpgParsingFile(const std::filesystem::path& path, const ImageRules& rules,
                                bool connected) {
    app::Log("FlashUpgParsingFile!\n");
    if (!connected) {
        app::Log("FlashUpgParsingFile return USB disconnected!\n");
        return {UPG_CONNECT_FAIL, std::nullopt, {}};
    }
    // The same capped read as the microcontroller path, but this path never examines the part
    // byte.
    ReadResult file = ReadImageFile(path, rules);
    if (file.result == UPG_FILE_UNREADABLE) {
        app::Log("Error: Open file %s error!\n", platform::Utf8FromPath(path).c_str());
        return Unreadable();
    }
    if (file.result != UPG_FILE_VALID) {
        return Invalid(path, "FlashUpgParsingFile", __LINE__, {file.fault});
    }
    // The narrow name: converting a name that is not valid UTF-8 to wide text would throw.
    app::Log("%s file size is %zu\n", platform::Utf8FromPath(path).c_str(), file.bytes.size());
    std::optional<FirmwareImage> image = ParseImageBytes(file.bytes);
    // A file that passed the size checks but does not parse is reported as kBadSize.
    if (!image) {
        return Invalid(path, "FlashUpgParsingFile", __LINE__, {ImageFault::kBadSize});
    }
    app::Log("cal FLASH checksum=0x%x!\n", image->computedChecksum);
    app::Log("encrypt_checksum=0x%x!\n", image->storedChecksum);
    // FlashImageFault checks the checksum and the model, leaving the part byte alone.
    if (const ImageRefusal refusal = FlashImageFault(*image, rules); refusal.Refused()) {
        return Invalid(path, "FlashUpgParsingFile", __LINE__, refusal);
    }
    app::Log("FlashUpgParsingFile return ok!\n");
    return {UPG_FILE_VALID, std::move(image), {}};
}

}  // namespace firmware
