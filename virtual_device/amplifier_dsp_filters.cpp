// The filters of each output channel: its crossover (a high-pass and a
// low-pass section) and its EQ bands.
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

}  // namespace virtual_device
