// The device list and the connection: the amplifiers found and their nick
// names, connecting (the handshake and the first synchronisation) and
// disconnecting, and amplifiers plugged in and pulled out.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controller/core/controller_context.h"
#include "device/hid_seam.h"

namespace controller {

class DeviceJobs;
class TuningHistory;

class Connection {
public:
    Connection(ControllerContext& ctx, DeviceJobs& deviceJobs, TuningHistory& tuningHistory,
               std::shared_ptr<device::HidBackend> backend);
    // The name of the amplifier last pulled out, for the unplug notice.
    const std::string& UnpluggedName() const { return mUnpluggedName; }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void UpdateDeviceList();
    void SelectFirstDevice();
    void SelectDevice(const std::string& path);
    void SetDevice();
    bool IsSelectedDeviceInList() const;
    void UpdateSelectDeviceIndex();
    void EditDeviceName();
    void CommitDeviceName();
    // Esc: the name stays as it was.
    void CancelDeviceName();
    void EndNameEdit();
    void ConnectDevice(bool showFailure);
    void DisconnectDevice();
    void DevicePlugin(const std::string& path);
    void DevicePlugOut(const std::string& path);
    void OnSyncDone();
    const std::vector<std::string>& DevicePaths() const { return mDevicePaths; }
    const std::vector<std::string>& DeviceNames() const { return mDeviceNames; }
    const std::vector<std::string>& DeviceNickNames() const { return mDeviceNickNames; }
    const std::string& SelectedPath() const { return mSelectedPath; }
    const std::string& SelectedName() const { return mSelectedName; }
    bool HasCachedProfile(const std::string& name) const;
    // The settings section the distances of the connected amplifier are kept
    // in, the no-device section while none is connected.
    std::string DistancesSection() const;
    void SetConnectLook(ConnectLook look);

private:
    ControllerContext& mCtx;
    DeviceJobs& mDeviceJobs;
    TuningHistory& mTuningHistory;
    // devices
    void SelectEntry(size_t index);
    void ClearSelection();
    void LogCachedProfiles();
    std::shared_ptr<device::HidBackend> mBackend;
    std::string mEditingName;
    std::string mSelectedPath;
    std::string mSelectedName;
    std::string mSelectedNickName;
    std::string mUnpluggedName;
    std::vector<std::string> mDevicePaths;
    std::vector<std::string> mDeviceNames;
    std::vector<std::string> mDeviceNickNames;
    std::map<std::string, model::Profile> mDeviceProfiles;
};

}  // namespace controller
