// The amplifier taking the host's DSP settings into the state the scene byte
// names, or into the working state for its own values: the handler of each
// sub-command, by family. Values arrive in the device's encoding and are kept
// as they came. A sub-command without a handler here changes nothing; the
// protocol acknowledges every setting.
#include "device/dsp_subcommands.h"
#include "virtual_device/amplifier_dsp_handlers.h"

namespace virtual_device {
namespace {

using namespace device;

constexpr DspTableEntry<DspSettingHandler> kSettings[] = {
    // Main controls.
    {DSP_SOURCE_SWITCH, SwitchSource},
    {DSP_VOLUME, SetVolume},
    {DSP_SUBWOOFER_VOLUME, SetSubwooferVolume},
    {DSP_MUTE, SetWorkingByte<&AmplifierState::mute>},
    {DSP_AMP_MUTE, SetWorkingByte<&AmplifierState::ampMute>},
    // Output channels.
    {DSP_DELAY_CH, SetDelays},
    {DSP_TRIM_CH, SetTrims},
    {DSP_MUTE_CH, SetChannelBytes<&ChannelState::mute>},
    {DSP_PHASE_CH, SetChannelBytes<&ChannelState::phase>},
    {DSP_CH_TYPE, SetChannelBytes<&ChannelState::type>},
    {DSP_CH_SOLO, SetChannelBytes<&ChannelState::solo>},
    {DSP_CH_LINK, SetLinks},
    {DSP_CH_LOCK, SetLock},
    {DSP_OUPUT_BRIDGE, SetBridges},
    // Crossovers and EQ.
    {DSP_FILTER_SET, SetCrossover},
    {DSP_EQ_CH, SetEqBand},
    {DSP_EQ_RESET, ResetEq},
    {DSP_EQ_BYPASS, SetChannelBytes<&ChannelState::eqBypass>},
    // Routing and the mixer.
    {DSP_MIX_CH, SetMixMasks},
    {DSP_INPUT_CH_PHASE, SetInputPhases},
    {DSP_INPUT_MIX_CH_TRIM, SetMixTrims},
    {DSP_CROSS_SOURCE_MIX, SetCrossMix},
    {DSP_CROSS_SOURCE_MIX_CS47048, SetCrossMixCs47048},
    // Compressors, the noise gate and the input threshold.
    {DSP_COMPRESSOR_SETTING, SetCompressor},
    {DSP_COMPRESSOR_ON_CH, SetChannelBytes<&ChannelState::compressorOn>},
    {DSP_COMPRESSOR_SETTING2, SetCompressors2},
    {DSP_NOISE_GATE, SetWorkingByte<&AmplifierState::noiseGate>},
    {DSP_NOISE_GATE_DRC_GAIN, SetNoiseGateGain},
    {DSP_NOISE_GATE_THRESHOLD, SetNoiseGateThreshold},
    {DSP_INPUT_THRESHOLD, SetInputThreshold},
    // The automatic calibration.
    {DSP_IRC_CTRL, ControlCalibration},
    {DSP_IRC_SEL_TEST_MODULE, SelectCalibrationModules},
    {DSP_IRC_ACTIVE_BYPASS_CONTROL, SetCalibrationBypass},
    // The amplifier's switches and the upmix.
    {DSP_AUTO_EFFECTION_ON_OFF_CONTROL, SetAutoEffects},
    {DSP_CS_AUTO_SETTING, SetUpmix},
    {DSP_REM_OUT, SetRemoteOutputs},
    {DSP_SPK_OHM, SetWorkingByte<&AmplifierState::spkOhm>},
    {DSP_SPK_OHM13_21, SetSpeakerOhms13To21},
    // The DSP's memory.
    {DSP_MEM_DATA, WriteMemoryWord},
};
static_assert(EachSubCommandOnce(kSettings));

}  // namespace

void AmplifierProtocol::SetDsp(const HostFrame& frame) {
    if (const DspSettingHandler set = HandlerOf(kSettings, frame.subCommand)) {
        set(DspSetting(*this, frame));
    }
}

}  // namespace virtual_device
