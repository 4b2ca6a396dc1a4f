// The main controls: the source, the main and subwoofer volumes and the
// mutes. They act on the working state whatever scene byte comes with them.
#include <algorithm>

#include "virtual_device/amplifier_dsp_handlers.h"

namespace virtual_device {

std::vector<uint8_t> ReportVolume(const DspQuery& query) {
    return {
        static_cast<uint8_t>(static_cast<int8_t>(kVolumeTopDb - query.working.volumeAttenuation))};
}

std::vector<uint8_t> ReportSubwooferVolume(const DspQuery& query) {
    return {static_cast<uint8_t>(query.working.subwooferVolume)};
}

// A source switch keeps the volume of the source left and brings back the
// one of the source chosen; an unknown code changes the source only.
void SwitchSource(const DspSetting& setting) {
    AmplifierState& state = setting.working;
    const uint8_t code = At(setting.data, 0);
    const int left = state.sourceCode - kSourceCodeBase;
    if (left >= 0 && left < kAmpSources) {
        state.sourceVolumeAttenuation[static_cast<size_t>(left)] = state.volumeAttenuation;
    }
    state.sourceCode = code;
    const int chosen = code - kSourceCodeBase;
    if (chosen >= 0 && chosen < kAmpSources) {
        state.volumeAttenuation = state.sourceVolumeAttenuation[static_cast<size_t>(chosen)];
    }
}

void SetVolume(const DspSetting& setting) {
    setting.working.volumeAttenuation = std::min(At(setting.data, 0), kMaxVolumeAttenuation);
}

void SetSubwooferVolume(const DspSetting& setting) {
    setting.working.subwooferVolume = static_cast<int8_t>(At(setting.data, 0));
}

}  // namespace virtual_device
