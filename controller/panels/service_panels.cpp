// The option menu's service functions: the windows of the features some
// models have, the DSP memory window, the power-off delay, the mixer window
// and the factory default.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "app/log.h"
#include "app/model_cfg.h"
#include "app/model_record.h"
#include "controller/core/controller_messages.h"
#include "controller/panels/service_panels.h"
#include "jobs/reply_applier.h"
#include "model/output_type.h"
#include "model/profile_defaults.h"

namespace controller {
namespace {

using app::Cfg;

constexpr int kPowerOffDelayMaxMs = 1000;

}  // namespace

ServicePanels::ServicePanels(ControllerContext& ctx) : mCtx(ctx) {}
void ServicePanels::ResetMcuFactoryDefault() {
    app::Log("%s\n", "EqualizerManager::ResetMcuFactoryDefault");
    if (mCtx.ui == nullptr || !mCtx.ui->Confirm("${tips}", "${factory_default_tips}")) {
        return;
    }
    mCtx.jobs.Post(WM_SHOW_LOADING);
    mCtx.jobs.StartJob([this] { FactoryDefaultThread(); });
}
// The device resets every scene and starts again; the main window closes the
// loading window and tells the user on WM_DEVICE_REBOOT. The device leaves
// the bus and comes back a few seconds later: that departure is expected and
// is not reported as an unplugged cable. A device that never acknowledged
// (the cable was pulled) has not been reset, and the user is not told it was.
void ServicePanels::FactoryDefaultThread() {
    app::Log("Factory default thread start!\n");
    if (mCtx.link.MCU_Factory_Default_Ctrl()) {
        mCtx.factoryResetDone.store(true);
        mCtx.rebootExpected.store(true);
        mCtx.jobs.Post(WM_DEVICE_REBOOT);
    } else {
        app::Log("factory default not acknowledged\n");
        mCtx.jobs.Post(WM_HIDE_LOADING);
    }
    app::Log("Factory default thread end!\n");
}
void ServicePanels::OpenMixer() {
    if (mCtx.ui == nullptr) {
        return;
    }
    app::Log("open mixer of source %d\n", mCtx.profile.source);
    mCtx.ui->OpenMixerWindow();
}
void ServicePanels::OpenMemoryWindow() {
    app::Log("%s\n", "EqualizerManager::OpenMemoryWindow");
    if (mCtx.ui != nullptr) {
        mCtx.ui->OpenMemoryWindow();
    }
}
void ServicePanels::SetPowerOffDelay(int milliseconds) {
    const int delay = std::clamp(milliseconds, 0, kPowerOffDelayMaxMs);
    mCtx.profile.powerOffDelay = static_cast<uint32_t>(delay);
    mCtx.link.Set_Power_Off_Time(delay, false);
}
void ServicePanels::SetCompressorOn(int channel, bool on) {
    if (channel < 0 || channel >= Cfg().mOUT_CHANNEL_NUMBER) {
        return;
    }
    app::Log("channel %d compressor seleted %d\n", channel, on ? 1 : 0);
    mCtx.profile.channels[channel].compressorOn = on;
    const uint8_t state = on ? 1 : 0;
    const auto c = static_cast<uint8_t>(channel);
    mCtx.link.Compressor_Ch_Ctrl({static_cast<uint8_t>(mCtx.profile.scene), 0, c, c},
                                 std::span(&state, 1), false);
}
// The second type has no bypass, ratio or knee: its report leaves the
// first type's values of the channel as they were.
void ServicePanels::OnCompressorReport(const device::CompressorRecord& record, bool secondType) {
    jobs::ApplyCompressorReport(mCtx.ReportTargets(), record, secondType);
}
void ServicePanels::SendCsAutoSettings() {
    const auto block = mCsAutoSettings.Bytes();
    mCtx.link.CS_Auto_Setting_Ctrl(block, false);
}
void ServicePanels::OpenCompressorWindow() {
    if ((Cfg().mENABLE_COMPRESSOR || Cfg().mENABLE_COMPRESSOR2) && mCtx.ui != nullptr) {
        mCtx.ui->OpenCompressorWindow();
    }
}
void ServicePanels::OpenCompressorsOnWindow() {
    if ((Cfg().mENABLE_COMPRESSOR2 || Cfg().mENABLE_COMPRESSOR_ON) && mCtx.ui != nullptr) {
        mCtx.ui->OpenCompressorsOnWindow();
    }
}
void ServicePanels::OpenKtvWindow() {
    if (Cfg().mENABLE_KTV && mCtx.ui != nullptr) {
        mCtx.ui->OpenKtvWindow();
    }
}
void ServicePanels::OpenCsAutoWindow() {
    if (Cfg().mENABLE_CS_AUTO && mCtx.ui != nullptr) {
        mCtx.ui->OpenCsAutoWindow();
    }
}

}  // namespace controller
