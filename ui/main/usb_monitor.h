// Watches HID devices come and go and posts each arrival or removal to a
// window as WM_DEVICECHANGE with a DeviceNotice: udev's hidraw events on
// Linux, the system's device-change broadcast for the HID interface class on
// Windows. Runs on the Qt event loop.
#pragma once

#include <memory>

#include "platform/message_post.h"

namespace ui {

class UsbMonitor {
public:
    explicit UsbMonitor(platform::WindowHandle target);
    ~UsbMonitor();
    UsbMonitor(const UsbMonitor&) = delete;
    UsbMonitor& operator=(const UsbMonitor&) = delete;

    // False when the system's notices could not be reached: the program
    // then runs without hot-plug detection.
    bool IsWatching() const;

private:
    class Watch;  // the system's side
    std::unique_ptr<Watch> mWatch;
};

}  // namespace ui
