// A DSP frame from the host as the handler of its sub-command sees it, with
// the protocol's lock held: the request's bytes, the amplifier's states and
// options, and the parts of the amplifier beyond its states. The protocol
// makes one per frame; a report request (OP_GET) is a DspQuery and reads, a
// setting (OP_SET) is a DspSetting and changes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "virtual_device/amplifier_protocol.h"
#include "virtual_device/report_room.h"

namespace virtual_device {

// The request's byte at `index`; 0 beyond its end.
inline uint8_t At(const std::vector<uint8_t>& data, size_t index) {
    return index < data.size() ? data[index] : 0;
}

// The big-endian 16-bit word at `index`.
inline uint16_t At16(const std::vector<uint8_t>& data, size_t index) {
    return static_cast<uint16_t>(At(data, index) << 8 | At(data, index + 1));
}

inline void Put16(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// A report request. Reports of the working state's values read `working`;
// the ones whose first byte names a scene read `scene`. Channels and sources
// beyond the state's arrays are reported with defaults.
class DspQuery {
public:
    DspQuery(const AmplifierProtocol& amplifier, const HostFrame& frame);

    const std::vector<uint8_t>& data;  // the request's bytes
    const ProtocolOptions& options;
    const AmplifierState& working;
    // The state the scene byte names; a scene beyond the slots reports the
    // defaults.
    const AmplifierState& scene;
    CalibrationRun& calibration;
    const DspMemory& memory;

    const ChannelState& Channel(int c) const {
        return c < kAmpChannels ? scene.channels[c] : mDefaults.channels[0];
    }
    const SourceState& Source(int s) const {
        return s < kAmpSources ? scene.sources[s] : mDefaults.sources[0];
    }

    // Range header (scene, source, first, last) and one entry per channel.
    template <typename Entry>
    std::vector<uint8_t> Range(size_t entrySize, Entry entry) const {
        const int first = At(data, 2);
        const int last = FittingLast(first, At(data, 3), 4, entrySize);
        std::vector<uint8_t> out = {At(data, 0), At(data, 1), static_cast<uint8_t>(first),
                                    static_cast<uint8_t>(std::max(last, 0))};
        for (int c = first; c <= last; ++c) {
            entry(out, c);
        }
        return out;
    }

    std::vector<uint8_t> ChannelBytes(uint8_t ChannelState::*field) const {
        return Range(1,
                     [&](std::vector<uint8_t>& out, int c) { out.push_back(Channel(c).*field); });
    }

    // The parts of the amplifier beyond its states.
    int64_t CalibrationNow() const;
    float InputNoise(int input) const;
    std::vector<uint8_t> ClipReport(bool outputs) const;

private:
    const AmplifierProtocol& mAmplifier;
    const AmplifierState& mDefaults;
};

// A setting. Settings of the working state's values change `working`
// whatever their first byte; the ones whose first byte names a scene change
// `scene`, and nothing when it names no slot. Commands without a scene byte
// act on the working state.
class DspSetting {
public:
    DspSetting(AmplifierProtocol& amplifier, const HostFrame& frame);

    const std::vector<uint8_t>& data;  // the setting's bytes
    const AmplifierState& defaults;
    AmplifierState& working;
    // The state the scene byte names; nullptr without a scene byte or for a
    // scene beyond the slots.
    AmplifierState* const scene;
    // A range setting's header (scene, source, first, last) arrived and
    // names a state.
    const bool ranged;
    CalibrationRun& calibration;
    DspMemory& memory;

    // The calibration's start, stop, apply and discard.
    void ControlCalibration(uint8_t on, uint16_t mask, uint8_t eqMode) const;

private:
    AmplifierProtocol& mAmplifier;
};

// Calls take(channel, offset) for each channel of a range setter whose entry
// of entrySize bytes arrived, skipping channels beyond the state's arrays.
template <typename Take>
void ForEachEntry(const std::vector<uint8_t>& data, size_t header, int first, int last,
                  size_t entrySize, int limit, Take take) {
    for (int channel = first; channel <= last; ++channel) {
        const size_t at = header + static_cast<size_t>(channel - first) * entrySize;
        if (at + entrySize > data.size()) {
            return;
        }
        if (channel < limit) {
            take(channel, at);
        }
    }
}

// Bytes per channel of a range setter, from its length.
inline size_t EntrySize(const std::vector<uint8_t>& data, int first, int last) {
    if (last < first || data.size() <= 4) {
        return 0;
    }
    return (data.size() - 4) / static_cast<size_t>(last - first + 1);
}

}  // namespace virtual_device
