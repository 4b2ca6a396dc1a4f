// The list of attached amplifiers, their names and nicknames, and the
// selection of one of them.
#include <algorithm>

#include "app/log.h"
#include "app/settings.h"
#include "controller/connection/connection.h"
#include "controller/core/controller_messages.h"
#include "controller/history/tuning_history.h"
#include "model/device_names.h"
#include "platform/text_util.h"

namespace controller {

// Rebuilds the three parallel vectors from scratch, so the paths, names and nicknames at one index
// belong to one amplifier. List items are added in the same order, so a list index is also a
// vector index. The rename button is switched off because clearing the list drops its selection.
void Connection::UpdateDeviceList() {
    app::Log("UpdateDeviceList\n");
    mDevicePaths.clear();
    mDeviceNames.clear();
    mDeviceNickNames.clear();
    Ctl& list = mCtx.controls("btn_devices");
    list.ClearItems();
    mCtx.controls("btn_rename_device").SetEnabled(false);

    app::Log("List All Device:\n");
    std::vector<device::HidDeviceInfo> found;
    // A missing backend or a non-zero Init leaves the list empty. The pruning below then drops
    // every cached profile.
    if (mBackend != nullptr && mBackend->Init() == 0) {
        found = mBackend->Enumerate(device::kAmplifierVendorId, device::kAmplifierProductId);
    }
    for (const device::HidDeviceInfo& info : found) {
        // The enumeration was already asked for these ids, but each entry is checked again and any
        // other device is skipped.
        if (info.vendorId != device::kAmplifierVendorId ||
            info.productId != device::kAmplifierProductId) {
            continue;
        }
        std::string name = model::DeviceNameOf(platform::WideToUtf8(info.serialNumber), info.path);
        // The nickname comes from the DeviceNickNames section under the device's key. With no
        // entry it falls back to the name itself, and either way it passes through
        // LimitedDeviceName.
        std::string nick = model::LimitedDeviceName(
            app::ReadSettingString("DeviceNickNames", model::DeviceKeyOf(name), name, 256));
        mDevicePaths.push_back(info.path);
        mDeviceNames.push_back(name);
        mDeviceNickNames.push_back(nick);
        list.AddItem(nick, name);
        app::Log("\tDevice Path: %s\n", info.path.c_str());
    }

    // Drops the profiles cached for names no longer attached. For example, with A and B cached and
    // only A found, B is erased. erase returns the next entry, so the iterator only moves on by
    // hand when nothing was erased.
    for (auto entry = mDeviceProfiles.begin(); entry != mDeviceProfiles.end();) {
        bool listed =
            std::find(mDeviceNames.begin(), mDeviceNames.end(), entry->first) != mDeviceNames.end();
        if (!listed) {
            app::Log("Remove Device Profile: %s\n", entry->first.c_str());
            entry = mDeviceProfiles.erase(entry);
        } else {
            ++entry;
        }
    }
    LogCachedProfiles();
}
void Connection::LogCachedProfiles() {
    for (const auto& entry : mDeviceProfiles) {
        app::Log("Device Profile: %s\n", entry.first.c_str());
    }
}
// The rename button is live while an amplifier is selected: a name needs one.
void Connection::ClearSelection() {
    mCtx.controls("btn_rename_device").SetEnabled(false);
    // An empty path also makes IsSelectedDeviceInList false and turns UpdateSelectDeviceIndex into
    // a no-op.
    mSelectedName.clear();
    mSelectedNickName.clear();
    mSelectedPath.clear();
}
// The caller must pass an index below the vectors' size; SelectFirstDevice, SelectDevice and
// SetDevice each check this first.
void Connection::SelectEntry(size_t index) {
    mSelectedName = mDeviceNames[index];
    mSelectedNickName = mDeviceNickNames[index];
    mSelectedPath = mDevicePaths[index];
    app::Log("\tSelect Device Name: %s\n", mSelectedName.c_str());
    app::Log("\tSelect Device Nick Name: %s\n", mSelectedNickName.c_str());
    app::Log("\tSelect Device Path: %s\n", mSelectedPath.c_str());
    mCtx.controls("btn_devices").SelectItem(static_cast<int>(index), false);
    mCtx.controls("btn_rename_device").SetEnabled(true);
}
void Connection::SelectFirstDevice() {
    app::Log("SelectFirstDevice\n");
    if (mDevicePaths.empty()) {
        ClearSelection();
        return;
    }
    SelectEntry(0);
}
void Connection::SelectDevice(const std::string& path) {
    app::Log("SelectDevice\n");
    // The selection is cleared first, so an unknown path leaves nothing selected. Paths are
    // compared ignoring case, and the first match wins.
    ClearSelection();
    for (size_t i = 0; i < mDevicePaths.size(); ++i) {
        if (platform::EqualsIgnoringCase(mDevicePaths[i], path)) {
            SelectEntry(i);
            return;
        }
    }
}
void Connection::SetDevice() {
    app::Log("SetDevice\n");
    int index = mCtx.controls("btn_devices").SelectedIndex();
    // An index equal to the list size is out of range as well.
    if (index < 0 || static_cast<size_t>(index) >= mDevicePaths.size()) {
        ClearSelection();
        LogCachedProfiles();
        return;
    }
    size_t i = static_cast<size_t>(index);
    // Picking the entry already selected does nothing more than log the cache.
    if (mDeviceNames[i] != mSelectedName || mDevicePaths[i] != mSelectedPath) {
        if (!mSelectedName.empty()) {
            // The outgoing amplifier's profile is cached before DisconnectDevice resets its model
            // to -1. ConnectDevice later finds it in mDeviceProfiles and skips the full read.
            mDeviceProfiles.insert_or_assign(mSelectedName, mCtx.profile);
        }
        SelectEntry(i);
        // Disconnecting first is needed: ConnectDevice on an open link would only close it and
        // return.
        DisconnectDevice();
        ConnectDevice(false);
    }
    LogCachedProfiles();
}
bool Connection::IsSelectedDeviceInList() const {
    // Matched exactly here, unlike the case-insensitive match in SelectDevice.
    return !mSelectedPath.empty() &&
           std::find(mDevicePaths.begin(), mDevicePaths.end(), mSelectedPath) != mDevicePaths.end();
}
void Connection::UpdateSelectDeviceIndex() {
    app::Log("UpdateSelectDeviceIndex\n");
    if (mSelectedPath.empty()) {
        return;
    }
    auto at = std::find(mDevicePaths.begin(), mDevicePaths.end(), mSelectedPath);
    // A path that is no longer listed gives -1, which clears the list's highlight and disables
    // renaming.
    int index = at == mDevicePaths.end() ? -1 : static_cast<int>(at - mDevicePaths.begin());
    mCtx.controls("btn_devices").SelectItem(index, false);
    mCtx.controls("btn_rename_device").SetEnabled(index >= 0);
}
bool Connection::HasCachedProfile(const std::string& name) const {
    return mDeviceProfiles.count(name) != 0;
}
void Connection::EditDeviceName() {
    app::Log("EditDeviceName\n");
    Ctl& list = mCtx.controls("btn_devices");
    if (list.SelectedIndex() < 0) {
        return;
    }
    // Records which amplifier the edit is for. CommitDeviceName saves only while this still
    // matches the selection.
    mEditingName = mSelectedName;
    list.SetVisible(false);
    Ctl& edit = mCtx.controls("edit_device_name");
    edit.SetVisible(true);
    edit.SetText(mSelectedNickName);
    edit.SetFocus();
    edit.SelectAllText();
}
void Connection::CommitDeviceName() {
    app::Log("EditDeviceName\n");
    Ctl& list = mCtx.controls("btn_devices");
    int index = list.SelectedIndex();
    if (index < 0) {
        return;
    }
    Ctl& edit = mCtx.controls("edit_device_name");
    // An empty mEditingName means the edit was cancelled or never started, and nothing is saved.
    if (!mEditingName.empty() && mEditingName == mSelectedName) {
        std::string nick = model::LimitedDeviceName(platform::Trimmed(edit.Text()));
        // Text that is blank after trimming falls back to the device's own name.
        if (nick.empty()) {
            nick = mSelectedName;
        }
        mSelectedNickName = nick;
        if (static_cast<size_t>(index) < mDeviceNickNames.size()) {
            mDeviceNickNames[static_cast<size_t>(index)] = nick;
        }
        // The list shows nicknames: rebuild its texts with the new one.
        list.ClearItems();
        for (size_t i = 0; i < mDeviceNames.size(); ++i) {
            list.AddItem(mDeviceNickNames[i], mDeviceNames[i]);
        }
        list.SelectItem(index, false);
        std::string key = model::DeviceKeyOf(mSelectedName);
        app::WriteSetting("DeviceNickNames", key, nick);
        // Besides the nickname, the settings keep a "name|nickname" pair under the same key.
        app::WriteSetting("DeviceMappings", key, mSelectedName + "|" + nick);
    }
    mEditingName.clear();
    list.SetVisible(true);
    // The list comes back and the end of the edit is posted whether or not anything was saved.
    mCtx.jobs.Post(WM_END_NAME_EDIT);
}
void Connection::CancelDeviceName() {
    if (mEditingName.empty()) {
        return;
    }
    app::Log("device name edit cancelled\n");
    // Cleared first: the edit's focus loss as it hides commits nothing.
    mEditingName.clear();
    mCtx.controls("btn_devices").SetVisible(true);
    // Hides the edit box at once rather than through the posted message that CommitDeviceName
    // uses.
    EndNameEdit();
}
void Connection::EndNameEdit() {
    mCtx.controls("edit_device_name").SetVisible(false);
}

}  // namespace controller
