/*
 * Registers a native window for HID interface arrivals and removals, then turns the
 * WM_DEVICECHANGE messages that window receives into HidDeviceChange values. The registration
 * handle goes back to the caller as an opaque pointer, for the caller to unregister later.
 */
#include <windows.h>

#include <dbt.h>  // after windows.h, which it needs

#include "platform/hid_notifications.h"
#include "platform/text_util.h"

namespace platform {
namespace {

// The HID interface class, GUID_DEVINTERFACE_HID.
constexpr GUID kHidInterfaceClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

}  // namespace

void* RegisterHidNotifications(void* window) {
    // The zeroed filter, carrying its own size and the interface device type, limits the
    // broadcasts to interfaces of the HID class.
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kHidInterfaceClass;
    return ::RegisterDeviceNotificationW(static_cast<HWND>(window), &filter,
                                         DEVICE_NOTIFY_WINDOW_HANDLE);
}

void UnregisterHidNotifications(void* registration) {
    if (registration != nullptr) {
        ::UnregisterDeviceNotification(static_cast<HDEVNOTIFY>(registration));
    }
}

std::optional<HidDeviceChange> ReadHidDeviceChange(const void* message, void* window) {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg == nullptr || msg->hwnd != static_cast<HWND>(window) ||
        msg->message != WM_DEVICECHANGE) {
        return std::nullopt;
    }
    // Only a completed arrival or a completed removal is reported; other device-change events give
    // nothing.
    const bool arrival = msg->wParam == DBT_DEVICEARRIVAL;
    const bool removal = msg->wParam == DBT_DEVICEREMOVECOMPLETE;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(msg->lParam);
    // The header's device type is checked before the header is read as an interface broadcast,
    // whose name follows the header.
    if (!(arrival || removal) || header == nullptr ||
        header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) {
        return std::nullopt;
    }
    const auto* device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
    return HidDeviceChange{arrival, WideToUtf8(device->dbcc_name)};
}

}  // namespace platform
