// The fixed-point encodings of the DSP parameters. Fractions are rounded to
// the precision the wire carries: a Q of 1.4 is 1.3999999 as a float, and
// truncating its tenths would send 1.3. A value outside the range its setter
// keeps is limited to that range, and one outside its field to the field:
// never cut to the field's bytes, where a trim of -256 dB reads as 0 dB, a
// 65556 Hz high-pass as a 20 Hz one and a delay of 256.5 ms as 0.5 ms.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "device/model_params.h"

namespace device {

// The frequency of a crossover section or EQ band within the model's range
// (lowest frequency..20 kHz).
unsigned LimitedFrequency(int frequency, const ModelParams& params);

// A switch (mute, phase, solo, bypass, on): anything but 0 is on, sent as 1.
uint8_t SwitchByte(int value);
std::vector<uint8_t> SwitchBytes(std::span<const uint8_t> values);

// A value of a byte field limited to 0..255.
uint8_t ByteField(int value);

// EqBandData: scene, source, channel, band, frequency (16 bits), Q integer,
// Q fraction (a tenths digit, or 16-bit thousandths with eqPrecision), the
// gain byte (low 5 bits integer part of gain + 18, high 3 bits the filter
// type) and the gain's tenths digit. Gain + 18 is held within 0..31.9 so
// that it can never spill into the type bits; the frequency and Q are held
// in the model's ranges. A type beyond the 3 type bits has no encoding:
// nothing is returned.
std::vector<uint8_t> EncodeEqBand(uint8_t scene, uint8_t source, uint8_t channel, uint8_t band,
                                  int frequency, float q, float gain, uint8_t type,
                                  const ModelParams& params);

// Delay entry within 0..the model's longest delay: integer milliseconds,
// thousandths (16 bits).
void AppendDelay(std::vector<uint8_t>& data, float delayMs, float maxDelayMs);

// Trim entry from the attenuation a = -trim within 0..60 dB (a trim only
// attenuates): its integer part, and with floatTrim the hundredths.
void AppendTrim(std::vector<uint8_t>& data, float trim, bool floatTrim);

// Main volume: the integer part of the dB value (an attenuation below the
// top level) as a signed byte, held within -128..127.
uint8_t MainVolumeByte(float gain);

// The mixer's input mask: 1, 2, 3 or 4 bytes for at most 8, 16, 24 or more
// inputs, most significant byte first.
int MixMaskBytes(int mixerInputs);
void AppendMixMask(std::vector<uint8_t>& data, uint32_t mask, int mixerInputs);

// CompressorData's value bytes after scene, source, channel and bypass:
// threshold + 100, ratio and knee as integer and tenths, attack and release
// (16 bits each), every one held within its field.
void AppendCompressor(std::vector<uint8_t>& data, float threshold, float ratio, int attack,
                      int release, float knee);

// Compressor2 entry: signed threshold integer and tenths, attack (16 bits),
// release seconds and tenths, every one held within its field.
void AppendCompressor2(std::vector<uint8_t>& data, float threshold, int32_t attack,
                       uint32_t releaseMs);

// A 16-bit field; a value beyond it is held at 0..65535.
void AppendBigEndian16(std::vector<uint8_t>& data, long value);
void AppendLittleEndian32(std::vector<uint8_t>& data, uint32_t value);

// x rounded to tenths (hundredths, thousandths), as a whole number of them.
long RoundToUnits(double x, int unitsPerOne);

}  // namespace device
