// The system's broadcast of HID interfaces coming and going, on Windows:
// registered for a native window, whose messages are then read here. The
// window belongs to the caller (the program's Qt event loop receives them).
#pragma once

#include <optional>
#include <string>

namespace platform {

struct HidDeviceChange {
    bool arrival = false;  // else a removal
    std::string name;      // the interface's name, UTF-8 (hid_interface_name.h reads it)
};

// The registration, or nullptr when the system refused it.
void* RegisterHidNotifications(void* window);
void UnregisterHidNotifications(void* registration);

// The change a native message (a MSG) to `window` tells, if it tells one.
std::optional<HidDeviceChange> ReadHidDeviceChange(const void* message, void* window);

}  // namespace platform
