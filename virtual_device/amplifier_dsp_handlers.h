// The handlers of the DSP sub-commands, by family. A report handler answers
// an OP_GET with the data of its OP_UPDATE. The table of amplifier_dsp_get.cpp
// names the handler of each sub-command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "virtual_device/amplifier_dsp_request.h"

namespace virtual_device {

using DspReportHandler = std::vector<uint8_t> (*)(const DspQuery& query);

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

// ---- one byte per output channel, over a range of channels ----
template <uint8_t ChannelState::*Field>
std::vector<uint8_t> ReportChannelBytes(const DspQuery& query) {
    return query.ChannelBytes(Field);
}

// ---- main controls: volumes and mutes (amplifier_dsp_main.cpp) ----
std::vector<uint8_t> ReportVolume(const DspQuery& query);
std::vector<uint8_t> ReportSubwooferVolume(const DspQuery& query);

// ---- output channels: delay, trim, distance, links, bridges
// (amplifier_dsp_outputs.cpp) ----
std::vector<uint8_t> ReportDelays(const DspQuery& query);
std::vector<uint8_t> ReportTrims(const DspQuery& query);
std::vector<uint8_t> ReportSpeakerDistances(const DspQuery& query);
std::vector<uint8_t> ReportLinks(const DspQuery& query);
std::vector<uint8_t> ReportLock(const DspQuery& query);
std::vector<uint8_t> ReportBridges(const DspQuery& query);

// ---- crossovers and EQ (amplifier_dsp_filters.cpp) ----
std::vector<uint8_t> ReportCrossovers(const DspQuery& query);
std::vector<uint8_t> ReportEqBands(const DspQuery& query);

// ---- sources' routing and the mixer (amplifier_dsp_mixer.cpp) ----
std::vector<uint8_t> ReportMixMasks(const DspQuery& query);
std::vector<uint8_t> ReportMixType(const DspQuery& query);
std::vector<uint8_t> ReportInputPhases(const DspQuery& query);
std::vector<uint8_t> ReportMixTrims(const DspQuery& query);
std::vector<uint8_t> ReportCrossMix(const DspQuery& query);
std::vector<uint8_t> ReportCrossMixCs47048(const DspQuery& query);

// ---- compressors, the noise gate and the input threshold
// (amplifier_dsp_dynamics.cpp) ----
std::vector<uint8_t> ReportCompressors(const DspQuery& query);
std::vector<uint8_t> ReportCompressors2(const DspQuery& query);
std::vector<uint8_t> ReportNoiseGateGain(const DspQuery& query);
std::vector<uint8_t> ReportNoiseGateThreshold(const DspQuery& query);
std::vector<uint8_t> ReportInputThreshold(const DspQuery& query);
std::vector<uint8_t> ReportInputNoise(const DspQuery& query);

// ---- the automatic calibration (amplifier_dsp_calibration.cpp) ----
std::vector<uint8_t> ReportCalibrationStatus(const DspQuery& query);
std::vector<uint8_t> ReportCalibrationDistances(const DspQuery& query);
std::vector<uint8_t> ReportCalibrationEq(const DspQuery& query);
std::vector<uint8_t> ReportCalibrationSpectrum(const DspQuery& query);

// ---- the amplifier's switches and the upmix (amplifier_dsp_switches.cpp) ----
std::vector<uint8_t> ReportRemoteOutputs(const DspQuery& query);
std::vector<uint8_t> ReportSpeakerOhms13To21(const DspQuery& query);

// ---- what the DSP measures and holds: clipping, memory, its status
// (amplifier_dsp_monitoring.cpp) ----
std::vector<uint8_t> ReportInputClipping(const DspQuery& query);
std::vector<uint8_t> ReportOutputClipping(const DspQuery& query);
std::vector<uint8_t> ReportMemoryWord(const DspQuery& query);
std::vector<uint8_t> ReportDspStatus(const DspQuery& query);

}  // namespace virtual_device
