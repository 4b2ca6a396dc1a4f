#include "device/replaced_setters.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "device/dsp_subcommands.h"
#include "device/mcu_subcommands.h"
#include "device/packet.h"

namespace device {
namespace {

// The plain setters: how many leading data bytes address the value (scene,
// source, channel or channel range, band, input), the rest being the value.
struct PlainSetter {
    uint8_t type;
    uint8_t subCommand;
    size_t addressBytes;
};

// Range setters: scene, source, first and last channel.
constexpr size_t kRange = 4;

constexpr PlainSetter kPlainSetters[] = {
    {CMD_DSP, DSP_VOLUME, 0},
    {CMD_DSP, DSP_MUTE, 0},
    {CMD_DSP, DSP_FILTER_SET, 4},  // scene, source, channel, section
    {CMD_DSP, DSP_EQ_CH, 4},       // scene, source, channel, band
    {CMD_DSP, DSP_DELAY_CH, kRange},
    {CMD_DSP, DSP_TRIM_CH, kRange},
    {CMD_DSP, DSP_MUTE_CH, kRange},
    {CMD_DSP, DSP_PHASE_CH, kRange},
    {CMD_DSP, DSP_MIX_CH, kRange},
    {CMD_DSP, DSP_EQ_BYPASS, kRange},
    {CMD_DSP, DSP_INPUT_CH_PHASE, kRange},
    {CMD_DSP, DSP_INPUT_MIX_CH_TRIM, 5},  // scene, source, input, first and last output
    {CMD_DSP, DSP_INPUT_THRESHOLD, 0},
    {CMD_DSP, DSP_CH_SOLO, kRange},
    {CMD_DSP, DSP_CS_AUTO_SETTING, 0},
    {CMD_DSP, DSP_COMPRESSOR_SETTING, 3},  // scene, source, channel
    {CMD_DSP, DSP_AMP_MUTE, 0},
    {CMD_DSP, DSP_REM_OUT, 0},
    {CMD_DSP, DSP_COMPRESSOR_ON_CH, kRange},
    {CMD_DSP, DSP_COMPRESSOR_SETTING2, kRange},
    {CMD_DSP, DSP_SPK_OHM, 0},
    {CMD_DSP, DSP_NOISE_GATE, 0},
    {CMD_DSP, DSP_NOISE_GATE_DRC_GAIN, 0},
    {CMD_DSP, DSP_NOISE_GATE_THRESHOLD, 0},
    {CMD_DSP, DSP_SPK_OHM13_21, 0},
    {CMD_MCU, MCU_POWER_OFF_DELAY, 0},
    {CMD_MCU, MCU_ACC, 0},
    {CMD_MCU, MCU_USB_POWER_PIN, 0},
    {CMD_KTV, KTV_MIC_VOL, 0},
    {CMD_KTV, KTV_MUSIC_VOL, 0},
    {CMD_KTV, KTV_HOWLING, 0},
    {CMD_KTV, KTV_ECHO_LEVEL, 0},
    {CMD_KTV, KTV_ECHO_DELAY, 0},
    {CMD_KTV, KTV_REVERB_LEVEL, 0},
    {CMD_KTV, KTV_REVERB_TIME, 0},
    {CMD_KTV, KTV_VOICE_CHANGER, 0},
    {CMD_KTV, KTV_BASS_GAIN, 0},
    {CMD_KTV, KTV_TREBLE_GAIN, 0},
};

// The address length of a plain setter; nothing for any other command.
std::optional<size_t> AddressBytes(const CmdQueueItem& item) {
    if (item.operation != OP_SET) {
        return std::nullopt;
    }
    for (const PlainSetter& setter : kPlainSetters) {
        if (setter.type == item.type && setter.subCommand == item.subCommand &&
            item.data.size() >= setter.addressBytes) {
            return setter.addressBytes;
        }
    }
    return std::nullopt;
}

}  // namespace

bool Replaces(const CmdQueueItem& later, const CmdQueueItem& earlier) {
    const std::optional<size_t> address = AddressBytes(later);
    return address && AddressBytes(earlier) && later.type == earlier.type &&
           later.subCommand == earlier.subCommand && later.data.size() == earlier.data.size() &&
           std::equal(later.data.begin(), later.data.begin() + static_cast<long>(*address),
                      earlier.data.begin());
}

bool DropReplacedSetter(std::deque<CmdQueueItem>& queue, const CmdQueueItem& next) {
    if (!AddressBytes(next)) {
        return false;
    }
    for (auto at = queue.rbegin(); at != queue.rend() && AddressBytes(*at); ++at) {
        if (Replaces(next, *at)) {
            queue.erase(std::next(at).base());
            return true;
        }
    }
    return false;
}

}  // namespace device
