// The dynamics of the sound: the outputs' compressors, the noise gate, and
// the input threshold the installer sets against the noise measured on the
// inputs.
#include <algorithm>

#include "virtual_device/amplifier_dsp_handlers.h"

namespace virtual_device {

// Encodes and decodes the dynamics section of the protocol: report handlers build answer bytes
// from the DspQuery's channel and working state, and setting handlers write a DspSetting's bytes
// into the addressed scene or the working state. Per-channel reports go through Range with a
// per-channel byte count (eleven for a compressor, six for the second compressor), while input
// noise builds its own first and last header. Setters return silently on short or unaddressed
// requests, and they clamp the noise gate indexes to fixed maxima.
std::vector<uint8_t> ReportCompressors(const DspQuery& query) {
    return query.Range(11, [&](std::vector<uint8_t>& out, int c) {
        const CompressorState& k = query.Channel(c).compressor;
        out.insert(out.end(), {k.bypass, k.thresholdInteger, k.thresholdTenths, k.ratioInteger,
                               k.ratioTenths, k.kneeInteger, k.kneeTenths});
        Put16(out, k.attack);
        Put16(out, k.release);
    });
}

std::vector<uint8_t> ReportCompressors2(const DspQuery& query) {
    return query.Range(6, [&](std::vector<uint8_t>& out, int c) {
        const Compressor2State& k = query.Channel(c).compressor2;
        out.push_back(static_cast<uint8_t>(k.thresholdInteger));
        out.push_back(static_cast<uint8_t>(k.thresholdTenths));
        Put16(out, k.attack);
        out.push_back(k.releaseSeconds);
        out.push_back(k.releaseTenths);
    });
}

std::vector<uint8_t> ReportNoiseGateGain(const DspQuery& query) {
    return {0, query.working.noiseGateGainIndex};
}

std::vector<uint8_t> ReportNoiseGateThreshold(const DspQuery& query) {
    return {0, query.working.noiseGateThresholdIndex};
}

std::vector<uint8_t> ReportInputThreshold(const DspQuery& query) {
    return {static_cast<uint8_t>(query.working.inputThreshold)};
}

// The noise measured on the inputs, two bytes each.
std::vector<uint8_t> ReportInputNoise(const DspQuery& query) {
    const std::vector<uint8_t>& q = query.data;
    const int first = At(q, 0);
    const int last = FittingLast(first, At(q, 1), 2, 2);
    // The echoed last is clamped to 0 when FittingLast returns a negative value, and the loop then
    // adds no entries.
    std::vector<uint8_t> out = {At(q, 0), static_cast<uint8_t>(std::max(last, 0))};
    for (int c = first; c <= last; ++c) {
        const NoiseBytes level = EncodeNoiseLevel(query.InputNoise(c));
        out.insert(out.end(), {level.whole, level.tenths});
    }
    return out;
}

// Setting: scene, source, channel, then the compressor's eleven bytes.
void SetCompressor(const DspSetting& setting) {
    if (!setting.scene) {
        return;
    }
    const std::vector<uint8_t>& d = setting.data;
    const int channel = At(d, 2);
    // Bytes 0 through 13 are needed: three address bytes, seven single-byte fields and two 16-bit
    // times at offsets 10 and 12. A channel at or past kAmpChannels is dropped.
    if (channel >= kAmpChannels || d.size() < 14) {
        return;
    }
    CompressorState& c = setting.scene->channels[channel].compressor;
    c = {d[3], d[4], d[5], d[6], d[7], d[8], d[9], At16(d, 10), At16(d, 12)};
}

void SetCompressors2(const DspSetting& setting) {
    if (!setting.ranged) {
        return;
    }
    // The scene is dereferenced without its own check here, so a setting must carry a scene
    // whenever ranged is set.
    AmplifierState& state = *setting.scene;
    const std::vector<uint8_t>& d = setting.data;
    // Entries of six bytes start at byte 4, with d[2] and d[3] giving the channel bounds and
    // kAmpChannels as the limit; the two threshold bytes are read as signed.
    ForEachEntry(d, 4, d[2], d[3], 6, kAmpChannels, [&](int c, size_t at) {
        state.channels[c].compressor2 = {static_cast<int8_t>(d[at]), static_cast<int8_t>(d[at + 1]),
                                         At16(d, at + 2), d[at + 4], d[at + 5]};
    });
}

void SetNoiseGateGain(const DspSetting& setting) {
    // A requested index above 48 is stored as 48, so 60 becomes 48; byte 0 is not read.
    setting.working.noiseGateGainIndex = std::min<uint8_t>(At(setting.data, 1), 48);
}

void SetNoiseGateThreshold(const DspSetting& setting) {
    // Same clamp with a top of 31, so a request of 40 stores 31.
    setting.working.noiseGateThresholdIndex = std::min<uint8_t>(At(setting.data, 1), 31);
}

void SetInputThreshold(const DspSetting& setting) {
    // The byte is reinterpreted as signed, so 0xF6 stores -10.
    setting.working.inputThreshold = static_cast<int8_t>(At(setting.data, 0));
}

}  // namespace virtual_device
