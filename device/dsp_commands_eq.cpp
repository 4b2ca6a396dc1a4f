// DSP setters of the crossovers, EQ bands and compressors.
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/log.h"
#include "device/device_link.h"
#include "device/dsp_encoders.h"
#include "device/dsp_subcommands.h"

namespace device {
namespace {

// A slope above this value is lowered to it with std::min rather than refused, so a slope of 12
// goes out as 8 and the call still succeeds.
constexpr uint8_t kSteepestSlope = 8;  // the slope list's last entry
// The crossover's filter families: Butterworth, Linkwitz-Riley, Bessel.
constexpr uint8_t kFirstFilterType = 1;
// Together with kFirstFilterType this bounds the accepted type to 1..3, so a type of 0 or 4 makes
// Filter_Ctrl return false before anything is queued.
constexpr uint8_t kLastFilterType = 3;

// Returns an empty string when the log is closed, so payloads are only formatted when they will be
// written. Each byte becomes two lowercase hex digits and a space: {0x0a, 0xff} gives "0a ff ".
// The 8-byte buffer holds those three characters plus the terminator.
std::string HexBytes(const std::vector<uint8_t>& data) {
    std::string text;
    if (!app::IsLogOpen()) {
        return text;
    }
    char hex[8];
    for (uint8_t byte : data) {
        std::snprintf(hex, sizeof hex, "%02x ", byte);
        text += hex;
    }
    return text;
}

}  // namespace

// The payload is scene, source, channel, filterIndex and filterType, then the frequency as a
// big-endian 16-bit field, then the capped slope. The call is logged before the type check, so a
// rejected call still appears in the log. On success it returns whatever SubmitCommand returns.
bool DeviceLink::Filter_Ctrl(uint8_t scene, uint8_t source, uint8_t channel, uint8_t filterIndex,
                             uint8_t filterType, int frequency, uint8_t slope, bool syncMode) {
    app::Log(
        "Filter_Ctrl: scene(%d), source(%d), channel(%d), filter(%d), type(%d), freq(%d), "
        "slope(%d)\n",
        scene, source, channel, filterIndex, filterType, frequency, slope);
    if (filterType < kFirstFilterType || filterType > kLastFilterType) {
        return false;  // no family the amplifier has: nothing it could play safely
    }
    std::vector<uint8_t> data = {scene, source, channel, filterIndex, filterType};
    // The frequency is held between the model's lowest frequency and 20000, so 25000 is sent as
    // 20000, the bytes 0x4e 0x20.
    AppendBigEndian16(data, LimitedFrequency(frequency, GetModelParams()));
    data.push_back(std::min(slope, kSteepestSlope));
    return SubmitCommand(CMD_DSP, DSP_FILTER_SET, OP_SET, std::move(data), syncMode);
}

// All range checks and packing are left to EncodeEqBand. The bytes are logged first, so a refused
// band is logged with an empty byte list.
bool DeviceLink::EQ_Ctrl(uint8_t scene, uint8_t source, uint8_t channel, uint8_t band,
                         int frequency, float q, float gain, uint8_t type, bool syncMode) {
    std::vector<uint8_t> data =
        EncodeEqBand(scene, source, channel, band, frequency, q, gain, type, GetModelParams());
    app::Log(
        "EQ_Ctrl: scene(%d), source(%d), channel(%d), band(%d), freq(%d), q(%g), gain(%g), "
        "type(%d): %s\n",
        scene, source, channel, band, frequency, q, gain, type, HexBytes(data).c_str());
    // EncodeEqBand returns an empty vector only when the type is above 7; nothing is queued in
    // that case.
    if (data.empty()) {
        return false;  // a filter type the band cannot carry
    }
    return SubmitCommand(CMD_DSP, DSP_EQ_CH, OP_SET, std::move(data), syncMode);
}

// The payload is scene, a zero byte, the channel count, then one byte per channel number. With
// channels {2, 5} it is scene, 0, 2, 2, 5. An empty span sends the three-byte header with a count
// of 0.
bool DeviceLink::PEQ_Reset_Ctrl(uint8_t scene, std::span<const uint8_t> channels, bool syncMode) {
    std::string list;
    for (uint8_t channel : channels) {
        list += "ch(" + std::to_string(channel) + "), ";
    }
    app::Log("PEQ_Reset_Ctrl: scene(%d), ch_count(%d), %s\n", scene,
             static_cast<int>(channels.size()), list.c_str());
    std::vector<uint8_t> data = {scene, 0, static_cast<uint8_t>(channels.size())};
    data.insert(data.end(), channels.begin(), channels.end());
    return SubmitCommand(CMD_DSP, DSP_EQ_RESET, OP_SET, std::move(data), syncMode);
}

// Any nonzero bypass value is sent as 1. The check that there is one value per channel is done by
// ByteRangeSetter.
bool DeviceLink::PEQ_Bypass_Ctrl(const ChannelRange& range, std::span<const uint8_t> bypasses,
                                 bool syncMode) {
    app::Log("PEQ_Bypass_Ctrl: scene(%d), ch %d~%d\n", range.scene, range.first, range.last);
    return ByteRangeSetter(DSP_EQ_BYPASS, range, SwitchBytes(bypasses), syncMode);
}

// Sends scene, source and channel, then bypass reduced to 0 or 1, then the 10 bytes of
// AppendCompressor. Source is placed in the payload but is not included in the log line.
bool DeviceLink::Compressor_Ctrl(uint8_t scene, uint8_t source, uint8_t channel, uint8_t bypass,
                                 float threshold, float ratio, int attack, int release, float knee,
                                 bool syncMode) {
    app::Log(
        "Compressor_Ctrl: scene(%d), channel(%d), bypass(%d), threshold(%g), ratio(%g), "
        "attack(%d), release(%d), knee(%g)\n",
        scene, channel, bypass, threshold, ratio, attack, release, knee);
    std::vector<uint8_t> data = {scene, source, channel, SwitchByte(bypass)};
    AppendCompressor(data, threshold, ratio, attack, release, knee);
    return SubmitCommand(CMD_DSP, DSP_COMPRESSOR_SETTING, OP_SET, std::move(data), syncMode);
}

bool DeviceLink::Compressor_Ch_Ctrl(const ChannelRange& range, std::span<const uint8_t> ons,
                                    bool syncMode) {
    app::Log("Compressor_Ch_Ctrl: scene(%d), ch %d~%d\n", range.scene, range.first, range.last);
    return ByteRangeSetter(DSP_COMPRESSOR_ON_CH, range, SwitchBytes(ons), syncMode);
}

// Fails without sending when there are fewer entries than channels in the range; entries beyond
// the range are ignored. Every entry adds 6 bytes after the range prefix: 2 for the threshold, 2
// for attack, 2 for release.
bool DeviceLink::Compressor_Ctrl2(const ChannelRange& range,
                                  std::span<const Compressor2Entry> entries, bool syncMode) {
    const size_t count = EntryCount(range);
    if (entries.size() < count) {
        return false;
    }
    std::vector<uint8_t> data = RangePrefix(range);
    for (size_t i = 0; i < count; ++i) {
        const Compressor2Entry& entry = entries[i];
        AppendCompressor2(data, entry.threshold, entry.attack, entry.releaseMs);
        // The entry just appended starts 6 bytes from the end, and its first two bytes are the
        // signed threshold integer and tenths. These are logged as encoded, so a threshold of
        // -20.5 logs -20 -5.
        const size_t at = data.size() - 6;
        app::Log(
            "Compressor_Ctrl2: scene(%d), channel(%d), threshold(%g) %d %d, attack(%d), "
            "release(%g)\n",
            range.scene, static_cast<int>(range.first + i), entry.threshold,
            static_cast<int8_t>(data[at]), static_cast<int8_t>(data[at + 1]), entry.attack,
            entry.releaseMs / 1000.0);
    }
    return SubmitCommand(CMD_DSP, DSP_COMPRESSOR_SETTING2, OP_SET, std::move(data), syncMode);
}

}  // namespace device
