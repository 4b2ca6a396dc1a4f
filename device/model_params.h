// The model parameters that the encoders and decoders depend on, copied from
// the model record once by the controller (SetModelParams).
#pragma once

#include <cstdint>

#include "app/model_cfg.h"

namespace device {

struct ModelParams {
    uint8_t pcModelId = 0;     // the firmware model id, for the image checks
    int outputChannels = 0;    // O: output channels of the model
    int mixerInputs = 0;       // N: inputs of the mixer, cross-source inputs included
    bool floatTrim = false;    // trims carry hundredths
    bool eqPrecision = false;  // EQ Q carries thousandths instead of a tenths digit
    bool reserved = false;
    // The ranges the setters keep values in (the defaults are this build's):
    // what falls outside is limited to them before it is encoded.
    float maxDelayMs = 15.0f;  // the longest output delay
    int lowestFrequency = 20;  // of crossovers and EQ bands; the top is 20 kHz
    float lowestQ = 0.5f;      // of EQ bands
    float highestQ = 9.0f;
    int mainVolumeSteps = 66;  // attenuations below the top level, in whole dB
};

inline ModelParams ModelParamsOf(const app::ModelCfg& cfg) {
    ModelParams params;
    params.pcModelId = static_cast<uint8_t>(cfg.mFw_Model_ID);
    params.outputChannels = cfg.mOUT_CHANNEL_NUMBER;
    params.mixerInputs = cfg.mMAX_INPUT_CHANNEL_NUMBER + cfg.mSPLIT_CROSS_SOURCE_MIX_CH;
    params.floatTrim = cfg.mSUPPORT_FLOAT_TRIM;
    params.eqPrecision = cfg.mEQ_FACTOR_PRECISION == 3;
    params.maxDelayMs = cfg.mMAX_DELAY_MS;
    params.lowestFrequency = cfg.mEQ_FREQ_MIN;
    params.lowestQ = cfg.mEQ_FACTOR_MIN;
    params.highestQ = cfg.mEQ_FACTOR_MAX;
    return params;
}

}  // namespace device
