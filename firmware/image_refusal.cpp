/*
 * Turns an ImageRefusal into a RefusalNotice. KeyOf maps each fault to a language key. Only a
 * model refusal gets values: the file's model and then the program's, each in decimal followed by
 * hexadecimal.
 */
#include "firmware/image_refusal.h"

#include <cstdio>

namespace firmware {
namespace {

std::string Decimal(uint8_t value) {
    return std::to_string(value);
}

// Eight bytes hold "0x", two upper-case digits and the terminator; 200 gives "0xC8".
std::string Hexadecimal(uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

const char* KeyOf(ImageFault fault) {
    switch (fault) {
        case ImageFault::kNone:
            return "";
        case ImageFault::kCannotOpen:
            return "${fw_refused_unreadable}";
        case ImageFault::kBadSize:
            return "${fw_refused_size}";
        case ImageFault::kNotMicrocontroller:
            return "${fw_refused_part}";
        case ImageFault::kNotFirmware:
            return "${fw_refused_not_image}";
        case ImageFault::kOtherModel:
            return "${fw_refused_model}";
        case ImageFault::kBadChecksum:
            return "${fw_refused_checksum}";
        case ImageFault::kStandIn:
            return "${fw_refused_stand_in}";
        case ImageFault::kUnknownName:
            return "${fw_refused_name}";
        case ImageFault::kChangedSinceWritten:
            return "${fw_refused_changed}";
    }
    // Reached only for a value outside the enumerators, which then gets the same empty key as
    // kNone.
    return "";
}

}  // namespace

RefusalNotice NoticeOf(const ImageRefusal& refusal) {
    RefusalNotice notice{KeyOf(refusal.fault), {}};
    // For file model 7 and program model 200 the values are "7", "0x07", "200", "0xC8", in that
    // order.
    if (refusal.fault == ImageFault::kOtherModel) {
        notice.values = {Decimal(refusal.fileModel), Hexadecimal(refusal.fileModel),
                         Decimal(refusal.programModel), Hexadecimal(refusal.programModel)};
    }
    return notice;
}

}  // namespace firmware
