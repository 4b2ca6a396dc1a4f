// DSP setters of the output channels and of the amplifier's switches.
#include <cstdio>
#include <string>

#include "app/log.h"
#include "device/device_link.h"
#include "device/dsp_encoders.h"
#include "device/dsp_subcommands.h"

namespace device {
namespace {

// Gain indices above 48 and threshold indices above 31 are lowered to these maxima rather than
// refused.
constexpr uint8_t kNoiseGateGainMax = 48;
constexpr uint8_t kNoiseGateThresholdMax = 31;

}  // namespace

// This is the shared path for the setters that send one byte per channel. When there are fewer
// values than channels, it logs the sub-command name and both counts and returns false without
// sending. Extra values are dropped, so six values for a four-channel range send only the first
// four.
bool DeviceLink::ByteRangeSetter(uint8_t subCommand, const ChannelRange& range,
                                 std::span<const uint8_t> values, bool syncMode) {
    const size_t count = EntryCount(range);
    if (values.size() < count) {
        app::Log("%s: %u values for %u channels, not sent\n",
                 DspSubCommandLogName(subCommand).c_str(), static_cast<unsigned>(values.size()),
                 static_cast<unsigned>(count));
        return false;
    }
    std::vector<uint8_t> data = RangePrefix(range);
    // The count is converted to a signed type to advance the span iterator.
    data.insert(data.end(), values.begin(), values.begin() + static_cast<long>(count));
    return SubmitCommand(CMD_DSP, subCommand, OP_SET, std::move(data), syncMode);
}

bool DeviceLink::Source_Switch_Ctrl(uint8_t source, bool syncMode) {
    app::Log("Source_Switch_Ctrl: source(0x%x)\n", source);
    return SubmitCommand(CMD_DSP, DSP_SOURCE_SWITCH, OP_SET, {source}, syncMode);
}

// MainVolumeByte cuts off the fraction toward zero and stores the result as a signed byte. A gain
// of -10.7 becomes -10, sent as 0xf6.
bool DeviceLink::Main_Volume_Ctrl(float gain, bool syncMode) {
    app::Log("Main_Volume_Ctrl gain:(%.1f) \n", gain);
    return SubmitCommand(CMD_DSP, DSP_VOLUME, OP_SET, {MainVolumeByte(gain)}, syncMode);
}

// Any nonzero mute is sent as 1.
bool DeviceLink::Mute_Ctrl(uint8_t mute, bool syncMode) {
    app::Log("Mute_Ctrl %d\n", mute);
    return SubmitCommand(CMD_DSP, DSP_MUTE, OP_SET, {SwitchByte(mute)}, syncMode);
}

// Each delay is held between 0 and the model's maxDelayMs and takes 3 bytes: whole milliseconds,
// then thousandths as a 16-bit field. A delay of 2.345 becomes 02 01 59. It fails without sending
// when there are fewer delays than channels.
bool DeviceLink::Delay_Ctrl(const ChannelRange& range, std::span<const float> delaysMs,
                            bool syncMode) {
    const size_t count = EntryCount(range);
    if (delaysMs.size() < count) {
        return false;
    }
    app::Log("Delay_Ctrl: scene(%d), ch %d~%d\n", range.scene, range.first, range.last);
    const float maxDelayMs = GetModelParams().maxDelayMs;
    std::vector<uint8_t> data = RangePrefix(range);
    for (size_t i = 0; i < count; ++i) {
        AppendDelay(data, delaysMs[i], maxDelayMs);
    }
    return SubmitCommand(CMD_DSP, DSP_DELAY_CH, OP_SET, std::move(data), syncMode);
}

// Each trim is negated into an attenuation held within 0..60 dB, then sent as whole dB and
// hundredths. -3.25 becomes 03 19. Models without floatTrim keep only the whole byte, so that trim
// becomes 03. A positive trim becomes 0. The log prints the attenuation, the negated trim.
bool DeviceLink::Trim_Ctrl(const ChannelRange& range, std::span<const float> trims, bool syncMode) {
    const size_t count = EntryCount(range);
    if (trims.size() < count) {
        return false;
    }
    const bool floatTrim = GetModelParams().floatTrim;
    std::string values;
    std::vector<uint8_t> data = RangePrefix(range);
    char text[24];
    for (size_t i = 0; i < count; ++i) {
        AppendTrim(data, trims[i], floatTrim);
        std::snprintf(text, sizeof text, "%.2f, ", -trims[i]);
        values += text;
    }
    app::Log("Trim_Ctrl: scene(%d), ch %d~%d: %s\n", range.scene, range.first, range.last,
             values.c_str());
    return SubmitCommand(CMD_DSP, DSP_TRIM_CH, OP_SET, std::move(data), syncMode);
}

bool DeviceLink::Mute_Ch_Ctrl(const ChannelRange& range, std::span<const uint8_t> mutes,
                              bool syncMode) {
    app::Log("Mute_Ch_Ctrl: scene(%d), ch %d~%d: \n", range.scene, range.first, range.last);
    return ByteRangeSetter(DSP_MUTE_CH, range, SwitchBytes(mutes), syncMode);
}

// The log loop stops at whichever is shorter, the range or the span, so a short span is never read
// past its end before ByteRangeSetter refuses it.
bool DeviceLink::Phase_Ctrl(const ChannelRange& range, std::span<const uint8_t> phases,
                            bool syncMode) {
    for (size_t i = 0; i < EntryCount(range) && i < phases.size(); ++i) {
        app::Log("Phase_Ctrl: scene(%d), channel(%d), phase(%d)\n", range.scene,
                 static_cast<int>(range.first + i), phases[i]);
    }
    return ByteRangeSetter(DSP_PHASE_CH, range, SwitchBytes(phases), syncMode);
}

bool DeviceLink::Solo_Ctrl(const ChannelRange& range, std::span<const uint8_t> solos,
                           bool syncMode) {
    app::Log("Solo_Ctrl: scene(%d), ch %d~%d\n", range.scene, range.first, range.last);
    return ByteRangeSetter(DSP_CH_SOLO, range, SwitchBytes(solos), syncMode);
}

// Types are passed through unchanged, not reduced to 0 or 1 as the switch setters do.
bool DeviceLink::CH_Type_Ctrl(const ChannelRange& range, std::span<const uint8_t> types,
                              bool syncMode) {
    for (size_t i = 0; i < EntryCount(range) && i < types.size(); ++i) {
        app::Log("CH_Type_Ctrl scene(%d), source(%d), channel(%d), t_ch_type(0x%x)\n", range.scene,
                 range.source, static_cast<int>(range.first + i), types[i]);
    }
    return ByteRangeSetter(DSP_CH_TYPE, range, types, syncMode);
}

// The payload is scene, link and the pair count, then each pair as from followed by to. Two pairs
// give 3 + 4 = 7 bytes. An empty span sends only the header with a count of 0.
bool DeviceLink::CH_Link_Ctrl(uint8_t scene, uint8_t link,
                              std::span<const std::pair<uint8_t, uint8_t>> pairs, bool syncMode) {
    app::Log("CH_Link_Ctrl scene(%d), link(%d), ch_count(%d)\n", scene, link,
             static_cast<int>(pairs.size()));
    std::vector<uint8_t> data = {scene, link, static_cast<uint8_t>(pairs.size())};
    for (const auto& [from, to] : pairs) {
        app::Log("from ch(%d) to ch(%d)\n", from, to);
        data.push_back(from);
        data.push_back(to);
    }
    return SubmitCommand(CMD_DSP, DSP_CH_LINK, OP_SET, std::move(data), syncMode);
}

bool DeviceLink::CH_Lock_Ctrl(uint8_t scene, uint8_t lock, bool syncMode) {
    app::Log("CH_Lock_Ctrl scene(%d), lock(%d)\n", scene, lock);
    return SubmitCommand(CMD_DSP, DSP_CH_LOCK, OP_SET, {scene, lock}, syncMode);
}

bool DeviceLink::Amp_Mute_Ctrl(uint8_t mute, bool syncMode) {
    app::Log("Amp_Mute_Ctrl t_mute(%d)\n", mute);
    return SubmitCommand(CMD_DSP, DSP_AMP_MUTE, OP_SET, {mute}, syncMode);
}

bool DeviceLink::Rem_Out_Ctrl(uint8_t remOut1, uint8_t remOut2, bool syncMode) {
    app::Log("Rem_Out_Ctrl remOut1(%d), remOut2(%d)\n", remOut1, remOut2);
    return SubmitCommand(CMD_DSP, DSP_REM_OUT, OP_SET, {remOut1, remOut2}, syncMode);
}

bool DeviceLink::Spk_Ohm_Ctrl(uint8_t ohm, bool syncMode) {
    app::Log("Spk_Ohm_Ctrl ohm(%d)\n", ohm);
    return SubmitCommand(CMD_DSP, DSP_SPK_OHM, OP_SET, {ohm}, syncMode);
}

bool DeviceLink::Spk_Ohm13_21_Ctrl(uint8_t ohm13, uint8_t ohm21, bool syncMode) {
    app::Log("Spk_Ohm13_21_Ctrl ohm13(%d) ohm21(%d)\n", ohm13, ohm21);
    return SubmitCommand(CMD_DSP, DSP_SPK_OHM13_21, OP_SET, {ohm13, ohm21}, syncMode);
}

// The payload is scene, source and the bridge count, followed by every bridge value unchanged.
bool DeviceLink::Output_Bridge_Ctrl(uint8_t scene, uint8_t source, std::span<const uint8_t> bridges,
                                    bool syncMode) {
    app::Log("Output_Bridge_Ctrl scene(%d) source(%d) count(%d)\n", scene, source,
             static_cast<int>(bridges.size()));
    std::vector<uint8_t> data = {scene, source, static_cast<uint8_t>(bridges.size())};
    for (size_t i = 0; i < bridges.size(); ++i) {
        app::Log("bridge[%d] = %d\n", static_cast<int>(i), bridges[i]);
        data.push_back(bridges[i]);
    }
    return SubmitCommand(CMD_DSP, DSP_OUPUT_BRIDGE, OP_SET, std::move(data), syncMode);
}

bool DeviceLink::Noise_Gate_Ctrl(uint8_t on, bool syncMode) {
    app::Log("Noise_Gate_Ctrl on(%d)\n", on);
    return SubmitCommand(CMD_DSP, DSP_NOISE_GATE, OP_SET, {on}, syncMode);
}

// The payload is two bytes, a leading 0 and then the capped index, so an index of 60 is sent as 0,
// 48. The log shows the capped value, not the one passed in.
bool DeviceLink::Noise_Gate_Drc_Gain_Ctrl(uint8_t index, bool syncMode) {
    const uint8_t limited = index > kNoiseGateGainMax ? kNoiseGateGainMax : index;
    app::Log("Noise_Gate_Drc_Gain_Ctrl index(%d)\n", limited);
    return SubmitCommand(CMD_DSP, DSP_NOISE_GATE_DRC_GAIN, OP_SET, {0, limited}, syncMode);
}

// As with the gain index, the leading byte is always 0; an index above 31 is sent as 31.
bool DeviceLink::Noise_Gate_Threshold_Ctrl(uint8_t index, bool syncMode) {
    const uint8_t limited = index > kNoiseGateThresholdMax ? kNoiseGateThresholdMax : index;
    app::Log("Noise_Gate_Threshold_Ctrl index(%d)\n", limited);
    return SubmitCommand(CMD_DSP, DSP_NOISE_GATE_THRESHOLD, OP_SET, {0, limited}, syncMode);
}

}  // namespace device
