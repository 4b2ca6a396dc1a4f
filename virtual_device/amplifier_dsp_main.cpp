// The main controls: the source, the main and subwoofer volumes and the
// mutes. They act on the working state whatever scene byte comes with them.
#include "virtual_device/amplifier_dsp_handlers.h"

namespace virtual_device {

std::vector<uint8_t> ReportVolume(const DspQuery& query) {
    return {
        static_cast<uint8_t>(static_cast<int8_t>(kVolumeTopDb - query.working.volumeAttenuation))};
}

std::vector<uint8_t> ReportSubwooferVolume(const DspQuery& query) {
    return {static_cast<uint8_t>(query.working.subwooferVolume)};
}

}  // namespace virtual_device
