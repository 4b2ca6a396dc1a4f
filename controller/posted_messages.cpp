/*
 * Routes each message that the device link and the controller's jobs post to the main window. A
 * known message id either goes to the manager part that handles it or is shown through UiServices,
 * and the function returns true. Any other id returns false, so the caller can handle it some
 * other way. For the device read messages, wParam carries a subcommand.
 */
#include "controller/posted_messages.h"

#include <cstdio>

#include "app/model_cfg.h"
#include "controller/core/controller_messages.h"
#include "controller/core/scene_store_wait.h"
#include "device/mcu_subcommands.h"
#include "device/window_messages.h"

namespace controller {
namespace {

// Fills the translated template with four values in order: the device's main and slave firmware
// versions, then the model's own. Text longer than 511 characters is cut off by snprintf.
void ShowFirmwareNewer(EqualizerManager& manager, UiServices& ui) {
    const model::Profile& profile = manager.WorkingProfile();
    const app::ModelCfg& cfg = app::CurrentModelCfg();
    std::string format = ui.Translate("${dsp_fw_new_tips}");
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), profile.fwMainVersion, profile.fwSlaveVersion,
                  cfg.mINNER_FW_MAIN_VER, cfg.mINNER_FW_SLAVE_VER);
    ui.ShowMessage("${tips}", text);
}

}  // namespace

bool HandlePostedMessage(EqualizerManager& manager, UiServices& ui,
                         const platform::PostedMessage& message) {
    // Keeps only the low byte of wParam, so 0x1234 becomes 0x34. Only the read messages use it.
    const uint8_t sub = static_cast<uint8_t>(message.wParam);
    switch (message.message) {
        case device::WM_READ_DSP_VALUE:
            manager.Reports().ReadDspValueCallback(sub, message.lParam, message.record);
            return true;
        case device::WM_READ_MCU_VALUE:
            manager.Reports().ReadMcuValueCallback(sub, message.lParam, message.record);
            return true;
        case device::WM_READ_FLASH_VALUE:
            // Flash reads other than the scene name or scene-valid replies are still consumed:
            // true is returned without any action.
            if (sub == device::FLASH_SCENE_NAME || sub == device::FLASH_SCENE_VALID) {
                manager.Reports().ReadSenceValueCallback(sub, message.record);
            }
            return true;
        case device::WM_READ_KTV_VALUE:
            manager.Reports().ReadKtvValueCallback(sub, message.lParam);
            return true;
        case device::WM_DEVICE_STATUS_UNNORMAL:
            manager.Firmware().OnDeviceStatusUnnormal();
            return true;
        case WM_DEVICE_REBOOT:
            // Closes the loading window that the factory default job opened, then tells the user
            // the device restarts.
            ui.HideLoading();
            ui.ShowMessage("${tips}", "${device_reboot}");
            return true;
        case WM_CONNECT_FAIL:
            ui.ShowMessage("${tips}", "${device_connect_fail}");
            return true;
        case WM_SYNC_DONE:
            manager.Device().OnSyncDone();
            manager.Files().OnFirstReadEnded();
            return true;
        case WM_DISCONNECT:
            manager.Device().DisconnectDevice();
            return true;
        case WM_FORCE_UPDATE:
            manager.Firmware().StartForceUpdate();
            return true;
        case WM_FW_NEWER:
            ShowFirmwareNewer(manager, ui);
            return true;
        case WM_SHOW_LOADING:
            ui.ShowLoading();
            return true;
        case WM_HIDE_LOADING:
            ui.HideLoading();
            manager.View().SetCurChannelChange(0);
            return true;
        case WM_END_NAME_EDIT:
            manager.Device().EndNameEdit();
            return true;
        case WM_JOB_PROGRESS:
            // Here wParam and lParam are the job's done and total counts, not a subcommand.
            ui.ShowProgress(static_cast<int>(message.wParam), static_cast<int>(message.lParam));
            return true;
        case WM_SCENES_STORING:
            ui.ShowDeviceWait("${whole_load_storing}",
                              SecondsShown(static_cast<int>(message.wParam)),
                              SecondsShown(static_cast<int>(message.lParam)));
            return true;
        case WM_JOB_MARKER:
            manager.Runner().OnJobMarker(message.wParam);
            return true;
        case WM_CONTROLLER_STEP:
            manager.OnControllerStep(message.wParam);
            return true;
        // Returning false lets the caller pass the message on.
        default:
            return false;
    }
}

}  // namespace controller
