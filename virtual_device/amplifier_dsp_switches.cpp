// The amplifier's switches: its remote outputs and speaker impedances, and
// the automatic effects and upmix of the scene.
#include "virtual_device/amplifier_dsp_handlers.h"

namespace virtual_device {

std::vector<uint8_t> ReportRemoteOutputs(const DspQuery& query) {
    return {query.working.remOut1, query.working.remOut2};
}

std::vector<uint8_t> ReportSpeakerOhms13To21(const DspQuery& query) {
    return {query.working.spkOhm13, query.working.spkOhm21};
}

}  // namespace virtual_device
