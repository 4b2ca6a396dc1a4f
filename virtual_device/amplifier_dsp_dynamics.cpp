// The dynamics of the sound: the outputs' compressors, the noise gate, and
// the input threshold the installer sets against the noise measured on the
// inputs.
#include "virtual_device/amplifier_dsp_handlers.h"

namespace virtual_device {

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
    std::vector<uint8_t> out = {At(q, 0), static_cast<uint8_t>(std::max(last, 0))};
    for (int c = first; c <= last; ++c) {
        const NoiseBytes level = EncodeNoiseLevel(query.InputNoise(c));
        out.insert(out.end(), {level.whole, level.tenths});
    }
    return out;
}

}  // namespace virtual_device
