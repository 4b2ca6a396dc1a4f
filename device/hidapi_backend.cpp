/*
 * Implements the HID device and backend interfaces with hidapi. Open finds the first path that
 * matches a vendor and product and opens it as OpenPath would; each HidapiDevice owns one hidapi
 * handle together with its path, passes reads, writes and string queries straight through, and
 * closes the handle when destroyed. IsGone judges a pulled device by whether its path still
 * exists, not by a failed call.
 */
#include "device/hidapi_backend.h"

#include <hidapi.h>
#include <sys/stat.h>

namespace device {
namespace {

// hidapi may give no string at all; this turns that into an empty one.
std::wstring TextOrEmpty(const wchar_t* text) {
    return text != nullptr ? text : L"";
}

class HidapiDevice final : public HidDevice {
public:
    HidapiDevice(hid_device* handle, std::string path) : mHandle(handle), mPath(std::move(path)) {}
    // The handle lives exactly as long as this object, so whoever holds the last reference decides
    // when the device closes.
    ~HidapiDevice() override { hid_close(mHandle); }

    // hidapi returns the bytes written, or -1 on failure.
    int Write(const uint8_t* data, size_t length) override {
        return hid_write(mHandle, data, length);
    }
    // hidapi returns the bytes read, 0 when the time-out passes with no report, or -1 on error.
    int ReadTimeout(uint8_t* data, size_t length, int timeoutMs) override {
        return hid_read_timeout(mHandle, data, length, timeoutMs);
    }
    int SetNonblocking(bool nonblocking) override {
        return hid_set_nonblocking(mHandle, nonblocking ? 1 : 0);
    }
    // The string getters return 0 on success and -1 on failure; the caller counts failures on that
    // basis.
    int GetManufacturerString(wchar_t* text, size_t maxChars) override {
        return hid_get_manufacturer_string(mHandle, text, maxChars);
    }
    int GetProductString(wchar_t* text, size_t maxChars) override {
        return hid_get_product_string(mHandle, text, maxChars);
    }
    int GetSerialNumberString(wchar_t* text, size_t maxChars) override {
        return hid_get_serial_number_string(mHandle, text, maxChars);
    }
    int GetIndexedString(int index, wchar_t* text, size_t maxChars) override {
        return hid_get_indexed_string(mHandle, index, text, maxChars);
    }
    std::wstring Error() override { return TextOrEmpty(hid_error(mHandle)); }

    // hidraw keeps the node of a pulled device until its last user closes
    // it only while the kernel still knows the device; once the node is gone
    // no read or write will succeed again.
    bool IsGone() override {
        // Any stat failure counts as gone; a path that still exists says only that the node is
        // there, not that the device answers.
        struct stat info {};
        return ::stat(mPath.c_str(), &info) != 0;
    }

private:
    hid_device* mHandle;
    std::string mPath;
};

// Only the first match is taken; an empty path means none was found, which Open reports as
// nullptr.
std::string PathOfFirst(uint16_t vendorId, uint16_t productId) {
    std::string path;
    hid_device_info* list = hid_enumerate(vendorId, productId);
    if (list != nullptr && list->path != nullptr) {
        path = list->path;
    }
    hid_free_enumeration(list);
    return path;
}

}  // namespace

int HidapiBackend::Init() {
    return hid_init();
}

std::vector<HidDeviceInfo> HidapiBackend::Enumerate(uint16_t vendorId, uint16_t productId) {
    std::vector<HidDeviceInfo> found;
    hid_device_info* list = hid_enumerate(vendorId, productId);
    // Walks hidapi's linked list, one entry per matching interface, and copies every string before
    // the list is freed.
    for (hid_device_info* at = list; at != nullptr; at = at->next) {
        HidDeviceInfo info;
        info.path = at->path != nullptr ? at->path : "";
        info.vendorId = at->vendor_id;
        info.productId = at->product_id;
        info.serialNumber = TextOrEmpty(at->serial_number);
        info.manufacturer = TextOrEmpty(at->manufacturer_string);
        info.product = TextOrEmpty(at->product_string);
        info.interfaceNumber = at->interface_number;
        found.push_back(std::move(info));
    }
    hid_free_enumeration(list);
    return found;
}

std::unique_ptr<HidDevice> HidapiBackend::Open(uint16_t vendorId, uint16_t productId) {
    std::string path = PathOfFirst(vendorId, productId);
    if (path.empty()) {
        return nullptr;
    }
    return OpenPath(path);
}

std::unique_ptr<HidDevice> HidapiBackend::OpenPath(const std::string& path) {
    // The path is kept with the handle so IsGone can look it up later.
    hid_device* handle = hid_open_path(path.c_str());
    if (handle == nullptr) {
        return nullptr;
    }
    return std::make_unique<HidapiDevice>(handle, path);
}

}  // namespace device
