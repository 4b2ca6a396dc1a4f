// A HID interface as Windows names it in its device-change broadcast,
// "\\?\HID#VID_0483&PID_5750#7&1a2b3c&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}":
// the USB ids it carries and the name as hidapi spells the same interface
// (in lower case; Windows compares these names without case).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct HidInterfaceName {
    std::string path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    bool hasIds = false;  // both "VID_" and "PID_" with four hex digits each
};

HidInterfaceName ReadHidInterfaceName(std::string_view name);

}  // namespace platform
