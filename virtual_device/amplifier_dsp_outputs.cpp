// The output channels' own settings: delay, trim and speaker distance per
// channel, the links and the lock of the channel pairs, and their bridging.
#include "virtual_device/amplifier_dsp_handlers.h"

namespace virtual_device {

std::vector<uint8_t> ReportDelays(const DspQuery& query) {
    return query.Range(3, [&](std::vector<uint8_t>& out, int c) {
        out.push_back(query.Channel(c).delayMs);
        Put16(out, query.Channel(c).delayThousandths);
    });
}

std::vector<uint8_t> ReportTrims(const DspQuery& query) {
    const bool floatTrim = query.options.floatTrim;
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
    const int pairs = std::clamp(query.options.outputChannels / 2, 0, kAmpPairSlots);
    out.insert(out.end(), state.linkPairs.begin(), state.linkPairs.begin() + pairs);
    return out;
}

std::vector<uint8_t> ReportLock(const DspQuery& query) {
    return {At(query.data, 0), query.scene.lock};
}

std::vector<uint8_t> ReportBridges(const DspQuery& query) {
    const std::vector<uint8_t>& q = query.data;
    const int count = std::min<int>(At(q, 2), kAmpPairSlots);
    std::vector<uint8_t> out = {At(q, 0), At(q, 1), static_cast<uint8_t>(count)};
    out.insert(out.end(), query.scene.bridges.begin(), query.scene.bridges.begin() + count);
    return out;
}

}  // namespace virtual_device
