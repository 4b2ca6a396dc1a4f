// Firmware: the check after a connection, the forced update with the
// images the program carries, the manual update window, and the device
// found in its upgrade program.
#pragma once

#include <memory>

#include "controller/core/controller_context.h"
#include "controller/firmware/forced_update_images.h"
#include "controller/firmware/upgrade_worker.h"

namespace controller {

class DeviceJobs;
class Connection;

class FirmwareUpdates {
public:
    FirmwareUpdates(ControllerContext& ctx, DeviceJobs& deviceJobs, Connection& connection);
    FirmwareUpdates(const FirmwareUpdates&) = delete;
    FirmwareUpdates& operator=(const FirmwareUpdates&) = delete;

    // WM_FORCE_UPDATE: asks whether to update the older device with the
    // images the program carries, writes them to a private folder and
    // runs the forced-update window; reads the device again afterwards.
    void StartForceUpdate();
    // The manual update window offers the built-in images again: the
    // amplifier is connected and the images are ones it may take.
    bool CanInstallBuiltInImages() const;
    // "option_item_firmware_upgrade": the manual update window, during which
    // the device's reboots are no unplugged cable.
    void OpenFirmwareUpdate();
    // WM_DEVICE_STATUS_UNNORMAL: the device runs its upgrade program.
    void OnDeviceStatusUnnormal();
    // What an update window's transfer uses for the connected device.
    UpgradeSetup UpgradeSetupForDevice() const;
    // The waits of a transfer; tests shorten the reboot wait.
    void SetUpgradeTimings(const firmware::UpgradeTimings& timings) { mUpgradeTimings = timings; }
    bool IsForceUpdatePending() const { return mCtx.forceUpdatePending; }
    void CheckFirmware();

private:
    ControllerContext& mCtx;
    DeviceJobs& mDeviceJobs;
    Connection& mConnection;
    bool IsVirtualAmplifier() const;
    void ReadDeviceAgain();
    void InstallBuiltInImages();
    // The built-in images written for the forced update, while its window is open.
    std::unique_ptr<ForcedUpdateImages> mForcedImages;
    firmware::UpgradeTimings mUpgradeTimings;
};

}  // namespace controller
