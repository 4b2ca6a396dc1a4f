// The amplifier's reports of its DSP state, in answer to the host's requests:
// the handler of each sub-command, by family. A report is one frame in one
// 64-byte input report (57 data bytes): a range that would not fit is
// answered up to the last channel that does, and the header says so. A
// sub-command without a report here is answered with no data.
#include "device/dsp_subcommands.h"
#include "virtual_device/amplifier_dsp_handlers.h"

namespace virtual_device {
namespace {

using namespace device;

constexpr DspTableEntry<DspReportHandler> kReports[] = {
    // Main controls.
    {DSP_SOURCE_SWITCH, ReportWorkingByte<&AmplifierState::sourceCode>},
    {DSP_VOLUME, ReportVolume},
    {DSP_SUBWOOFER_VOLUME, ReportSubwooferVolume},
    {DSP_MUTE, ReportWorkingByte<&AmplifierState::mute>},
    {DSP_AMP_MUTE, ReportWorkingByte<&AmplifierState::ampMute>},
    // Output channels.
    {DSP_DELAY_CH, ReportDelays},
    {DSP_TRIM_CH, ReportTrims},
    {DSP_MUTE_CH, ReportChannelBytes<&ChannelState::mute>},
    {DSP_PHASE_CH, ReportChannelBytes<&ChannelState::phase>},
    {DSP_CH_TYPE, ReportChannelBytes<&ChannelState::type>},
    {DSP_CH_SOLO, ReportChannelBytes<&ChannelState::solo>},
    {DSP_SPK_DIST, ReportSpeakerDistances},
    {DSP_CH_LINK, ReportLinks},
    {DSP_CH_LOCK, ReportLock},
    {DSP_OUPUT_BRIDGE, ReportBridges},
    // Crossovers and EQ.
    {DSP_FILTER_SET, ReportCrossovers},
    {DSP_HPF_Q_FACT_MODE, ReportChannelBytes<&ChannelState::hpfQMode>},
    {DSP_LPF_Q_FACT_MODE, ReportChannelBytes<&ChannelState::lpfQMode>},
    {DSP_EQ_CH, ReportEqBands},
    {DSP_EQ_BYPASS, ReportChannelBytes<&ChannelState::eqBypass>},
    // Routing and the mixer.
    {DSP_MIX_CH, ReportMixMasks},
    {DSP_MIX_TYPE, ReportMixType},
    {DSP_MIX_TYPE2, ReportMixType},
    {DSP_INPUT_CH_PHASE, ReportInputPhases},
    {DSP_INPUT_MIX_CH_TRIM, ReportMixTrims},
    {DSP_CROSS_SOURCE_MIX, ReportCrossMix},
    {DSP_CROSS_SOURCE_MIX_CS47048, ReportCrossMixCs47048},
    // Compressors, the noise gate and the input threshold.
    {DSP_COMPRESSOR_SETTING, ReportCompressors},
    {DSP_COMPRESSOR_ON_CH, ReportChannelBytes<&ChannelState::compressorOn>},
    {DSP_COMPRESSOR_SETTING2, ReportCompressors2},
    {DSP_NOISE_GATE, ReportWorkingByte<&AmplifierState::noiseGate>},
    {DSP_NOISE_GATE_DRC_GAIN, ReportNoiseGateGain},
    {DSP_NOISE_GATE_THRESHOLD, ReportNoiseGateThreshold},
    {DSP_INPUT_THRESHOLD, ReportInputThreshold},
    {DSP_INPUT_NOISE, ReportInputNoise},
    // The automatic calibration.
    {DSP_IRC_CTRL, ReportCalibrationStatus},
    {DSP_IRC_DISTANCE, ReportCalibrationDistances},
    {DSP_IRC_EQ, ReportCalibrationEq},
    {DSP_IRC_SPECTRUM, ReportCalibrationSpectrum},
    // The amplifier's switches and the upmix.
    {DSP_SPK_CH_CONFIG, ReportWorkingByte<&AmplifierState::speakerConfig>},
    {DSP_AUTO_EFFECTION_ON_OFF_CONTROL, ReportWorkingByte<&AmplifierState::autoOn>},
    {DSP_REM_OUT, ReportRemoteOutputs},
    {DSP_SPK_OHM, ReportWorkingByte<&AmplifierState::spkOhm>},
    {DSP_SPK_OHM13_21, ReportSpeakerOhms13To21},
    // Clipping, memory and status.
    {DSP_INPUT_CH_DISTORT, ReportInputClipping},
    {DSP_OUTPUT_CH_DISTORT, ReportOutputClipping},
    {DSP_MEM_DATA, ReportMemoryWord},
    {DSP_DSP_STATUS, ReportDspStatus},
};
static_assert(EachSubCommandOnce(kReports));

}  // namespace

std::vector<uint8_t> AmplifierProtocol::GetDsp(const HostFrame& frame) {
    const DspReportHandler report = HandlerOf(kReports, frame.subCommand);
    return report != nullptr ? report(DspQuery(*this, frame)) : std::vector<uint8_t>{};
}

}  // namespace virtual_device
