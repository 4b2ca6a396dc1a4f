// The handlers of the DSP sub-commands, by family. A report handler answers
// an OP_GET with the data of its OP_UPDATE; a setting handler takes an
// OP_SET into the amplifier (the protocol acknowledges every setting). The
// tables of amplifier_dsp_get.cpp and amplifier_dsp_set.cpp name the handler
// of each sub-command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "virtual_device/amplifier_dsp_request.h"

namespace virtual_device {

using DspReportHandler = std::vector<uint8_t> (*)(const DspQuery& query);
using DspSettingHandler = void (*)(const DspSetting& setting);

// One line of a table: a sub-command and its handler.
template <typename Handler>
struct DspTableEntry {
    uint8_t subCommand;
    Handler handler;
};

// The handler of a sub-command in a table; nullptr when it has none.
template <typename Handler, size_t N>
constexpr Handler HandlerOf(const DspTableEntry<Handler> (&table)[N], uint8_t subCommand) {
    for (const DspTableEntry<Handler>& entry : table) {
        if (entry.subCommand == subCommand) {
            return entry.handler;
        }
    }
    return nullptr;
}

// A table names each sub-command once.
template <typename Handler, size_t N>
constexpr bool EachSubCommandOnce(const DspTableEntry<Handler> (&table)[N]) {
    for (size_t i = 0; i < N; ++i) {
        for (size_t j = i + 1; j < N; ++j) {
            if (table[i].subCommand == table[j].subCommand) {
                return false;
            }
        }
    }
    return true;
}

// ---- one byte of the working state ----
template <uint8_t AmplifierState::*Field>
std::vector<uint8_t> ReportWorkingByte(const DspQuery& query) {
    return {query.working.*Field};
}
template <uint8_t AmplifierState::*Field>
void SetWorkingByte(const DspSetting& setting) {
    setting.working.*Field = At(setting.data, 0);
}

// ---- one byte per output channel, over a range of channels ----
template <uint8_t ChannelState::*Field>
std::vector<uint8_t> ReportChannelBytes(const DspQuery& query) {
    return query.ChannelBytes(Field);
}
template <uint8_t ChannelState::*Field>
void SetChannelBytes(const DspSetting& setting) {
    if (!setting.ranged) {
        return;
    }
    const std::vector<uint8_t>& d = setting.data;
    ForEachEntry(d, 4, d[2], d[3], 1, kAmpChannels,
                 [&](int c, size_t at) { setting.scene->channels[c].*Field = d[at]; });
}

// ---- main controls: volumes and mutes (amplifier_dsp_main.cpp) ----
std::vector<uint8_t> ReportVolume(const DspQuery& query);
std::vector<uint8_t> ReportSubwooferVolume(const DspQuery& query);
void SwitchSource(const DspSetting& setting);
void SetVolume(const DspSetting& setting);
void SetSubwooferVolume(const DspSetting& setting);

// ---- output channels: delay, trim, distance, links, bridges
// (amplifier_dsp_outputs.cpp) ----
std::vector<uint8_t> ReportDelays(const DspQuery& query);
std::vector<uint8_t> ReportTrims(const DspQuery& query);
std::vector<uint8_t> ReportSpeakerDistances(const DspQuery& query);
std::vector<uint8_t> ReportLinks(const DspQuery& query);
std::vector<uint8_t> ReportLock(const DspQuery& query);
std::vector<uint8_t> ReportBridges(const DspQuery& query);
void SetDelays(const DspSetting& setting);
void SetTrims(const DspSetting& setting);
void SetLinks(const DspSetting& setting);
void SetLock(const DspSetting& setting);
void SetBridges(const DspSetting& setting);

// ---- crossovers and EQ (amplifier_dsp_filters.cpp) ----
std::vector<uint8_t> ReportCrossovers(const DspQuery& query);
std::vector<uint8_t> ReportEqBands(const DspQuery& query);
void SetCrossover(const DspSetting& setting);
void SetEqBand(const DspSetting& setting);
void ResetEq(const DspSetting& setting);

// ---- sources' routing and the mixer (amplifier_dsp_mixer.cpp) ----
std::vector<uint8_t> ReportMixMasks(const DspQuery& query);
std::vector<uint8_t> ReportMixType(const DspQuery& query);
std::vector<uint8_t> ReportInputPhases(const DspQuery& query);
std::vector<uint8_t> ReportMixTrims(const DspQuery& query);
std::vector<uint8_t> ReportCrossMix(const DspQuery& query);
std::vector<uint8_t> ReportCrossMixCs47048(const DspQuery& query);
void SetMixMasks(const DspSetting& setting);
void SetInputPhases(const DspSetting& setting);
void SetMixTrims(const DspSetting& setting);
void SetCrossMix(const DspSetting& setting);
void SetCrossMixCs47048(const DspSetting& setting);

// ---- compressors, the noise gate and the input threshold
// (amplifier_dsp_dynamics.cpp) ----
std::vector<uint8_t> ReportCompressors(const DspQuery& query);
std::vector<uint8_t> ReportCompressors2(const DspQuery& query);
std::vector<uint8_t> ReportNoiseGateGain(const DspQuery& query);
std::vector<uint8_t> ReportNoiseGateThreshold(const DspQuery& query);
std::vector<uint8_t> ReportInputThreshold(const DspQuery& query);
std::vector<uint8_t> ReportInputNoise(const DspQuery& query);
void SetCompressor(const DspSetting& setting);
void SetCompressors2(const DspSetting& setting);
void SetNoiseGateGain(const DspSetting& setting);
void SetNoiseGateThreshold(const DspSetting& setting);
void SetInputThreshold(const DspSetting& setting);

// ---- the automatic calibration (amplifier_dsp_calibration.cpp) ----
std::vector<uint8_t> ReportCalibrationStatus(const DspQuery& query);
std::vector<uint8_t> ReportCalibrationDistances(const DspQuery& query);
std::vector<uint8_t> ReportCalibrationEq(const DspQuery& query);
std::vector<uint8_t> ReportCalibrationSpectrum(const DspQuery& query);
void ControlCalibration(const DspSetting& setting);
void SelectCalibrationModules(const DspSetting& setting);
void SetCalibrationBypass(const DspSetting& setting);

// ---- the amplifier's switches and the upmix (amplifier_dsp_switches.cpp) ----
std::vector<uint8_t> ReportRemoteOutputs(const DspQuery& query);
std::vector<uint8_t> ReportSpeakerOhms13To21(const DspQuery& query);
void SetAutoEffects(const DspSetting& setting);
void SetUpmix(const DspSetting& setting);
void SetRemoteOutputs(const DspSetting& setting);
void SetSpeakerOhms13To21(const DspSetting& setting);

// ---- what the DSP measures and holds: clipping, memory, its status
// (amplifier_dsp_monitoring.cpp) ----
std::vector<uint8_t> ReportInputClipping(const DspQuery& query);
std::vector<uint8_t> ReportOutputClipping(const DspQuery& query);
std::vector<uint8_t> ReportMemoryWord(const DspQuery& query);
std::vector<uint8_t> ReportDspStatus(const DspQuery& query);
void WriteMemoryWord(const DspSetting& setting);

}  // namespace virtual_device
