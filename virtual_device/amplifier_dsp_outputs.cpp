// The output channels' settings of more than a byte per channel (delay, trim,
// speaker distance), the links and the lock of the channel pairs, and their
// bridging. Mute, phase, type and solo are a byte per channel
// (amplifier_dsp_handlers.h).
#include <algorithm>

#include "virtual_device/amplifier_dsp_handlers.h"

namespace virtual_device {

// Reports answer a range request with the header DspQuery::Range builds and then one entry per
// channel, with 16-bit values big-endian. Setters walk the same layout through ForEachEntry, which
// stops at the first incomplete entry and skips channels beyond the arrays. The link and bridge
// setters clear their whole arrays first, so slots a setting does not reach read back as 0. A
// delay entry is three bytes: milliseconds, then thousandths.
std::vector<uint8_t> ReportDelays(const DspQuery& query) {
    return query.Range(3, [&](std::vector<uint8_t>& out, int c) {
        out.push_back(query.Channel(c).delayMs);
        Put16(out, query.Channel(c).delayThousandths);
    });
}

std::vector<uint8_t> ReportTrims(const DspQuery& query) {
    const bool floatTrim = query.options.floatTrim;
    // With floatTrim an entry is the attenuation then the hundredths; otherwise it is one byte,
    // the attenuation negated as a signed byte, so 6 goes out as 0xFA.
    return query.Range(floatTrim ? 2 : 1, [&](std::vector<uint8_t>& out, int c) {
        const ChannelState& ch = query.Channel(c);
        if (floatTrim) {
            out.push_back(ch.trimAttenuation);
            out.push_back(ch.trimHundredths);
        } else {
            out.push_back(static_cast<uint8_t>(static_cast<int8_t>(-ch.trimAttenuation)));
        }
    });
}

std::vector<uint8_t> ReportSpeakerDistances(const DspQuery& query) {
    return query.Range(
        2, [&](std::vector<uint8_t>& out, int c) { Put16(out, query.Channel(c).speakerDistance); });
}

std::vector<uint8_t> ReportLinks(const DspQuery& query) {
    const AmplifierState& state = query.scene;
    std::vector<uint8_t> out = {At(query.data, 0), state.link};
    // One packed byte per output pair, so 8 outputs give 4 bytes; the clamp keeps the copy inside
    // linkPairs.
    const int pairs = std::clamp(query.options.outputChannels / 2, 0, kAmpPairSlots);
    out.insert(out.end(), state.linkPairs.begin(), state.linkPairs.begin() + pairs);
    return out;
}

std::vector<uint8_t> ReportLock(const DspQuery& query) {
    return {At(query.data, 0), query.scene.lock};
}

std::vector<uint8_t> ReportBridges(const DspQuery& query) {
    const std::vector<uint8_t>& q = query.data;
    // The count is the request's, clamped to the slots, not the stored bridgeCount.
    const int count = std::min<int>(At(q, 2), kAmpPairSlots);
    std::vector<uint8_t> out = {At(q, 0), At(q, 1), static_cast<uint8_t>(count)};
    out.insert(out.end(), query.scene.bridges.begin(), query.scene.bridges.begin() + count);
    return out;
}

void SetDelays(const DspSetting& setting) {
    if (!setting.ranged) {
        return;
    }
    AmplifierState& state = *setting.scene;
    const std::vector<uint8_t>& d = setting.data;
    ForEachEntry(d, 4, d[2], d[3], 3, kAmpChannels, [&](int c, size_t at) {
        state.channels[c].delayMs = d[at];
        state.channels[c].delayThousandths = At16(d, at + 1);
    });
}

// One byte per channel, or two with the hundredths.
void SetTrims(const DspSetting& setting) {
    if (!setting.ranged) {
        return;
    }
    AmplifierState& state = *setting.scene;
    const std::vector<uint8_t>& d = setting.data;
    // The entry size comes from the length: channels 0 to 3 in 12 bytes give (12 - 4) / 4 = 2,
    // that is attenuation and hundredths; a one-byte entry clears the hundredths.
    const size_t size = EntrySize(d, d[2], d[3]);
    if (size == 0) {
        return;
    }
    ForEachEntry(d, 4, d[2], d[3], size, kAmpChannels, [&](int c, size_t at) {
        state.channels[c].trimAttenuation = d[at];
        state.channels[c].trimHundredths = size >= 2 ? d[at + 1] : 0;
    });
}

// Setting: scene, link, pair count, then from and to of each pair.
void SetLinks(const DspSetting& setting) {
    if (!setting.scene) {
        return;
    }
    AmplifierState& state = *setting.scene;
    const std::vector<uint8_t>& d = setting.data;
    state.link = At(d, 1);
    state.linkPairs.fill(0);
    const int count = std::min<int>(At(d, 2), kAmpPairSlots);
    // Pair i is taken only when both its bytes arrived; from 2 and to 3 pack their low nibbles
    // into 0x23.
    for (int i = 0; i < count && 4 + 2 * static_cast<size_t>(i) < d.size(); ++i) {
        state.linkPairs[i] =
            static_cast<uint8_t>((d[3 + 2 * i] & 0x0F) << 4 | (d[4 + 2 * i] & 0x0F));
    }
}

void SetLock(const DspSetting& setting) {
    if (setting.scene) {
        // A setting with only its scene byte sets the lock to 0, since At reads 0 past the end.
        setting.scene->lock = At(setting.data, 1);
    }
}

// Setting: scene, source, pair count, then the pairs.
void SetBridges(const DspSetting& setting) {
    if (!setting.scene) {
        return;
    }
    AmplifierState& state = *setting.scene;
    const std::vector<uint8_t>& d = setting.data;
    const int count = std::min<int>(At(d, 2), kAmpPairSlots);
    state.bridgeCount = static_cast<uint8_t>(count);
    state.bridges.fill(0);
    for (int i = 0; i < count && 3 + static_cast<size_t>(i) < d.size(); ++i) {
        state.bridges[i] = d[3 + i];
    }
}

}  // namespace virtual_device
