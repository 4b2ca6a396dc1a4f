// What the device reports: each value lands in the working profile (scene 0,
// with its view) or in a stored scene's profile (scenes 1..10, no view).
#include <cmath>
#include <cstdio>
#include <string>

#include "app/log.h"
#include "app/model_record.h"
#include "controller/connection/connection.h"
#include "controller/connection/device_reports.h"
#include "controller/core/controller_messages.h"
#include "controller/core/output_type_buttons.h"
#include "controller/eq/eq_editing.h"
#include "controller/eq/response_chart.h"
#include "controller/outputs/bridges.h"
#include "controller/outputs/output_delays.h"
#include "controller/outputs/output_strips.h"
#include "controller/panels/service_panels.h"
#include "controller/top_panel/amp_switches.h"
#include "controller/top_panel/main_volume.h"
#include "controller/top_panel/sources.h"
#include "device/dsp_subcommands.h"
#include "device/mcu_subcommands.h"
#include "jobs/reply_applier.h"
#include "model/scene_name_codec.h"
#include "model/units.h"

namespace controller {
namespace {

using app::Cfg;

// Returns the posted record's value as T. Every caller treats a null result as a report without
// the expected record and does nothing.
template <typename T>
const T* Rec(const std::unique_ptr<platform::PostedRecord>& record) {
    return platform::RecordValue<T>(record);
}

}  // namespace

// Holds only references to the parts it updates. All of them must outlive this object.
DeviceReports::DeviceReports(ControllerContext& ctx, ResponseChart& responseChart,
                             MainVolume& mainVolume, AmpSwitches& ampSwitches, EqEditing& eqEditing,
                             OutputDelays& outputDelays, OutputStrips& outputStrips,
                             Sources& sources, Bridges& bridges, ServicePanels& servicePanels,
                             Connection& connection)
    : mCtx(ctx),
      mResponseChart(responseChart),
      mMainVolume(mainVolume),
      mAmpSwitches(ampSwitches),
      mEqEditing(eqEditing),
      mOutputDelays(outputDelays),
      mOutputStrips(outputStrips),
      mSources(sources),
      mBridges(bridges),
      mServicePanels(servicePanels),
      mConnection(connection) {}
// Each report the link posts for a DSP sub-command, by the table below; a
// sub-command the table does not name changes nothing (its record goes with
// the message).
void DeviceReports::ReadDspValueCallback(uint8_t sub, intptr_t value, const Record& record) {
    app::Log("ReadDspValueCallback 0x%02x\n", sub);
    // Linear search of the route table; the first entry whose sub-command matches handles the
    // report. The value is narrowed to int before it is passed on.
    for (const DspRoute& route : DspRoutes()) {
        if (route.sub == sub) {
            route.handle(*this, sub, static_cast<int>(value), record);
            return;
        }
    }
}

// The DSP reports, as the sub-commands of device/dsp_subcommands.h name them.
std::span<const DeviceReports::DspRoute> DeviceReports::DspRoutes() {
    using namespace device;
    using R = DeviceReports;
    // Built once, on the first call. Each entry pairs a sub-command with a captureless lambda that
    // gets this DeviceReports, the sub-command, the value and the record.
    static const DspRoute kRoutes[] = {
        {DSP_SOURCE_SWITCH,
         [](R& d, uint8_t sub, int v, const Record&) {
             // Stored in the working profile first, so ShowSource reads the new value.
             jobs::ApplyWorkingValueReport(d.mCtx.profile, sub, v);
             d.mSources.ShowSource();
         }},
        {DSP_VOLUME,
         [](R& d, uint8_t, int v, const Record&) { d.mMainVolume.OnMainVolumeReport(v); }},
        {DSP_MUTE,
         [](R& d, uint8_t sub, int v, const Record&) {
             jobs::ApplyWorkingValueReport(d.mCtx.profile, sub, v);
             // The main mute button is selected for any non-zero stored mute.
             d.mCtx.controls("main_mute").SetSelected(d.mCtx.profile.mainVolumeMute != 0, false);
         }},
        {DSP_FILTER_SET,
         [](R& d, uint8_t, int, const Record& record) {
             if (const auto* r = Rec<FilterRecord>(record)) {
                 d.OnFilterReport(*r);
             }
         }},
        {DSP_EQ_CH,
         [](R& d, uint8_t, int, const Record& record) {
             if (const auto* r = Rec<EqBandRecord>(record)) {
                 d.OnEqBandReport(*r);
             }
         }},
        {DSP_DELAY_CH,
         [](R& d, uint8_t, int, const Record& record) {
             if (const auto* r = Rec<ChannelFloatRecord>(record)) {
                 d.OnDelayRecord(*r);
             }
         }},
        {DSP_TRIM_CH,
         [](R& d, uint8_t, int, const Record& record) {
             if (const auto* r = Rec<ChannelFloatRecord>(record)) {
                 d.OnTrimRecord(*r);
             }
         }},
        {DSP_MUTE_CH, [](R& d, uint8_t sub, int, const Record& record) { d.OnChannelValueReport(sub, record); }},
        {DSP_PHASE_CH, [](R& d, uint8_t sub, int, const Record& record) { d.OnChannelValueReport(sub, record); }},
        {DSP_CH_SOLO, [](R& d, uint8_t sub, int, const Record& record) { d.OnChannelValueReport(sub, record); }},
        {DSP_EQ_BYPASS, [](R& d, uint8_t sub, int, const Record& record) { d.OnChannelValueReport(sub, record); }},
        {DSP_MIX_CH,
         [](R& d, uint8_t, int, const Record& record) {
             if (const auto* r = Rec<MixMaskRecord>(record)) {
                 d.OnMixMaskReport(*r);
             }
         }},
        {DSP_CH_TYPE,
         [](R& d, uint8_t sub, int, const Record& record) {
             if (const auto* r = Rec<ChannelValueRecord>(record)) {
                 d.OnTypeRecord(sub, *r);
             }
         }},
        {DSP_CH_LINK,
         [](R& d, uint8_t, int, const Record& record) {
             if (const auto* r = Rec<LinkRecord>(record)) {
                 d.OnLinkReport(*r);
             }
         }},
        {DSP_INPUT_MIX_CH_TRIM,
         [](R& d, uint8_t, int, const Record& record) {
             if (const auto* r = Rec<InputMixTrimRecord>(record)) {
                 d.OnInputMixTrimReport(*r);
             }
         }},
        {DSP_INPUT_CH_PHASE,
         [](R& d, uint8_t, int, const Record& record) {
             if (const auto* r = Rec<InputChannelRecord>(record)) {
                 // ReportTargets lets the phase land in the working profile or in a stored scene;
                 // no view is refreshed.
                 jobs::ApplyInputPhaseReport(d.mCtx.ReportTargets(), *r);
             }
         }},
        {DSP_INPUT_THRESHOLD, [](R& d, uint8_t sub, int v, const Record&) { d.OnWorkingValueReport(sub, v); }},
        {DSP_COMPRESSOR_SETTING, [](R& d, uint8_t sub, int, const Record& record) { d.OnCompressorRecord(sub, record); }},
        {DSP_COMPRESSOR_SETTING2, [](R& d, uint8_t sub, int, const Record& record) { d.OnCompressorRecord(sub, record); }},
        {DSP_COMPRESSOR_ON_CH,
         [](R& d, uint8_t sub, int, const Record& record) {
             if (const auto* r = Rec<ChannelValueRecord>(record)) {
                 // Stored only: no view is refreshed for the compressor's on state.
                 jobs::ApplyChannelValueReport(d.mCtx.ReportTargets(), sub, *r);
             }
         }},
        {DSP_INPUT_CH_DISTORT,
         [](R& d, uint8_t, int, const Record& record) {
             if (const auto* r = Rec<InputDistortRecord>(record)) {
                 d.OnInputClipReport(*r);
             }
         }},
        {DSP_OUTPUT_CH_DISTORT,
         [](R& d, uint8_t, int, const Record& record) {
             if (const auto* r = Rec<OutputDistortRecord>(record)) {
                 d.OnOutputClipReport(*r);
             }
         }},
        {DSP_FACTORY_PRESET,
         [](R&, uint8_t, int v, const Record&) { app::Log("factory preset mode = %d\n", v); }},
        {DSP_SETUP_MODE,
         [](R&, uint8_t, int v, const Record&) { app::Log("setup_mode mode = %d\n", v); }},
        {DSP_AMP_MUTE, [](R& d, uint8_t sub, int v, const Record&) { d.OnWorkingValueReport(sub, v); }},
        {DSP_REM_OUT,
         [](R& d, uint8_t, int, const Record& record) {
             if (const auto* r = Rec<RemOutRecord>(record)) {
                 app::Log("DSP_REM_OUT rem_out1 = %d, rem_out1 = %d\n", r->remOut1, r->remOut2);
                 jobs::ApplyRemOutReport(d.mCtx.profile, *r);
                 d.mAmpSwitches.ShowSwitches();
             }
         }},
        {DSP_DSP_STATUS,
         [](R& d, uint8_t, int v, const Record&) {
             app::Log("DSP_DSP_STATUS on_off = %d\n", v);
             // Any DSP status report closes the connection. The message appears only when the
             // reported state is 0.
             d.mConnection.DisconnectDevice();
             if (v == 0 && d.mCtx.ui != nullptr) {
                 d.mCtx.ui->ShowMessage("${tips}", "${dsp_is_off}");
             }
         }},
        {DSP_CROSS_SOURCE_MIX, [](R& d, uint8_t sub, int, const Record& record) { d.OnCrossMixRecord(sub, record); }},
        {DSP_CROSS_SOURCE_MIX_CS47048, [](R& d, uint8_t sub, int, const Record& record) { d.OnCrossMixRecord(sub, record); }},
        {DSP_SPK_OHM,
         [](R& d, uint8_t sub, int v, const Record&) {
             app::Log("DSP_SPK_OHM spk_ohm = %d\n", v);
             d.OnWorkingValueReport(sub, v);
         }},
        {DSP_OUPUT_BRIDGE,
         [](R& d, uint8_t, int, const Record& record) {
             if (const auto* r = Rec<BridgeRecord>(record)) {
                 d.OnBridgeReport(*r);
             }
         }},
        {DSP_NOISE_GATE,
         [](R& d, uint8_t sub, int v, const Record&) {
             app::Log("DSP_NOISE_GATE noise_gate = %d\n", v);
             d.OnWorkingValueReport(sub, v);
         }},
        {DSP_NOISE_GATE_DRC_GAIN,
         [](R& d, uint8_t sub, int v, const Record&) {
             app::Log("DSP_NOISE_GATE_DRC_GAIN noise_gate_drc_gain index = %d\n", v);
             d.OnWorkingValueReport(sub, v);
         }},
        {DSP_NOISE_GATE_THRESHOLD,
         [](R& d, uint8_t sub, int v, const Record&) {
             app::Log("DSP_NOISE_GATE_THRESHOLD noise_gate_threshold index = %d\n", v);
             d.OnWorkingValueReport(sub, v);
         }},
        {DSP_SPK_OHM13_21,
         [](R& d, uint8_t, int, const Record& record) {
             if (const auto* r = Rec<SpkOhm13_21Record>(record)) {
                 app::Log("DSP_SPK_OHM13_21 spk_ohm13 = %d spk_ohm21 = %d\n", r->ohm13, r->ohm21);
                 jobs::ApplySpeakerOhmReport(d.mCtx.profile, *r);
                 d.mAmpSwitches.ShowSwitches();
             }
         }},
    };
    return kRoutes;
}

void DeviceReports::OnDelayRecord(const device::ChannelFloatRecord& r) {
    // The apply returns the profile the report landed in, or null. Only the working profile has a
    // delay view to refresh.
    model::Profile* p = jobs::ApplyDelayReport(mCtx.ReportTargets(), r);
    if (p != nullptr) {
        app::Log("update UI ch_delay->ch = %d, Delay %.3f\n", r.channel, r.value);
        if (p == &mCtx.profile) {
            mOutputDelays.ShowDelay(r.channel);
        }
    }
}
void DeviceReports::OnTrimRecord(const device::ChannelFloatRecord& r) {
    model::Profile* p = mCtx.ProfileOfScene(r.scene);
    // A working-profile trim for an output goes through OnTrimReport so the strip shows it. Every
    // other case, including a working-profile channel that is not an output, is stored by
    // ApplyStoredTrimReport.
    if (p == &mCtx.profile && mCtx.IsOutput(r.channel)) {
        OnTrimReport(r.channel, r.value);
    } else {
        jobs::ApplyStoredTrimReport(mCtx.ReportTargets(), r);
    }
}
void DeviceReports::OnTypeRecord(uint8_t sub, const device::ChannelValueRecord& r) {
    model::Profile* p = mCtx.ProfileOfScene(r.scene);
    if (p == &mCtx.profile && mCtx.IsOutput(r.channel)) {
        OnTypeReport(r.channel, r.value);
    } else if (p != nullptr) {
        jobs::ApplyChannelValueReport(mCtx.ReportTargets(), sub, r);
    }
}
void DeviceReports::OnCompressorRecord(uint8_t sub, const Record& record) {
    if (const auto* r = Rec<device::CompressorRecord>(record)) {
        // The flag tells the panel which of the two compressor sub-commands this record came from.
        mServicePanels.OnCompressorReport(*r, sub == device::DSP_COMPRESSOR_SETTING2);
    }
}
void DeviceReports::OnCrossMixRecord(uint8_t sub, const Record& record) {
    if (const auto* r = Rec<device::CrossMixRecord>(record)) {
        // The flag marks the CS47048 variant of the cross-source mix.
        OnCrossMixReport(*r, sub == device::DSP_CROSS_SOURCE_MIX_CS47048);
    }
}
// Mute, phase, solo and bypass of one output, in the working profile or a
// stored scene.
void DeviceReports::OnChannelValueReport(uint8_t sub, const Record& record) {
    using namespace device;
    const auto* r = Rec<ChannelValueRecord>(record);
    if (r == nullptr) {
        return;
    }
    model::Profile* p = jobs::ApplyChannelValueReport(mCtx.ReportTargets(), sub, *r);
    if (p == nullptr) {
        return;
    }
    // Read after the apply, so ch already holds the reported value.
    const model::Channel& ch = p->channels[r->channel];
    if (sub == DSP_PHASE_CH) {
        app::Log("channel %d phase seleted %d\n", r->channel, r->value);
    } else if (sub == DSP_CH_SOLO) {
        app::Log("channel %d solo seleted %d\n", r->channel, r->value);
    }
    // Stored scenes have no view, so they stop here.
    if (p != &mCtx.profile) {
        return;
    }
    // Mute, phase and solo go through the user's own paths, which also send
    // the value back once; the queue is off while the first synchronisation
    // runs.
    if (sub == DSP_MUTE_CH) {
        mOutputStrips.ApplyMute(r->channel, ch.mute != 0);
    } else if (sub == DSP_PHASE_CH) {
        mOutputStrips.ApplyPhase(r->channel, ch.phase != 0);
    } else if (sub == DSP_CH_SOLO) {
        mOutputStrips.ShowSolo(r->channel);
    } else {
        // The bypass button and the band view follow only the channel being edited, but every
        // channel's curve is redrawn.
        if (r->channel == mCtx.profile.currOutChannel) {
            mEqEditing.ShowBypassButton(ch.bypass);
            mEqEditing.ShowEqBands(r->channel);
        }
        mResponseChart.UpdateCurveOf(r->channel);
    }
}
// A plain value of the working state (a switch, the input threshold, the
// noise gate's levels), stored as the command-line tool stores it; the
// switches show it.
void DeviceReports::OnWorkingValueReport(uint8_t sub, int value) {
    // Stored first so ShowSwitches shows the new value. The same switch view is refreshed whatever
    // sub-command this was.
    jobs::ApplyWorkingValueReport(mCtx.profile, sub, value);
    mAmpSwitches.ShowSwitches();
}
void DeviceReports::OnFilterReport(const device::FilterRecord& r) {
    // Only a report that landed in the working profile refreshes anything. The crossover view is
    // refreshed only for the channel being edited.
    if (jobs::ApplyFilterReport(mCtx.ReportTargets(), r) == &mCtx.profile) {
        if (r.channel == mCtx.profile.currOutChannel) {
            mEqEditing.ShowCrossover(r.channel);
        }
        mResponseChart.UpdateCurveOf(r.channel);
    }
}
void DeviceReports::OnEqBandReport(const device::EqBandRecord& r) {
    // Same split as the filter: bands only for the channel being edited, and the curve for any
    // channel of the working profile.
    if (jobs::ApplyEqBandReport(mCtx.ReportTargets(), r) == &mCtx.profile) {
        if (r.channel == mCtx.profile.currOutChannel) {
            mEqEditing.ShowEqBands(r.channel);
        }
        mResponseChart.UpdateCurveOf(r.channel);
    }
}
// The trim goes through the user's own path, which also sends it back once.
void DeviceReports::OnTrimReport(int channel, float trimDb) {
    // The reported dB value is converted by WorkingTrimTenths before ApplyTrim receives it.
    mOutputStrips.ApplyTrim(channel, jobs::WorkingTrimTenths(trimDb), true, false);
}
void DeviceReports::OnTypeReport(int channel, int type) {
    // Written to both outputs and outputs_bk. Every output's type button is redrawn, not only this
    // channel's, and then the speaker positions.
    mCtx.profile.outputs[channel] = type;
    mCtx.profile.outputs_bk[channel] = type;
    for (int c = 0; c < Cfg().mOUT_CHANNEL_NUMBER; ++c) {
        mOutputStrips.ShowOutputType(c);
    }
    mOutputDelays.ShowSpeakerPositions();
}
void DeviceReports::OnLinkReport(const device::LinkRecord& r) {
    if (jobs::ApplyLinkReport(mCtx.ReportTargets(), r) != &mCtx.profile) {
        return;
    }
    const model::Profile& p = mCtx.profile;
    // The link button follows linkMode == 1. The lock button and the type buttons are touched only
    // in that mode and are left as they were otherwise.
    mCtx.controls("btn_link_output").SetSelected(p.linkMode == 1, false);
    if (p.linkMode == 1) {
        mCtx.controls("btn_lock_output").SetSelected(p.lockMode == 1, false);
        EnableOutputTypeButtons(mCtx, false);
    }
    // The current channel's enable button is always selected again after a link report.
    mCtx.controls.Indexed("ch_enable_%d", mCtx.profile.currOutChannel).SetSelected(true, false);
}
void DeviceReports::OnMixMaskReport(const device::MixMaskRecord& r) {
    model::Profile* p = jobs::ApplyMixMaskReport(mCtx.ReportTargets(), r);
    if (p == nullptr) {
        return;
    }
    app::Log("set mix source = %d, ch = %d, mix_in = 0x%x\n", r.source, r.channel, r.mask);
    // Routing is redrawn only for a working-profile report about the source currently selected;
    // other sources are stored silently.
    if (p == &mCtx.profile && r.source == mCtx.profile.source) {
        mSources.ShowRouting(r.channel);
    }
}
void DeviceReports::OnInputMixTrimReport(const device::InputMixTrimRecord& r) {
    app::Log("DSP_INPUT_MIX_CH_TRIM source %d, in_ch %d out_ch_x %d, out_ch_y %d\n", r.source,
             r.inputChannel, r.firstOutput, r.lastOutput);
    jobs::ApplyInputMixTrimReport(mCtx.ReportTargets(), r);
}
// The clip detectors of the working state: one flag per input or output of
// the source, shown by the mixer's lamps on its next refresh.
void DeviceReports::OnInputClipReport(const device::InputDistortRecord& r) {
    // Out-of-range sources are ignored. For the columns, a first of -1 and a last of 3 writes
    // columns 0 to 3, provided both limits in the loop allow them.
    if (r.source < 0 || r.source >= model::kSourceCount) {
        return;
    }
    for (int c = std::max(r.first, 0);
         c <= r.last && c < model::kSourceColumns && c < device::kRecordChannels; ++c) {
        // Any non-zero flag is stored as 1, so the lamps read only 0 or 1.
        mCtx.profile.inDistort[r.source][c] = r.values[static_cast<size_t>(c)] != 0 ? 1 : 0;
    }
}
void DeviceReports::OnOutputClipReport(const device::OutputDistortRecord& r) {
    if (r.source < 0 || r.source >= model::kSourceCount) {
        return;
    }
    for (int c = std::max(r.first, 0);
         c <= r.last && c < model::kOutputSlots && c < device::kRecordChannels; ++c) {
        mCtx.profile.outDistort[r.source][c] = r.values[static_cast<size_t>(c)] != 0 ? 1 : 0;
    }
}
void DeviceReports::OnCrossMixReport(const device::CrossMixRecord& r, bool cs47048) {
    const app::ModelCfg& cfg = Cfg();
    // Ignored only when both switches are off: either the feature flag or a split channel of 1 or
    // more is enough to store the report.
    if (!cfg.mENABLE_CROSS_SOURCE_MIX && cfg.mSPLIT_CROSS_SOURCE_MIX_CH < 1) {
        return;
    }
    app::Log(cs47048 ? "set cross source mix cs47048, source = %d, ch = %d, with source = %d, "
                       "ch = %d, gain = %d\n"
                     : "set cross source mix, source = %d, ch = %d, with source = %d, ch = %d, "
                       "gain = %d\n",
             r.source, r.channel, r.viceSource, r.viceChannel, r.viceGain);
    jobs::ApplyCrossMixReport(mCtx.ReportTargets(), r, cs47048);
}
void DeviceReports::OnBridgeReport(const device::BridgeRecord& r) {
    std::string line = "DSP_OUPUT_BRIDGE bridge count = " + std::to_string(r.count) + ", bridge";
    // Bounded by both the reported count and the array's size, so a count larger than the array is
    // cut short.
    for (int i = 0; i < r.count && i < static_cast<int>(r.bridges.size()); ++i) {
        line += std::to_string(r.bridges[static_cast<size_t>(i)]) + ", ";
    }
    app::Log("%s\n", line.c_str());
    model::Profile* p = mCtx.ProfileOfScene(r.scene);
    if (p == nullptr) {
        return;
    }
    // A stored scene only keeps the pairs; there is no view to update.
    if (p != &mCtx.profile) {
        jobs::ApplyBridgeReport(mCtx.ReportTargets(), r);
        return;
    }
    // For the working profile, each reported pair goes through SetBridgePair so the bridge
    // controls follow the device.
    for (int i = 0; i < jobs::ReportedBridgePairs(r); ++i) {
        mBridges.SetBridgePair(i, r.bridges[static_cast<size_t>(i)] != 0, false);
    }
}
void DeviceReports::ReadMcuValueCallback(uint8_t sub, intptr_t value,
                                         const std::unique_ptr<platform::PostedRecord>& record) {
    app::Log("ReadMcuValueCallback 0x%02x\n", sub);
    using namespace device;
    const int v = static_cast<int>(value);
    // MCU reports are dispatched by a switch rather than a table; unknown sub-commands are
    // ignored.
    switch (sub) {
        case MCU_HANDSHAKE:
            if (const auto* r = Rec<HandshakeRecord>(record)) {
                jobs::ApplyHandshakeReport(mCtx.profile, *r);
                const bool normal = mCtx.link.IsMcuNormalMode();
                app::Log(
                    "UI MCU_HANDSHAKE model=%d, mainVersion=%d, slaveVersion=%d, "
                    "mcu_is_normal_mode=%d\n",
                    r->model, r->masterVersion, r->slaveVersion, normal ? 1 : 0);
                // The mismatch message needs all four conditions: the id check is enabled, the
                // models differ, the MCU is in normal mode and a ui exists.
                if (!Cfg().mNO_CHECK_ID && r->model != Cfg().mFw_Model_ID && normal &&
                    mCtx.ui != nullptr) {
                    // snprintf truncates the translated text and model number to fit the 256-byte
                    // buffer.
                    char text[256];
                    std::snprintf(text, sizeof text, "%s %d",
                                  mCtx.ui->Translate("${device_not_match}").c_str(), r->model);
                    mCtx.ui->ShowMessage("${tips}", text);
                }
            }
            break;
        case MCU_GET_DSPFLASH_VER:
            if (const auto* r = Rec<FlashVersionRecord>(record)) {
                jobs::ApplyFlashVersionReport(mCtx.profile, *r);
            }
            break;
        case MCU_POWER_OFF_DELAY:
            // The power-off delay is stored with no view to refresh.
            jobs::ApplyMcuValueReport(mCtx.profile, sub, v);
            break;
        case MCU_ACC:
            jobs::ApplyMcuValueReport(mCtx.profile, sub, v);
            mMainVolume.ShowAcc();
            break;
        case MCU_PING:
            app::Log("MCU_PING recved in ReadMcuValueCallback\n");
            break;
        case MCU_USB_POWER_PIN:
            app::Log("MCU_USB_POWER_PIN usb option:%d", v);
            // ApplyUsbOption gets true only for a reported value of 0.
            mSources.ApplyUsbOption(v == 0);
            break;
        default:
            break;
    }
}
void DeviceReports::ReadSenceValueCallback(uint8_t sub,
                                           const std::unique_ptr<platform::PostedRecord>& record) {
    app::Log("ReadSenceValueCallback 0x%02x\n", sub);
    if (sub == device::FLASH_SCENE_NAME) {
        if (const auto* r = Rec<device::SceneNameRecord>(record)) {
            // Only scene indexes 0 to 9 are kept; others are dropped.
            if (r->sceneIndex < 0 || r->sceneIndex >= 10) {
                return;
            }
            size_t length = 0;
            // The name ends at the first zero byte, or at the array's end when there is none.
            while (length < r->name.size() && r->name[length] != 0) {
                ++length;
            }
            // The record carries the slot's 16 bytes and no more: a slot
            // keeps the whole name and nothing spills into the next one.
            std::string bytes(r->name.begin(), r->name.begin() + static_cast<long>(length));
            mCtx.scenes.names[static_cast<size_t>(r->sceneIndex)] =
                model::SceneNameFromBytes(bytes);
        }
    } else if (sub == device::FLASH_SCENE_VALID) {
        if (const auto* r = Rec<device::SceneValidRecord>(record)) {
            // The whole mask replaces the previous validity mask.
            mCtx.scenes.validMask = static_cast<uint32_t>(r->mask);
            app::Log("FLASH_SCENE_VALID 0x%02x\n", r->mask);
        }
    }
}
void DeviceReports::ReadKtvValueCallback(uint8_t sub, intptr_t value) {
    app::Log("ReadKtvValueCallback 0x%02x\n", sub);
    // Each KTV value is stored in the working profile; nothing on screen is refreshed here.
    jobs::ApplyKtvReport(mCtx.profile, sub, static_cast<int>(value));
}

}  // namespace controller
