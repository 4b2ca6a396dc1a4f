/*
 * Turns setter arguments into the byte fields of DSP payloads, clamping each value into its
 * field's range instead of rejecting it; an EQ type above 7 is the only refusal. Fractional values
 * are scaled with RoundToUnits and split by AppendWholeAndFraction into a whole byte and a
 * fraction counted in fixed units. Multi-byte fields are big-endian, except AppendLittleEndian32.
 * Limits that depend on the model come from the ModelParams passed in by the caller.
 */
#include "device/dsp_encoders.h"

#include <algorithm>
#include <cmath>

namespace device {
namespace {

// Gain is shifted up by 18, so -18 dB encodes as 0 and the gain field holds no sign.
constexpr double kEqGainOffset = 18.0;
constexpr long kEqGainTenthsMax = 319;  // gain + 18 = 31.9, the 5-bit field's top
constexpr uint8_t kEqTypeMax = 7;       // the gain byte's 3 type bits
constexpr double kCompressorThresholdOffset = 100.0;
constexpr int kMaxFrequency = 20000;
constexpr double kTrimAttenuationMaxDb = 60.0;
constexpr long kByteMax = 255;
constexpr long kField16Max = 65535;

// A whole number and the fraction below it in units of 1/unitsPerOne (the
// fraction in a byte or, with a 16-bit fraction, in two), the number held
// within its byte.
void AppendWholeAndFraction(std::vector<uint8_t>& data, double value, int unitsPerOne,
                            bool fraction16) {
    // This is the largest unit count whose whole part still fits a byte: with 10 units it is 2559,
    // meaning 255.9. Negative values are raised to 0.
    const long top = (kByteMax + 1) * unitsPerOne - 1;
    const long units = std::clamp(RoundToUnits(value, unitsPerOne), 0L, top);
    data.push_back(static_cast<uint8_t>(units / unitsPerOne));
    if (fraction16) {
        AppendBigEndian16(data, units % unitsPerOne);
    } else {
        data.push_back(static_cast<uint8_t>(units % unitsPerOne));
    }
}

// The integer part and tenths digit of a non-negative value.
void AppendIntegerAndTenths(std::vector<uint8_t>& data, double value) {
    AppendWholeAndFraction(data, value, 10, false);
}

}  // namespace

// Scales x by unitsPerOne and rounds half away from zero, so 1.25 in tenths gives 12.5, which
// rounds to 13. NaN gives 0.
long RoundToUnits(double x, int unitsPerOne) {
    const double units = x * unitsPerOne;
    // NaN and values beyond a long would be undefined to round.
    constexpr double kLimit = 1e15;
    return std::isnan(units) ? 0 : std::lround(std::clamp(units, -kLimit, kLimit));
}

unsigned LimitedFrequency(int frequency, const ModelParams& params) {
    return static_cast<unsigned>(std::clamp(frequency, params.lowestFrequency, kMaxFrequency));
}

// Only zero maps to 0; every other value, including negatives, maps to 1.
uint8_t SwitchByte(int value) {
    return value != 0 ? 1 : 0;
}

std::vector<uint8_t> SwitchBytes(std::span<const uint8_t> values) {
    std::vector<uint8_t> switches(values.size());
    std::transform(values.begin(), values.end(), switches.begin(), SwitchByte);
    return switches;
}

uint8_t ByteField(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, static_cast<int>(kByteMax)));
}

// The value is clamped before it is split, so 70000 becomes ff ff and -1 becomes 00 00.
void AppendBigEndian16(std::vector<uint8_t>& data, long value) {
    const auto field = static_cast<unsigned>(std::clamp(value, 0L, kField16Max));
    data.push_back(static_cast<uint8_t>(field >> 8));
    data.push_back(static_cast<uint8_t>(field));
}

