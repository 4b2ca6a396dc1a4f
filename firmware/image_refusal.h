// Why an image file was not taken, in a form the update windows and the
// command-line tool can both put into words: a language key and the values
// that fill its places.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace firmware {

enum class ImageFault : uint8_t {
    kNone = 0,
    kCannotOpen,           // missing, unreadable, not a regular file, or a link where none may be
    kBadSize,              // too short to hold an image, or larger than any image may be
    kNotMicrocontroller,   // a microcontroller or bootloader file holding a DSP flash image
    kNotFirmware,          // refused, and its part byte is no image's: a file of another kind
    kOtherModel,           // built for another model
    kBadChecksum,          // the bytes do not add up to the stored checksum
    kStandIn,              // the build's stand-in, which only the virtual amplifier takes
    kUnknownName,          // the name says neither MCU_UPG.BIN, BL_UPG.BIN nor FLASH_UPG.BIN
    kChangedSinceWritten,  // not what the program wrote for the forced update
};

struct ImageRefusal {
    ImageFault fault = ImageFault::kNone;
    uint8_t fileModel = 0;     // the file's model byte (kOtherModel)
    uint8_t programModel = 0;  // the model the file had to be for (kOtherModel)

    bool Refused() const { return fault != ImageFault::kNone; }
};

// "${key}" and its values: the model numbers in decimal and hexadecimal, as
// the amplifier's label and the log write them.
struct RefusalNotice {
    std::string key;  // empty when nothing was refused
    std::vector<std::string> values;
};

RefusalNotice NoticeOf(const ImageRefusal& refusal);

}  // namespace firmware
