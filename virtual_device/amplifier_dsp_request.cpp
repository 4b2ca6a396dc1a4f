#include "virtual_device/amplifier_dsp_request.h"

namespace virtual_device {

DspQuery::DspQuery(const AmplifierProtocol& amplifier, const HostFrame& frame)
    : data(frame.data),
      options(amplifier.mOptions),
      working(amplifier.mStates[0]),
      scene(*amplifier.StateOf(At(frame.data, 0))),
      calibration(amplifier.mCalibration),
      memory(amplifier.mMemory),
      mAmplifier(amplifier),
      mDefaults(amplifier.mDefaults) {}

int64_t DspQuery::CalibrationNow() const {
    return mAmplifier.CalibrationNowLocked();
}

float DspQuery::InputNoise(int input) const {
    return mAmplifier.InputNoiseLocked(input);
}

std::vector<uint8_t> DspQuery::ClipReport(bool outputs) const {
    return mAmplifier.ClipReport(data, outputs);
}

}  // namespace virtual_device
