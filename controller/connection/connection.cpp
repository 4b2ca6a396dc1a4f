// Connecting to the amplifier: the handshake, the first synchronisation that
// reads the whole device state on a worker thread, disconnecting, and the
// reaction to amplifiers being plugged in and pulled out.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "app/log.h"
#include "app/model_cfg.h"
#include "app/model_record.h"
#include "controller/connection/connection.h"
#include "controller/core/controller_messages.h"
#include "controller/core/distance_settings.h"
#include "controller/core/tuning_parts.h"
#include "controller/device_jobs/device_jobs.h"
#include "controller/history/tuning_history.h"
#include "model/device_names.h"
#include "model/units.h"

namespace controller {
namespace {

constexpr uint32_t kConnectedTextColor = 0xFFFFFFFF;

constexpr uint32_t kDisconnectedTextColor = 0xFFFF0000;

constexpr int kQueueDrainPolls = 200;

constexpr auto kQueueDrainPollPeriod = std::chrono::milliseconds(5);

}  // namespace

Connection::Connection(ControllerContext& ctx, DeviceJobs& deviceJobs, TuningHistory& tuningHistory,
                       std::shared_ptr<device::HidBackend> backend)
    : mCtx(ctx),
      mDeviceJobs(deviceJobs),
      mTuningHistory(tuningHistory),
      mBackend(std::move(backend)) {}
void Connection::SetConnectLook(ConnectLook look) {
    mCtx.look = look;
    // The names are those kept for the amplifier the link is open to; while
    // the cable is out the tune shown is still that amplifier's, and so are
    // its names.
    if (mCtx.link.IsConnected()) {
        mCtx.outputNames.UseAmplifier(mSelectedName);
    }
    mCtx.ShowOutputNames();
    Ctl& button = mCtx.controls("btnConnect");
    switch (look) {
        case ConnectLook::kDisconnected:
            button.SetText("${btn_disconnected}");
            button.SetSelected(false, false);
            button.SetTextColor(kDisconnectedTextColor);
            break;
        case ConnectLook::kConnecting:
            button.SetText("${btn_connecting}");
            button.SetSelected(false, false);
            button.SetTextColor(kDisconnectedTextColor);
            break;
        case ConnectLook::kConnected:
            button.SetText("${btn_connected}");
            button.SetSelected(true, false);
            button.SetTextColor(kConnectedTextColor);
            break;
    }
}
void Connection::ConnectDevice(bool showFailure) {
    // The device is being put into its upgrade program and comes back by
    // itself; the update's worker reopens it.
    if (mCtx.link.IsUpgradeUnderWay()) {
        return;
    }
    // The mixer and the calibration show the state of the device they were
    // opened for.
    if (mCtx.ui != nullptr) {
        mCtx.ui->CloseMixerWindow();
        mCtx.ui->CloseAutoCalWindow();
    }
    if (mCtx.link.IsConnected()) {
        DisconnectDevice();
        return;
    }
    // A synchronisation of an earlier connection ends at once on the closed
    // link; it must be gone before the new connection opens, or it would go
    // on reading from the new one.
    mCtx.jobs.JoinJobs();
    mCtx.link.OpenHIDDevice(mSelectedPath);
    if (!mCtx.link.IsConnected()) {
        app::Log("Can not conect usb devices, please connect devices again!\n");
        mTuningHistory.CancelReplacement();  // no read follows
        if (showFailure && mCtx.ui != nullptr) {
            mCtx.ui->ShowMessage("${tips}", "${device_connect_fail}");
        }
        SetConnectLook(ConnectLook::kDisconnected);
        return;
    }
    // What the amplifier holds and cannot be asked is kept in its own
    // section of the settings, beside its outputs' names.
    mCtx.link.KeepInputPhasesIn(mSelectedName.empty() ? std::string()
                                                      : model::DeviceKeyOf(mSelectedName));
    if (mCtx.ui != nullptr) {
        mCtx.ui->CloseUpdateFwWindow();
    }
    app::Log("Connect OK！\n");
    SetConnectLook(ConnectLook::kConnecting);
    // A forced update goes on with the device that came back (also one the
    // user started from the manual window where the forced one is switched
    // off: the marker only keeps the program from offering it).
    if (mCtx.forceUpdatePending && mCtx.ui != nullptr && mCtx.ui->ResumeForceUpdate()) {
        SetConnectLook(ConnectLook::kConnected);
        return;
    }

    mCtx.forceUpdateWindowClosed = false;
    if (!mTuningHistory.AwaitsCalibratedTune()) {
        mTuningHistory.NoteTuneBeforeReplacement(TuningHistory::TuneReplacement::kRead);
    }
    mCtx.link.DisableCmdCtrl();  // the view pushes of the sync send nothing
    mCtx.jobs.Post(WM_SHOW_LOADING);
    mTuningHistory.KeepOfflineTune();
    auto cached = mDeviceProfiles.find(mSelectedName);
    bool profileExists = !mSelectedName.empty() && cached != mDeviceProfiles.end();
    if (profileExists) {
        mCtx.profile = cached->second;
    }
    app::Log("profile exist = %d\n", profileExists ? 1 : 0);
    mCtx.jobs.JoinJobs();
    mCtx.jobBands = jobs::BandCountsOf(mCtx.profile);
    if (profileExists) {
        mCtx.jobs.StartJob([this] { mDeviceJobs.SetCurProfileThread(); });
    } else {
        mCtx.jobs.StartJob([this] { mDeviceJobs.ReadMcuValueThread(); });
    }
}
void Connection::OnSyncDone() {
    if (mCtx.link.IsUpgradeUnderWay() || !mCtx.link.IsMcuNormalMode()) {
        return;
    }
    if (mCtx.link.IsConnected() && mCtx.profile.deviceModel != -1) {
        mCtx.rebootExpected.store(false);
        SetConnectLook(ConnectLook::kConnected);
        mCtx.link.EnableCmdCtrl();
        app::Log("synchronised: the window shows what the amplifier holds\n");
        mCtx.SetCurChannelChange(mCtx.profile.currOutChannel);
        if (mTuningHistory.HoldsOfflineTune()) {
            // The steps were made on the tune made offline, which the
            // question below offers as a whole.
            mTuningHistory.CancelReplacement();
            mTuningHistory.ForgetHistory();
            // After the loading window went: the question needs the user.
            mCtx.jobs.PostStep(SyncStep::kOfferOfflineTune);
        } else {
            mTuningHistory.SettleHistoryAfterReplacement();
        }
    } else {
        mTuningHistory.CancelReplacement();  // the read did not end
        DisconnectDevice();
    }
}
void Connection::DisconnectDevice() {
    if (mCtx.link.IsUpgradeUnderWay()) {
        return;
    }
    if (mCtx.ui != nullptr) {
        mCtx.ui->CloseMixerWindow();
        mCtx.ui->CloseAutoCalWindow();
    }
    if (mCtx.page != nullptr) {
        mCtx.page->KillTimer(SYNC_KEEPALIVE_TIMER);
        mCtx.page->KillTimer(GET_MAIN_VOLUME_TIMER);
    }
    mCtx.link.DisableCmdCtrl();
    // Changes still queued belong to this device: let them reach it before
    // the link closes, so none is lost and none goes to the next device.
    for (int wait = 0;
         wait < kQueueDrainPolls && mCtx.link.IsConnected() && !mCtx.link.IsCmdQueueIdle();
         ++wait) {
        std::this_thread::sleep_for(kQueueDrainPollPeriod);
    }
    mCtx.link.CloseHIDDevice(true);
    SetConnectLook(ConnectLook::kDisconnected);
    mCtx.profile.deviceModel = -1;
}
void Connection::DevicePlugin(const std::string& path) {
    app::Log("DevicePlugin\n");
    if (mCtx.link.IsUpgradeUnderWay()) {
        app::Log("sys_upg_status UPG_ENTER or UPG_START\n");
        return;
    }
    // Its removal came while an upgrade was under way and was passed over:
    // the link still holds the device that left.
    if (mCtx.link.IsConnected() && mCtx.link.IsDeviceGone()) {
        DisconnectDevice();
    }
    UpdateDeviceList();
    if (mCtx.link.IsConnected() && IsSelectedDeviceInList()) {
        UpdateSelectDeviceIndex();
        return;
    }
    SelectDevice(path);
    ConnectDevice(false);
}
void Connection::DevicePlugOut(const std::string&) {
    app::Log("DevicePlugOut\n");
    if (mCtx.link.IsUpgradeUnderWay()) {
        app::Log("sys_upg_status UPG_ENTER or UPG_START\n");
        return;
    }
    UpdateDeviceList();
    const bool listed = IsSelectedDeviceInList();
    if (mCtx.link.IsConnected() && !listed) {
        mUnpluggedName = mSelectedName;
        DisconnectDevice();
        SelectFirstDevice();
        if (mCtx.rebootExpected.load()) {
            app::Log("the device restarts\n");
        } else if (!mCtx.forceUpdatePending && !mCtx.plugOutMsgSuppressed) {
            // Shown from a posted message, so the notice handler returns at once.
            app::Log("DisconnectMsgThread start!\n");
            mCtx.jobs.PostStep(SyncStep::kShowUnplugNotice);
            app::Log("DisconnectMsgThread end!\n");
        }
        return;
    }
    if (listed) {
        UpdateSelectDeviceIndex();
    } else {
        SelectFirstDevice();
    }
}
std::string Connection::DistancesSection() const {
    return DistancesSectionOf(mCtx.link.IsConnected() ? mSelectedName : std::string());
}

}  // namespace controller
