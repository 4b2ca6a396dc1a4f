// The filters of each output channel: its crossover (a high-pass and a
// low-pass section) and its EQ bands.
#include <algorithm>

#include "virtual_device/amplifier_dsp_handlers.h"

namespace virtual_device {

std::vector<uint8_t> ReportCrossovers(const DspQuery& query) {
    return query.Range(8, [&](std::vector<uint8_t>& out, int c) {
        const ChannelState& ch = query.Channel(c);
        out.push_back(ch.highPass.type);
        Put16(out, ch.highPass.frequency);
        out.push_back(ch.highPass.slope);
        out.push_back(ch.lowPass.type);
        Put16(out, ch.lowPass.frequency);
        out.push_back(ch.lowPass.slope);
    });
}

// Request: scene, source, channel, first band, last band.
std::vector<uint8_t> ReportEqBands(const DspQuery& query) {
    const std::vector<uint8_t>& q = query.data;
    const bool eqPrecision = query.options.eqPrecision;
    const size_t entry = eqPrecision ? 7 : 6;
    const int channel = At(q, 2);
    const int first = At(q, 3);
    const int last = FittingLast(first, At(q, 4), 5, entry);
    std::vector<uint8_t> out = {At(q, 0), At(q, 1), At(q, 2), static_cast<uint8_t>(first),
                                static_cast<uint8_t>(std::max(last, 0))};
    for (int b = first; b <= last; ++b) {
        const EqBandState band = b < kAmpBands ? query.Channel(channel).eq[b] : EqBandState{};
        Put16(out, band.frequency);
        out.push_back(band.qInteger);
        if (eqPrecision) {
            Put16(out, band.qFraction);
        } else {
            // The tenths digit that came in goes back as hundredths.
            out.push_back(static_cast<uint8_t>(band.qFraction * 10));
        }
        out.push_back(band.gainByte);
        out.push_back(band.gainTenths);
    }
    return out;
}

// Setting: scene, source, channel, section, then type, frequency and slope.
void SetCrossover(const DspSetting& setting) {
    if (!setting.scene) {
        return;
    }
    AmplifierState& state = *setting.scene;
    const std::vector<uint8_t>& d = setting.data;
    const int channel = At(d, 2);
    if (channel >= kAmpChannels || d.size() < 8) {
        return;
    }
    // Filter index 1 is the low-pass section, 2 the high-pass one.
    FilterSectionState& section =
        At(d, 3) == 1 ? state.channels[channel].lowPass : state.channels[channel].highPass;
    section = {At(d, 4), At16(d, 5), At(d, 7)};
}

// Setting: scene, source, channel, band, frequency, Q (its fraction in
// tenths, or in thousandths when the setting is a byte longer), gain.
void SetEqBand(const DspSetting& setting) {
    if (!setting.scene) {
        return;
    }
    AmplifierState& state = *setting.scene;
    const std::vector<uint8_t>& d = setting.data;
    const int channel = At(d, 2);
    const int band = At(d, 3);
    if (channel >= kAmpChannels || band >= kAmpBands || d.size() < 10) {
        return;
    }
    EqBandState& eq = state.channels[channel].eq[band];
    eq.frequency = At16(d, 4);
    eq.qInteger = At(d, 6);
    const bool thousandths = d.size() >= 11;
    eq.qFraction = thousandths ? At16(d, 7) : At(d, 7);
    eq.gainByte = At(d, thousandths ? 9 : 8);
    eq.gainTenths = At(d, thousandths ? 10 : 9);
}

// Setting: scene, a byte left unused, channel count, then the channels.
void ResetEq(const DspSetting& setting) {
    if (!setting.scene) {
        return;
    }
    AmplifierState& state = *setting.scene;
    const std::vector<uint8_t>& d = setting.data;
    const int count = At(d, 2);
    for (int i = 0; i < count && 3 + static_cast<size_t>(i) < d.size(); ++i) {
        const int channel = d[3 + i];
        if (channel < kAmpChannels) {
            state.channels[channel].eq = setting.defaults.channels[channel].eq;
        }
    }
}

}  // namespace virtual_device
