/*
 * Watches udev's hidraw events through a Qt socket notifier and turns each add or remove into a
 * WM_DEVICECHANGE message, carrying a DeviceNotice, for the target window. The constructor sets up
 * udev, a netlink monitor filtered to hidraw and the notifier, in that order, and stops at the
 * first failure, which leaves IsWatching false. Each time the monitor's socket is readable,
 * OnEvent takes one device and reads the vendor and product from its parent HID device. It also
 * remembers amplifier nodes, so that their removal, which comes without ids, can still be reported
 * with them.
 */
#include "ui/main/usb_monitor.h"

#include <libudev.h>

#include <QSocketNotifier>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "app/log.h"
#include "ui/main/device_notice.h"

namespace ui {
namespace {

// HID_ID of the parent HID device: "0003:00000483:00005750".
bool ReadIds(udev_device* device, uint16_t* vendor, uint16_t* product) {
    // The hidraw node itself carries no ids; they come from its parent in the hid subsystem, whose
    // HID_ID holds bus, vendor and product in hex.
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    const char* id = hid != nullptr ? udev_device_get_property_value(hid, "HID_ID") : nullptr;
    unsigned bus = 0;
    unsigned v = 0;
    unsigned p = 0;
    // A missing parent, a missing property or fewer than three fields all give false and leave
    // vendor and product untouched.
    if (id == nullptr || std::sscanf(id, "%x:%x:%x", &bus, &v, &p) != 3) {
        return false;
    }
    *vendor = static_cast<uint16_t>(v);
    *product = static_cast<uint16_t>(p);
    return true;
}

}  // namespace

class UsbMonitor::Watch {
public:
    explicit Watch(platform::WindowHandle target);
    ~Watch();
    // True only when every step of the constructor passed, since the notifier is made last.
    bool IsWatching() const { return mNotifier != nullptr; }

private:
    void OnEvent();

    platform::WindowHandle mTarget;
    udev* mUdev = nullptr;
    udev_monitor* mMonitor = nullptr;
    std::unique_ptr<QSocketNotifier> mNotifier;
    // hidraw nodes known to belong to an amplifier: a removal no longer
    // carries the ids of the device that went.
    std::set<std::string> mAmplifierNodes;
};

UsbMonitor::UsbMonitor(platform::WindowHandle target) : mWatch(std::make_unique<Watch>(target)) {}

UsbMonitor::~UsbMonitor() = default;

bool UsbMonitor::IsWatching() const {
    return mWatch->IsWatching();
}

UsbMonitor::Watch::Watch(platform::WindowHandle target) : mTarget(target) {
    mUdev = udev_new();
    if (mUdev == nullptr) {
        return;
    }
    mMonitor = udev_monitor_new_from_netlink(mUdev, "udev");
    if (mMonitor == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(mMonitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(mMonitor) < 0) {
        return;
    }
    int fd = udev_monitor_get_fd(mMonitor);
    if (fd < 0) {
        return;
    }
    mNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    // Each time the monitor's socket has data, one event is read.
    QObject::connect(mNotifier.get(), &QSocketNotifier::activated, [this] { OnEvent(); });
}

UsbMonitor::Watch::~Watch() {
    // The notifier goes first, so no activation can reach a monitor that is already released.
    mNotifier.reset();
    if (mMonitor != nullptr) {
        udev_monitor_unref(mMonitor);
    }
    if (mUdev != nullptr) {
        udev_unref(mUdev);
    }
}

void UsbMonitor::Watch::OnEvent() {
    // Takes one device per call; null when nothing could be read.
    udev_device* device = udev_monitor_receive_device(mMonitor);
    if (device == nullptr) {
        return;
    }
    const char* action = udev_device_get_action(device);
    const char* node = udev_device_get_devnode(device);
    if (action != nullptr && node != nullptr) {
        DeviceNotice notice;
        notice.path = node;
        const bool known = ReadIds(device, &notice.vendorId, &notice.productId);
        const bool arrival = std::strcmp(action, "add") == 0;
        const bool removal = std::strcmp(action, "remove") == 0;
        // Only an arrival with the amplifier's ids records its node.
        if (arrival && known && notice.vendorId == 0x0483 && notice.productId == 0x5750) {
            mAmplifierNodes.insert(notice.path);
        }
        // A removal whose ids cannot be read, but whose node was recorded, gets the amplifier's
        // ids back, and the node is forgotten.
        if (removal && !known && mAmplifierNodes.erase(notice.path) > 0) {
            notice.vendorId = 0x0483;
            notice.productId = 0x5750;
        }
        // Other actions, such as change, post nothing; the device is still released below.
        if (arrival || removal) {
            platform::PostMessage(mTarget, WM_DEVICECHANGE,
                                  arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, 0,
                                  platform::MakeRecord(notice));
        }
    }
    udev_device_unref(device);
}

}  // namespace ui
