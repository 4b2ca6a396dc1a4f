#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>
#include <string>

#include "app/log.h"
#include "platform/hid_interface_name.h"
#include "platform/text_util.h"
#include "ui/main/device_notice.h"
#include "ui/main/usb_monitor.h"

// After the notice's own names: windows.h defines the same message numbers
// as macros.
#include <windows.h>

#include <dbt.h>

namespace ui {
namespace {

// The HID interface class, GUID_DEVINTERFACE_HID.
constexpr GUID kHidInterfaceClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

}  // namespace

// A hidden native window of Qt's own receives the broadcast for the HID
// interface class; the application's native event filter sees it on the way
// to the window and posts the notice.
class UsbMonitor::Watch : public QAbstractNativeEventFilter {
public:
    explicit Watch(platform::WindowHandle target) : mTarget(target) {
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof filter;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = kHidInterfaceClass;
        mWindow = reinterpret_cast<HWND>(mReceiver.winId());
        mRegistration =
            ::RegisterDeviceNotificationW(mWindow, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
        if (mRegistration == nullptr) {
            app::Log("device notifications not registered (error %lu)\n", ::GetLastError());
            return;
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Watch() override {
        if (mRegistration != nullptr) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
            ::UnregisterDeviceNotification(mRegistration);
        }
    }
    bool IsWatching() const { return mRegistration != nullptr; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const MSG* msg = static_cast<const MSG*>(message);
        if (type != "windows_generic_MSG" || msg->hwnd != mWindow ||
            msg->message != WM_DEVICECHANGE) {
            return false;
        }
        const bool arrival = msg->wParam == DBT_DEVICEARRIVAL;
        const bool removal = msg->wParam == DBT_DEVICEREMOVECOMPLETE;
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(msg->lParam);
        if ((arrival || removal) && header != nullptr &&
            header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
            const auto* device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
            Post(arrival, platform::WideToUtf8(device->dbcc_name));
        }
        return false;
    }

private:
    void Post(bool arrival, const std::string& name) const {
        const platform::HidInterfaceName read = platform::ReadHidInterfaceName(name);
        DeviceNotice notice;
        notice.path = read.path;
        notice.vendorId = read.vendorId;
        notice.productId = read.productId;
        platform::PostMessage(mTarget, ui::WM_DEVICECHANGE,
                              arrival ? ui::DBT_DEVICEARRIVAL : ui::DBT_DEVICEREMOVECOMPLETE, 0,
                              platform::MakeRecord(notice));
    }

    platform::WindowHandle mTarget;
    QWidget mReceiver;  // never shown; winId() makes its native window
    HWND mWindow = nullptr;
    HDEVNOTIFY mRegistration = nullptr;
};

UsbMonitor::UsbMonitor(platform::WindowHandle target) : mWatch(std::make_unique<Watch>(target)) {}

UsbMonitor::~UsbMonitor() = default;

bool UsbMonitor::IsWatching() const {
    return mWatch->IsWatching();
}

}  // namespace ui
