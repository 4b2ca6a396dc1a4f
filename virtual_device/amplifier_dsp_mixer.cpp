// The sources' routing and the mixer: which inputs each output plays (a
// mask per output), at which level (a trim per input and output), the
// inputs' phases and the mixing of a second source into the first.
#include "virtual_device/amplifier_dsp_handlers.h"

namespace virtual_device {
namespace {

int MaskBytes(int mixerInputs) {
    return mixerInputs <= 8 ? 1 : mixerInputs <= 16 ? 2 : mixerInputs <= 24 ? 3 : 4;
}

}  // namespace

std::vector<uint8_t> ReportMixMasks(const DspQuery& query) {
    const int bytes = MaskBytes(query.options.mixerInputs);
    const SourceState& source = query.Source(At(query.data, 1));
    return query.Range(static_cast<size_t>(bytes), [&](std::vector<uint8_t>& out, int c) {
        const uint32_t mask = c < kAmpChannels ? source.mixMask[c] : 0;
        for (int i = bytes - 1; i >= 0; --i) {
            out.push_back(static_cast<uint8_t>(mask >> (8 * i)));
        }
    });
}

std::vector<uint8_t> ReportMixType(const DspQuery& query) {
    return {At(query.data, 0), At(query.data, 1), query.scene.mixType};
}

std::vector<uint8_t> ReportInputPhases(const DspQuery& query) {
    const SourceState& source = query.Source(At(query.data, 1));
    return query.Range(1, [&](std::vector<uint8_t>& out, int c) {
        out.push_back(c < kAmpInputs ? source.inputPhase[c] : 0);
    });
}

// Request: scene, source, input, first output, last output.
std::vector<uint8_t> ReportMixTrims(const DspQuery& query) {
    const std::vector<uint8_t>& q = query.data;
    const SourceState& source = query.Source(At(q, 1));
    const int input = At(q, 2);
    const int first = At(q, 3);
    const int last = FittingLast(first, At(q, 4), 5, 1);
    std::vector<uint8_t> out = {At(q, 0), At(q, 1), At(q, 2), static_cast<uint8_t>(first),
                                static_cast<uint8_t>(std::max(last, 0))};
    for (int o = first; o <= last; ++o) {
        out.push_back(input < kAmpInputs && o < kAmpChannels ? source.mixTrim[input][o] : 0);
    }
    return out;
}

std::vector<uint8_t> ReportCrossMix(const DspQuery& query) {
    const std::vector<uint8_t>& q = query.data;
    const int input = At(q, 2);
    const CrossMixState mix =
        input < kAmpInputs ? query.Source(At(q, 1)).crossMix[input] : CrossMixState{};
    return {At(q, 0), At(q, 1), At(q, 2), mix.viceSource, mix.viceChannel, mix.viceGain};
}

std::vector<uint8_t> ReportCrossMixCs47048(const DspQuery& query) {
    const std::vector<uint8_t>& q = query.data;
    const int input = At(q, 4);
    const CrossMixState mix =
        input < kAmpInputs ? query.Source(At(q, 1)).crossMix[input] : CrossMixState{};
    return {At(q, 0), At(q, 1), mix.viceSource, mix.viceChannel, At(q, 4)};
}

}  // namespace virtual_device
