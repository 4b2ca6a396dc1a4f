// The amplifier's switches: its remote outputs and speaker impedances, and
// the automatic effects and upmix of the scene.
#include <algorithm>

#include "virtual_device/amplifier_dsp_handlers.h"

namespace virtual_device {

std::vector<uint8_t> ReportRemoteOutputs(const DspQuery& query) {
    return {query.working.remOut1, query.working.remOut2};
}

std::vector<uint8_t> ReportSpeakerOhms13To21(const DspQuery& query) {
    return {query.working.spkOhm13, query.working.spkOhm21};
}

void SetAutoEffects(const DspSetting& setting) {
    if (setting.scene) {
        setting.scene->autoOn = At(setting.data, 1);
    }
}

// The upmix block names its scene in its first byte; a block cut short is
// not taken.
void SetUpmix(const DspSetting& setting) {
    const std::vector<uint8_t>& d = setting.data;
    if (setting.scene && d.size() >= size_t{kCsAutoBytes}) {
        std::copy_n(d.begin(), kCsAutoBytes, setting.scene->csAuto.begin());
    }
}

void SetRemoteOutputs(const DspSetting& setting) {
    setting.working.remOut1 = At(setting.data, 0);
    setting.working.remOut2 = At(setting.data, 1);
}

void SetSpeakerOhms13To21(const DspSetting& setting) {
    setting.working.spkOhm13 = At(setting.data, 0);
    setting.working.spkOhm21 = At(setting.data, 1);
}

}  // namespace virtual_device