void AppendLittleEndian32(std::vector<uint8_t>& data, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        data.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// The layout is scene, source, channel, band, a 2-byte frequency, then Q, then a byte with the
// type in its top 3 bits over the whole offset gain, then the gain tenths. With eqPrecision, Q
// 0.707 takes 3 bytes, 00 02 c3; without it, 2 bytes, 00 07. A gain of -3.5 with type 2 gives
// 14.5, so the bytes are 0x4e and 5.
std::vector<uint8_t> EncodeEqBand(uint8_t scene, uint8_t source, uint8_t channel, uint8_t band,
                                  int frequency, float q, float gain, uint8_t type,
                                  const ModelParams& params) {
    if (type > kEqTypeMax) {
        return {};
    }
    std::vector<uint8_t> data = {scene, source, channel, band};
    AppendBigEndian16(data, LimitedFrequency(frequency, params));
    const float limitedQ = std::clamp(q, params.lowestQ, params.highestQ);
    if (params.eqPrecision) {
        AppendWholeAndFraction(data, limitedQ, 1000, true);
    } else {
        AppendIntegerAndTenths(data, limitedQ);
    }
    // Capping at 319 keeps the whole part at 31 or less, so it never spills into the type bits.
    long gainTenths = std::clamp(RoundToUnits(gain + kEqGainOffset, 10), 0L, kEqGainTenthsMax);
    data.push_back(static_cast<uint8_t>((gainTenths / 10) | (type << 5)));
    data.push_back(static_cast<uint8_t>(gainTenths % 10));
    return data;
}

void AppendDelay(std::vector<uint8_t>& data, float delayMs, float maxDelayMs) {
    AppendWholeAndFraction(data, std::clamp(delayMs, 0.0f, maxDelayMs), 1000, true);
}

void AppendTrim(std::vector<uint8_t>& data, float trim, bool floatTrim) {
    const double attenuation = std::clamp(-static_cast<double>(trim), 0.0, kTrimAttenuationMaxDb);
    AppendWholeAndFraction(data, attenuation, 100, false);
    if (!floatTrim) {
        data.pop_back();
    }
}

uint8_t MainVolumeByte(float gain) {
    const double whole = std::isnan(gain) ? 0.0 : std::trunc(gain);
    return static_cast<uint8_t>(static_cast<int8_t>(std::clamp(whole, -128.0, 127.0)));
}

// Each byte carries 8 mixer inputs, up to 4 bytes: 20 inputs take 3 bytes.
int MixMaskBytes(int mixerInputs) {
    if (mixerInputs <= 8) {
        return 1;
    }
    if (mixerInputs <= 16) {
        return 2;
    }
    if (mixerInputs <= 24) {
        return 3;
    }
    return 4;
}

void AppendMixMask(std::vector<uint8_t>& data, uint32_t mask, int mixerInputs) {
    // The most significant kept byte is written first; mask bits above the selected bytes are not
    // sent.
    for (int i = MixMaskBytes(mixerInputs) - 1; i >= 0; --i) {
        data.push_back(static_cast<uint8_t>(mask >> (8 * i)));
    }
}

// Appends 10 bytes. Threshold plus 100, ratio and knee each go as integer and tenths, so -30 dB
// becomes 70, 0. Attack and release each take a 16-bit field. A threshold below -100 dB is sent as
// 0.
void AppendCompressor(std::vector<uint8_t>& data, float threshold, float ratio, int attack,
                      int release, float knee) {
    AppendIntegerAndTenths(data, threshold + kCompressorThresholdOffset);
    AppendIntegerAndTenths(data, ratio);
    AppendIntegerAndTenths(data, knee);
    AppendBigEndian16(data, attack);
    AppendBigEndian16(data, release);
}

void AppendCompressor2(std::vector<uint8_t>& data, float threshold, int32_t attack,
                       uint32_t releaseMs) {
    constexpr long kSignedByteTenths = 1279;  // 127.9, the signed integer byte's top
    // The range is -128.8..127.9. Integer and tenths keep the same sign because the division
    // rounds toward zero.
    const long thresholdTenths =
        std::clamp(RoundToUnits(threshold, 10), -kSignedByteTenths - 9, kSignedByteTenths);
    const long integer = thresholdTenths / 10;  // toward zero: -20.5 gives -20 and -5
    data.push_back(static_cast<uint8_t>(static_cast<int8_t>(integer)));
    data.push_back(static_cast<uint8_t>(static_cast<int8_t>(thresholdTenths - 10 * integer)));
    AppendBigEndian16(data, attack);
    // Release is sent in thousands of milliseconds as integer and tenths, so 1500 becomes 01 05.
    AppendIntegerAndTenths(data, releaseMs / 1000.0);
}

}  // namespace device
