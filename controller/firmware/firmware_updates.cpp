// Firmware: the check of the connected device's version, the forced update
// with the images the program carries, the manual update window, and a
// device found running its upgrade program.
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/log.h"
#include "app/model_cfg.h"
#include "app/model_record.h"
#include "app/settings.h"
#include "controller/connection/connection.h"
#include "controller/core/controller_messages.h"
#include "controller/core/tuning_parts.h"
#include "controller/device_jobs/device_jobs.h"
#include "controller/firmware/firmware_updates.h"
#include "controller/firmware/forced_update_images.h"
#include "firmware/builtin_images.h"
#include "model/units.h"
#include "platform/file_names.h"
#include "platform/paths.h"

namespace controller {
namespace {

using app::Cfg;

// The virtual amplifier's device paths start with this.
constexpr const char* kVirtualPathPrefix = "virtual:";

std::string Formatted(const std::string& format, int a, int b, int c, int d) {
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), a, b, c, d);
    return text;
}

}  // namespace

FirmwareUpdates::FirmwareUpdates(ControllerContext& ctx, DeviceJobs& deviceJobs,
                                 Connection& connection)
    : mCtx(ctx), mDeviceJobs(deviceJobs), mConnection(connection) {}
// The model and firmware checks that end a read of the device.
void FirmwareUpdates::CheckFirmware() {
    if (!mCtx.link.IsMcuNormalMode()) {
        return;
    }
    const app::ModelCfg& cfg = Cfg();
    if (!cfg.mNO_CHECK_ID && mCtx.profile.deviceModel != cfg.mFw_Model_ID) {
        mCtx.jobs.Post(WM_HIDE_LOADING);
        mConnection.DisconnectDevice();
        mCtx.profile.deviceModel = -1;
        return;
    }
    const int major = mCtx.profile.fwMainVersion;
    const int minor = mCtx.profile.fwSlaveVersion;
    const int innerMajor = cfg.mINNER_FW_MAIN_VER;
    const int innerMinor = cfg.mINNER_FW_SLAVE_VER;
    const bool older = major < innerMajor || (major == innerMajor && minor < innerMinor);
    const bool newer = major > innerMajor || (major == innerMajor && minor > innerMinor);
    if (older && mCtx.forceUpdateWindowClosed) {
        // The read that follows the forced-update window: the user has just
        // decided, and is not asked again for this connection.
        app::Log("firmware %d.%d still older after the forced update window\n", major, minor);
    } else if (older && !app::MarkerFileExists(app::kNoForceUpdateMarker)) {
        mCtx.jobs.Post(WM_FORCE_UPDATE);
    } else if (newer) {
        mCtx.jobs.Post(WM_FW_NEWER);
    }
    mCtx.profile.mix2monitorChIdxs(0);
}
bool FirmwareUpdates::IsVirtualAmplifier() const {
    return mConnection.SelectedPath().rfind(kVirtualPathPrefix, 0) == 0;
}
UpgradeSetup FirmwareUpdates::UpgradeSetupForDevice() const {
    UpgradeSetup setup;
    // Stand-in images exist for the virtual amplifier only; a real one must
    // never be sent one.
    setup.rules = firmware::RulesForLink(mCtx.link, app::CurrentModelCfg().mNO_CHECK_ID,
                                         IsVirtualAmplifier());
    setup.timings = mUpgradeTimings;
    if (mForcedImages) {
        setup.writtenFiles = mForcedImages->WrittenFiles();
    }
    return setup;
}
void FirmwareUpdates::StartForceUpdate() {
    if (mCtx.ui == nullptr || app::MarkerFileExists(app::kNoForceUpdateMarker)) {
        return;
    }
    InstallBuiltInImages();
}
bool FirmwareUpdates::CanInstallBuiltInImages() const {
    return mCtx.link.IsConnected() && (firmware::BuiltInImagesAreReal() || IsVirtualAmplifier());
}
// The images the program carries, asked for, written out and sent through
// the forced-update window; the device is read again afterwards.
void FirmwareUpdates::InstallBuiltInImages() {
    const app::ModelCfg& cfg = app::CurrentModelCfg();
    const int deviceMajor = mCtx.profile.fwMainVersion;
    const int deviceMinor = mCtx.profile.fwSlaveVersion;
    // A build without the maker's images carries stand-ins, which only the
    // virtual amplifier may take: a real amplifier is told where its
    // firmware comes from instead.
    if (!firmware::BuiltInImagesAreReal() && !IsVirtualAmplifier()) {
        app::Log("no built-in firmware for a real amplifier: device %d.%d, program %d.%d\n",
                 deviceMajor, deviceMinor, cfg.mINNER_FW_MAIN_VER, cfg.mINNER_FW_SLAVE_VER);
        mCtx.ui->ShowMessage(
            "${tips}", Formatted(mCtx.ui->Translate("${update_no_builtin_fw}"), deviceMajor,
                                 deviceMinor, cfg.mINNER_FW_MAIN_VER, cfg.mINNER_FW_SLAVE_VER));
        return;
    }
    const std::string question =
        Formatted(mCtx.ui->Translate("${update_tips}"), deviceMajor, deviceMinor,
                  cfg.mINNER_FW_MAIN_VER, cfg.mINNER_FW_SLAVE_VER);
    if (!mCtx.ui->Confirm("${tips}", question)) {
        return;
    }
    app::Log("Start force update!\n");
    mForcedImages = std::make_unique<ForcedUpdateImages>();
    const int code = mForcedImages->Write(platform::TempFolder());
    if (code != ForcedUpdateImages::kWritten) {  // and nothing was left behind
        char text[64];
        std::snprintf(text, sizeof text, "File prepare error. error code %d", code);
        app::Log("%s\n", text);
        mCtx.ui->ShowMessage("${tips}", text);
        return;
    }
    mCtx.forceUpdatePending = true;
    const int result =
        mCtx.ui->RunForceUpdateWindow(platform::Utf8FromPath(mForcedImages->McuFile()),
                                      platform::Utf8FromPath(mForcedImages->FlashFile()));
    mCtx.forceUpdatePending = false;
    mForcedImages.reset();  // the folder and both images go
    app::Log("force update window returned %d\n", result);
    // The window leaves the command queue disabled whatever it returns: a
    // device that is back is read again, which enables the queue.
    mCtx.forceUpdateWindowClosed = true;
    if (mCtx.link.IsConnected()) {
        ReadDeviceAgain();
    }
}
void FirmwareUpdates::ReadDeviceAgain() {
    mCtx.link.DisableCmdCtrl();
    mCtx.jobs.Post(WM_SHOW_LOADING);
    mCtx.jobs.JoinJobs();
    mCtx.jobBands = jobs::BandCountsOf(mCtx.profile);
    mCtx.jobs.StartJob([this] { mDeviceJobs.ReadMcuValueThread(); });
}
void FirmwareUpdates::OpenFirmwareUpdate() {
    if (mCtx.ui == nullptr) {
        return;
    }
    // The device restarts by itself at the end of an update.
    mCtx.plugOutMsgSuppressed = true;
    const int result = mCtx.ui->RunUpdateFwWindow();
    mCtx.plugOutMsgSuppressed = false;
    if (result == UiServices::kInstallBuiltInFirmware) {
        InstallBuiltInImages();
        return;
    }
    // An update that was started and did not end in a restart (a refused
    // file, a failed transfer) leaves the command queue disabled: a device
    // still running normally is read again, which enables it.
    if (result == 0 && mCtx.link.IsConnected() && mCtx.link.IsMcuNormalMode() &&
        !mCtx.link.IsCmdCtrlEnabled()) {
        ReadDeviceAgain();
    }
}
void FirmwareUpdates::OnDeviceStatusUnnormal() {
    if (mCtx.ui == nullptr) {
        return;
    }
    // An update window that is open is already taking care of the device.
    if (mCtx.forceUpdatePending || mCtx.plugOutMsgSuppressed || mCtx.link.IsUpgradeUnderWay()) {
        app::Log("device in its upgrade program during an update\n");
        return;
    }
    mCtx.ui->ShowMessage("${tips}", "${device_status_unnormal}");
    OpenFirmwareUpdate();
}

}  // namespace controller
