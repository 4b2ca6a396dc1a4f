/*
 * Lowers a Windows HID interface name once and reads its USB vendor and product ids from the
 * lowered copy, so the stored path and both label searches ignore case.
 */
#include "platform/hid_interface_name.h"

#include <cctype>
#include <optional>

namespace platform {
namespace {

// The four hex digits after `label` ("vid_"), in a name already in lower case.
std::optional<uint16_t> IdAfter(std::string_view name, std::string_view label) {
    const size_t at = name.find(label);
    // Only the label's first occurrence counts, and four characters must follow it, so "vid_48" at
    // the end of the name gives no id even if a later "vid_" would.
    if (at == std::string_view::npos || name.size() < at + label.size() + 4) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : name.substr(at + label.size(), 4)) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        // isxdigit has passed each character and the name is lower case, so 'a' to 'f' map to 10
        // to 15: "0483" gives 0x0483, which is 1155.
        value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                       ? c - '0'
                                                       : c - 'a' + 10);
    }
    return static_cast<uint16_t>(value);
}

}  // namespace

HidInterfaceName ReadHidInterfaceName(std::string_view name) {
    HidInterfaceName read;
    read.path.reserve(name.size());
    for (const char c : name) {
        read.path += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const auto vendor = IdAfter(read.path, "vid_");
    const auto product = IdAfter(read.path, "pid_");
    // Both ids stay 0 unless both labels are found.
    read.hasIds = vendor && product;
    if (read.hasIds) {
        read.vendorId = *vendor;
        read.productId = *product;
    }
    return read;
}

}  // namespace platform
