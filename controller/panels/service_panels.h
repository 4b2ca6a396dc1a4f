// The service functions of the option menu: the windows of the features
// some models have (compressors, upmix, karaoke), the DSP memory window, the
// power-off delay, the mixer window and the factory default.
#pragma once

#include "controller/core/controller_context.h"
#include "device/device_records.h"
#include "model/cs_auto_settings.h"

namespace controller {

class ServicePanels {
public:
    explicit ServicePanels(ControllerContext& ctx);
    ServicePanels(const ServicePanels&) = delete;
    ServicePanels& operator=(const ServicePanels&) = delete;

    // "advance_item_mixer": the mixer window of the current source.
    void OpenMixer();
    // "btn_debug": the DSP memory window.
    void OpenMemoryWindow();
    // How long the amplifier stays on after its switch-on signal goes away,
    // in milliseconds, limited to 0..1000; kept in the working profile and
    // sent to the amplifier.
    void SetPowerOffDelay(int milliseconds);
    int PowerOffDelay() const { return static_cast<int>(mCtx.profile.powerOffDelay); }
    // "option_item_reset_default": after asking, the device goes back to its
    // factory settings and restarts.
    void ResetMcuFactoryDefault();
    // A channel's compressor switched on or off: kept in the working profile
    // and sent.
    void SetCompressorOn(int channel, bool on);
    // The centre/surround upmix block; its window edits it in place and
    // sends it whole after every change.
    model::CsAutoSettings& CsAutoSettings() { return mCsAutoSettings; }
    void SendCsAutoSettings();
    // The windows of these features, each returning when it closed.
    void OpenCompressorWindow();
    void OpenCompressorsOnWindow();
    void OpenKtvWindow();
    void OpenCsAutoWindow();
    void OnCompressorReport(const device::CompressorRecord& record, bool secondType);

private:
    ControllerContext& mCtx;
    void FactoryDefaultThread();
    model::CsAutoSettings mCsAutoSettings;
};

}  // namespace controller
