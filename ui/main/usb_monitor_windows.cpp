#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

#include "app/log.h"
#include "platform/hid_interface_name.h"
#include "platform/hid_notifications.h"
#include "ui/main/device_notice.h"
#include "ui/main/usb_monitor.h"

namespace ui {

// A hidden native window of Qt's own receives the broadcast for the HID
// interface class; the application's native event filter sees it on the way
// to the window and posts the notice.
class UsbMonitor::Watch : public QAbstractNativeEventFilter {
public:
    explicit Watch(platform::WindowHandle target)
        : mTarget(target),
          mWindow(reinterpret_cast<void*>(mReceiver.winId())),
          mRegistration(platform::RegisterHidNotifications(mWindow)) {
        if (mRegistration == nullptr) {
            app::Log("device notifications not registered\n");
            return;
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Watch() override {
        if (mRegistration != nullptr) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
            platform::UnregisterHidNotifications(mRegistration);
        }
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    bool IsWatching() const { return mRegistration != nullptr; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "windows_generic_MSG") {
            return false;
        }
        if (const auto change = platform::ReadHidDeviceChange(message, mWindow)) {
            const platform::HidInterfaceName read = platform::ReadHidInterfaceName(change->name);
            DeviceNotice notice;
            notice.path = read.path;
            notice.vendorId = read.vendorId;
            notice.productId = read.productId;
            platform::PostMessage(mTarget, WM_DEVICECHANGE,
                                  change->arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, 0,
                                  platform::MakeRecord(notice));
        }
        return false;  // the window itself may still want it
    }

private:
    platform::WindowHandle mTarget;
    QWidget mReceiver;  // never shown; winId() makes its native window
    void* mWindow;
    void* mRegistration;
};

UsbMonitor::UsbMonitor(platform::WindowHandle target) : mWatch(std::make_unique<Watch>(target)) {}

UsbMonitor::~UsbMonitor() = default;

bool UsbMonitor::IsWatching() const {
    return mWatch->IsWatching();
}

}  // namespace ui
