/*
 * The query and setting constructors bind their references to the amplifier's members, with slot 0
 * of mStates as the working state, and their methods forward to the amplifier.
 */
#include "virtual_device/amplifier_dsp_request.h"

namespace virtual_device {

DspQuery::DspQuery(const AmplifierProtocol& amplifier, const HostFrame& frame)
    : data(frame.data),
      options(amplifier.mOptions),
      working(amplifier.mStates[0]),
      scene(*amplifier.StateAskedOf(At(frame.data, 0))),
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

// ranged reads scene, which works only because scene is declared before ranged in DspSetting and
// so is initialized first; an empty frame gives no scene and so no range.
DspSetting::DspSetting(AmplifierProtocol& amplifier, const HostFrame& frame)
    : data(frame.data),
      defaults(amplifier.mDefaults),
      working(amplifier.mStates[0]),
      scene(frame.data.empty() ? nullptr : amplifier.StateOf(frame.data[0])),
      ranged(frame.data.size() >= 4 && scene != nullptr),
      calibration(amplifier.mCalibration),
      memory(amplifier.mMemory),
      mAmplifier(amplifier) {}

void DspSetting::ControlCalibration(uint8_t on, uint16_t mask, uint8_t eqMode) const {
    mAmplifier.ControlCalibration(on, mask, eqMode);
}

}  // namespace virtual_device
