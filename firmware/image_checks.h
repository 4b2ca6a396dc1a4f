// Whether a parsed image may be sent to the connected amplifier: the part
// byte (microcontroller files only), the model and the checksum. Each check
// writes the log line that says what it compared, and tells the first fault
// it found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "firmware/firmware_image.h"
#include "firmware/image_refusal.h"

namespace firmware {

// What the program wrote into a file that it reads back itself: its length
// and the wrapping sum of all its bytes.
struct WrittenFile {
    size_t size = 0;
    uint32_t byteSum = 0;

    bool operator==(const WrittenFile&) const = default;
};

struct ImageRules {
    uint8_t pc_model_id = 0;  // this program's model number
    bool noCheckID = false;   // skip the model comparison (device not in normal mode)
    // The build's stand-in images may go to the virtual amplifier only: a
    // real amplifier must never be sent one.
    bool standInsAllowed = false;
    // A file the program wrote for this update: it is read without following
    // links, and taken only when it is exactly what was written.
    std::optional<WrittenFile> writtenAs = std::nullopt;
};

// A microcontroller or bootloader image: part 1, the program's model unless
// noCheckID is set, and a matching checksum.
ImageRefusal McuImageFault(const FirmwareImage& image, const ImageRules& rules);
bool McuImageAcceptable(const FirmwareImage& image, const ImageRules& rules);

// A DSP flash image: a matching checksum and the program's model unless
// noCheckID is set. The part byte is not examined.
ImageRefusal FlashImageFault(const FirmwareImage& image, const ImageRules& rules);
bool FlashImageAcceptable(const FirmwareImage& image, const ImageRules& rules);

}  // namespace firmware
