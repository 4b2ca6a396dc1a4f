// The sources' routing and the mixer: which inputs each output plays (a
// mask per output), at which level (a trim per input and output), the
// inputs' phases and the mixing of a second source into the first.
#include <algorithm>

#include "virtual_device/amplifier_dsp_handlers.h"

namespace virtual_device {
namespace {

int MaskBytes(int mixerInputs) {
    return mixerInputs <= 8 ? 1 : mixerInputs <= 16 ? 2 : mixerInputs <= 24 ? 3 : 4;
}

void PutCrossMix(AmplifierState& state, uint8_t source, uint8_t channel, CrossMixState mix) {
    if (source < kAmpSources && channel < kAmpInputs) {
        state.sources[source].crossMix[channel] = mix;
    }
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

// One to four bytes per output, as many as the setting's length gives.
void SetMixMasks(const DspSetting& setting) {
    if (!setting.ranged) {
        return;
    }
    AmplifierState& state = *setting.scene;
    const std::vector<uint8_t>& d = setting.data;
    const size_t size = std::min<size_t>(EntrySize(d, d[2], d[3]), 4);
    if (size == 0 || d[1] >= kAmpSources) {
        return;
    }
    SourceState& source = state.sources[d[1]];
    ForEachEntry(d, 4, d[2], d[3], size, kAmpChannels, [&](int c, size_t at) {
        uint32_t mask = 0;
        for (size_t i = 0; i < size; ++i) {
            mask = mask << 8 | d[at + i];
        }
        source.mixMask[c] = mask;
    });
}

void SetInputPhases(const DspSetting& setting) {
    if (!setting.ranged) {
        return;
    }
    AmplifierState& state = *setting.scene;
    const std::vector<uint8_t>& d = setting.data;
    if (d[1] >= kAmpSources) {
        return;
    }
    SourceState& source = state.sources[d[1]];
    ForEachEntry(d, 4, d[2], d[3], 1, kAmpInputs,
                 [&](int c, size_t at) { source.inputPhase[c] = d[at]; });
}

// Setting: scene, source, input, first output, last output, then a trim
// per output.
void SetMixTrims(const DspSetting& setting) {
    if (!setting.scene) {
        return;
    }
    AmplifierState& state = *setting.scene;
    const std::vector<uint8_t>& d = setting.data;
    if (d.size() < 5 || d[1] >= kAmpSources || d[2] >= kAmpInputs) {
        return;
    }
    auto& trims = state.sources[d[1]].mixTrim[d[2]];
    ForEachEntry(d, 5, d[3], d[4], 1, kAmpChannels, [&](int o, size_t at) { trims[o] = d[at]; });
}

// Setting: scene, source, input, then the second source, its channel and
// its gain.
void SetCrossMix(const DspSetting& setting) {
    if (setting.scene) {
        const std::vector<uint8_t>& d = setting.data;
        PutCrossMix(*setting.scene, At(d, 1), At(d, 2), {At(d, 3), At(d, 4), At(d, 5)});
    }
}

// Setting: scene, source, second source, its channel, input. The gain stays
// as it was.
void SetCrossMixCs47048(const DspSetting& setting) {
    if (setting.scene) {
        const std::vector<uint8_t>& d = setting.data;
        const CrossMixState old =
            setting.scene->sources[At(d, 1) % kAmpSources].crossMix[At(d, 4) % kAmpInputs];
        PutCrossMix(*setting.scene, At(d, 1), At(d, 4), {At(d, 2), At(d, 3), old.viceGain});
    }
}

}  // namespace virtual_device
