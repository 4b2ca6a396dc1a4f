#include "bench/soak/held_values.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/dsp_encoders.h"

namespace soak {
namespace {

using virtual_device::ChannelState;

// The value bytes the device keeps, encoded as the link encodes them.
bool TrimHeld(const ChannelState& amp, float gain, bool hundredths) {
    std::vector<uint8_t> bytes;
    device::AppendTrim(bytes, gain, hundredths);
    return amp.trimAttenuation == bytes[0] && (!hundredths || amp.trimHundredths == bytes[1]);
}

bool DelayHeld(const ChannelState& amp, float delayMs, float maxDelayMs) {
    std::vector<uint8_t> bytes;
    device::AppendDelay(bytes, delayMs, maxDelayMs);
    return amp.delayMs == bytes[0] && amp.delayThousandths == (bytes[1] << 8 | bytes[2]);
}

// Frequency and gain: what the drags move.
bool BandHeld(const virtual_device::EqBandState& amp, const model::EqBand& band,
              const device::ModelParams& params) {
    const std::vector<uint8_t> bytes =
        device::EncodeEqBand(0, 0, 0, 0, band.freq, band.eqFactor, band.eqGain, band.type, params);
    return amp.frequency == band.freq && amp.gainByte == bytes[bytes.size() - 2] &&
           amp.gainTenths == bytes.back();
}

}  // namespace

int ValuesNotHeld(const virtual_device::AmplifierState& amp, const model::Profile& p,
                  const SoakTargets& targets, int source, const device::ModelParams& params) {
    int off = 0;
    for (int c : targets.trimChannels) {
        off += TrimHeld(amp.channels[static_cast<size_t>(c)], p.channels[c].gain, params.floatTrim)
                   ? 0
                   : 1;
    }
    for (int c : targets.delayChannels) {
        off +=
            DelayHeld(amp.channels[static_cast<size_t>(c)], p.channels[c].delay, params.maxDelayMs)
                ? 0
                : 1;
    }
    for (int c : targets.eqChannels) {
        for (int band : kEqBands) {
            const bool held =
                BandHeld(amp.channels[static_cast<size_t>(c)].eq[band], p.eqArray(c)[band], params);
            off += held ? 0 : 1;
        }
    }
    const virtual_device::SourceState& mix = amp.sources[static_cast<size_t>(source)];
    for (const auto& [row, output] : targets.mixerPoints) {
        const int level = p.inputMixVolume[source][row][output] & 0xFF;
        off += mix.mixTrim[static_cast<size_t>(row)][static_cast<size_t>(output)] == level ? 0 : 1;
    }
    return off;
}

}  // namespace soak
