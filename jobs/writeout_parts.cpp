/*
 * Turns a model::Profile into the amplifier commands that write it: the source switch, main volume
 * and mute, each output's crossover sides and EQ bands, the per-output switches and compressors,
 * routing masks, input phases, mixer volumes and cross-source rows. Each Send function wraps one
 * DeviceLink call in a lambda and hands it to CommandSteps::Send, flagged kAtOnce; only the
 * cross-source rows go through CommandSteps::Queue, flagged kQueued. The Differs functions compare
 * two profiles by what would reach the device, using the encoded bytes for EQ bands, trims and
 * delays, so a caller can send only what changed. The model record from Cfg() sets the output
 * count, the routing blocks, which compressor commands exist and which cross-source command format
 * is used.
 */
#include "jobs/writeout_parts.h"

#include <algorithm>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/model_record.h"
#include "device/dsp_encoders.h"
#include "jobs/output_range.h"

namespace jobs {
namespace {

using device::ChannelRange;
using device::DeviceLink;

// The last argument of each link call: kAtOnce for commands sent now, kQueued for those left on
// the link's queue.
constexpr bool kAtOnce = true;
constexpr bool kQueued = false;
constexpr int kFirstSourceCode = 81;  // the device names source s by 81 + s
// The only source with no mixer, see HasMixer.
constexpr int kCoaxialSource = 1;
// The number of outputs in one routing command on models with wide inputs.
constexpr int kMixBlock = 8;
// Models with at least this many inputs get their routing split into blocks.
constexpr int kWideInputs = 17;
// Added to a cross-source gain when the model enables cross-source mixing.
constexpr int kGainCodeOffset = 32;

using app::Cfg;

// A band switched off plays flat.
float SentGain(const model::EqBand& band) {
    // Example: an enabled band at 15 dB goes out at 12, one at -25 dB at -18.
    return band.enable ? std::clamp(band.eqGain, -18.0f, 12.0f) : 0.0f;
}

// What the amplifier stores of a value is the bytes it is sent: two values
// that encode alike are one value to it (a gain of 0.3 dB set and the
// 0.29999924 dB its answer decodes to). A band's type beyond the type bits
// has no bytes, so it counts on its own.
std::pair<std::vector<uint8_t>, int> StoredBand(const model::Profile& p, int output, int band) {
    // The four leading arguments are zero, so two bands compare only by the values that would be
    // sent.
    const model::EqBand& b = p.eqArray(output)[band];
    return {device::EncodeEqBand(0, 0, 0, 0, b.freq, b.eqFactor, SentGain(b),
                                 device::ByteField(b.type), device::ModelParamsOf(Cfg())),
            b.type};
}

// The trim with the hundredths its entry carries on models with fine trims:
// the program keeps every trim on its model's own steps (device_steps.h).
std::vector<uint8_t> StoredTrim(const model::Profile& p, int c) {
    constexpr bool kWithHundredths = true;
    std::vector<uint8_t> bytes;
    device::AppendTrim(bytes, p.channels[c].gain, kWithHundredths);
    return bytes;
}

std::vector<uint8_t> StoredDelay(const model::Profile& p, int c) {
    std::vector<uint8_t> bytes;
    // Encoded against the model's own maximum delay, as it would be sent.
    device::AppendDelay(bytes, p.channels[c].delay, Cfg().mMAX_DELAY_MS);
    return bytes;
}

// Scene, source and the first and last output of the run, each cut to a byte by Byte.
ChannelRange RangeOf(int scene, int source, OutputSpan outputs) {
    return {Byte(scene), Byte(source), Byte(outputs.first), Byte(outputs.last)};
}

// A DeviceLink member taking a channel range, one value per channel and the at-once flag.
template <typename T>
using RangeCommand = bool (DeviceLink::*)(const ChannelRange&, std::span<const T>, bool);

// One range command with the value of each output of the run.
template <typename T>
void SendPerOutput(CommandSteps& steps, const model::Profile& p, const ChannelRange& range,
                   OutputSwitch which, RangeCommand<T> command) {
    std::vector<T> values;
    // One value per output of the range, in output order. Example: outputs 0 to 3 give four values
    // in one command.
    for (int c = range.first; c <= range.last; ++c) {
        // Only trim and delay go out as floats; the output type uses ByteField and the other
        // switches use SwitchByte.
        if constexpr (std::is_same_v<T, float>) {
            values.push_back(SwitchValue(p, which, c));
        } else if (which == OutputSwitch::kType) {
            values.push_back(device::ByteField(SwitchCode(p, which, c)));
        } else {
            values.push_back(device::SwitchByte(SwitchCode(p, which, c)));
        }
    }
    // The command is called through the member pointer, so one template serves all seven switches.
    steps.Send([&](DeviceLink& l) { return (l.*command)(range, values, kAtOnce); });
}

}  // namespace

OutputSpan EveryOutput() {
    // From 0 to the model's output count minus one.
    return {0, ModelOutputs() - 1};
}

void SendSourceSwitch(CommandSteps& steps, const model::Profile& p) {
    // A source outside 0 to kSourceCount - 1 sends nothing. Example: source 4 goes out as code 85.
    if (p.source >= 0 && p.source < model::kSourceCount) {
        const uint8_t code = Byte(kFirstSourceCode + p.source);
        steps.Send([code](DeviceLink& l) { return l.Source_Switch_Ctrl(code, kAtOnce); });
    }
}

void SendMainVolume(CommandSteps& steps, float attenuation) {
    steps.Send([attenuation](DeviceLink& l) { return l.Main_Volume_Ctrl(attenuation, kAtOnce); });
}

void SendMainMute(CommandSteps& steps, const model::Profile& p) {
    // The main mute passes through SwitchByte before it is sent.
    steps.Send(
        [&](DeviceLink& l) { return l.Mute_Ctrl(device::SwitchByte(p.mainVolumeMute), kAtOnce); });
}

bool CrossoverSideDiffers(const model::Profile& a, const model::Profile& b, int output,
                          CrossoverSide side) {
    // Compares the raw type, frequency and slope of one side, not their encoded bytes.
    const auto sent = [&](const model::Profile& p) {
        const model::Crossover& x = p.channels[output].crossover;
        const model::FilterSection& s = side == CrossoverSide::kLowPass ? x.lp : x.hp;
        return std::tuple(s.type, s.fs, s.slope);
    };
    return sent(a) != sent(b);
}

bool BandDiffers(const model::Profile& a, const model::Profile& b, int output, int band) {
    // Unlike the crossover, bands compare by encoded bytes plus type, so values that encode alike
    // do not count as changed.
    return StoredBand(a, output, band) != StoredBand(b, output, band);
}

void SendCrossoverSide(CommandSteps& steps, const model::Profile& p, int scene, int output,
                       CrossoverSide side) {
    const model::Crossover& x = p.channels[output].crossover;
    // The side chosen here also goes out, cast to a byte, as the filter's index.
    const model::FilterSection& section = side == CrossoverSide::kLowPass ? x.lp : x.hp;
    steps.Send([&](DeviceLink& l) {
        return l.Filter_Ctrl(Byte(scene), 0, Byte(output), static_cast<uint8_t>(side),
                             device::ByteField(section.type), section.fs,
                             device::ByteField(section.slope), kAtOnce);
    });
}

// A band switched off plays flat, so it goes out with gain 0; the gain is
// held within a band's -18..12 dB, and the link holds frequency and Q
// within the model's ranges.
void SendBand(CommandSteps& steps, const model::Profile& p, int scene, int output, int band) {
    const model::EqBand& b = p.eqArray(output)[band];
    steps.Send([&](DeviceLink& l) {
        return l.EQ_Ctrl(Byte(scene), 0, Byte(output), Byte(band), b.freq, b.eqFactor, SentGain(b),
                         device::ByteField(b.type), kAtOnce);
    });
}

void SendCrossoverAndBands(CommandSteps& steps, const model::Profile& p, int scene, int output) {
    // Low-pass first, then high-pass, then the bands.
    SendCrossoverSide(steps, p, scene, output, CrossoverSide::kLowPass);
    SendCrossoverSide(steps, p, scene, output, CrossoverSide::kHighPass);
    // An output with no band array sends no bands; the check runs before every band.
    for (int b = 0; p.eqArray(output) != nullptr && b < p.bandCount(output); ++b) {
        SendBand(steps, p, scene, output, b);
    }
}

// Trim and delay have no code here and fall through to 0; SwitchValue supplies their floats.
int SwitchCode(const model::Profile& p, OutputSwitch which, int c) {
    const model::Channel& ch = p.channels[c];
    switch (which) {
        case OutputSwitch::kType:
            return p.outputs[c];
        case OutputSwitch::kMute:
            return ch.mute;
        case OutputSwitch::kPhase:
            return ch.phase;
        case OutputSwitch::kSolo:
            return ch.solo;
        case OutputSwitch::kEqBypass:
            return ch.bypass ? 1 : 0;
        case OutputSwitch::kTrim:
        case OutputSwitch::kDelay:
            break;
    }
    return 0;
}

// Every switch except trim and delay goes out as its code converted to a float.
float SwitchValue(const model::Profile& p, OutputSwitch which, int c) {
    switch (which) {
        case OutputSwitch::kTrim:
            return p.channels[c].gain;
        case OutputSwitch::kDelay:
            return p.channels[c].delay;
        default:
            return static_cast<float>(SwitchCode(p, which, c));
    }
}

bool SwitchDiffers(const model::Profile& a, const model::Profile& b, OutputSwitch which, int c) {
    switch (which) {
        // Trim and delay compare by their encoded bytes, so 0.3 dB and 0.29999924 dB count as one
        // trim. Every other switch compares raw codes.
        case OutputSwitch::kTrim:
            return StoredTrim(a, c) != StoredTrim(b, c);
        case OutputSwitch::kDelay:
            return StoredDelay(a, c) != StoredDelay(b, c);
        default:
            return SwitchCode(a, which, c) != SwitchCode(b, which, c);
    }
}

void SendOutputSwitch(CommandSteps& steps, const model::Profile& p, int scene, OutputSwitch which,
                      OutputSpan outputs) {
    // Output switches always name source 0 in their range.
    const ChannelRange range = RangeOf(scene, 0, outputs);
    switch (which) {
        case OutputSwitch::kType:
            return SendPerOutput<uint8_t>(steps, p, range, which, &DeviceLink::CH_Type_Ctrl);
        case OutputSwitch::kTrim:
            return SendPerOutput<float>(steps, p, range, which, &DeviceLink::Trim_Ctrl);
        case OutputSwitch::kMute:
            return SendPerOutput<uint8_t>(steps, p, range, which, &DeviceLink::Mute_Ch_Ctrl);
        case OutputSwitch::kPhase:
            return SendPerOutput<uint8_t>(steps, p, range, which, &DeviceLink::Phase_Ctrl);
        case OutputSwitch::kSolo:
            return SendPerOutput<uint8_t>(steps, p, range, which, &DeviceLink::Solo_Ctrl);
        case OutputSwitch::kDelay:
            return SendPerOutput<float>(steps, p, range, which, &DeviceLink::Delay_Ctrl);
        case OutputSwitch::kEqBypass:
            return SendPerOutput<uint8_t>(steps, p, range, which, &DeviceLink::PEQ_Bypass_Ctrl);
    }
}

bool CompressorDiffers(const model::Profile& a, const model::Profile& b, int c) {
    // All six compressor fields count, so a change in any of them makes the output differ.
    const auto at = [c](const model::Profile& p) {
        return std::tuple(p.compressorBypass[c], p.compressorNoise[c], p.compressorRatio[c],
                          p.compressorAttack[c], p.compressorRelease[c], p.compressorSoftKnee[c]);
    };
    return at(a) != at(b);
}

bool Compressor2Differs(const model::Profile& a, const model::Profile& b, int c) {
    const auto at = [c](const model::Profile& p) {
        // Release is clamped at 0, as SendCompressor2 sends it, so -5 and 0 compare equal.
        return std::tuple(p.compressorNoise[c], p.compressorAttack[c],
                          std::max(0, p.compressorRelease[c]));
    };
    return at(a) != at(b);
}

void SendCompressor(CommandSteps& steps, const model::Profile& p, int scene, int c) {
    steps.Send([&, c](DeviceLink& l) {
        return l.Compressor_Ctrl(Byte(scene), 0, Byte(c), device::SwitchByte(p.compressorBypass[c]),
                                 p.compressorNoise[c], p.compressorRatio[c], p.compressorAttack[c],
                                 p.compressorRelease[c], p.compressorSoftKnee[c], kAtOnce);
    });
}

// One command carries the on flag of every output in the span.
void SendCompressorOns(CommandSteps& steps, const model::Profile& p, int scene,
                       OutputSpan outputs) {
    std::vector<uint8_t> ons;
    for (int c = outputs.first; c <= outputs.last; ++c) {
        // Any true flag goes out as 1.
        ons.push_back(p.channels[c].compressorOn ? 1 : 0);
    }
    const ChannelRange range = RangeOf(scene, 0, outputs);
    steps.Send([&](DeviceLink& l) { return l.Compressor_Ch_Ctrl(range, ons, kAtOnce); });
}

void SendCompressor2(CommandSteps& steps, const model::Profile& p, int scene, int c) {
    steps.Send([&, c](DeviceLink& l) {
        // A single entry, for a range whose first and last output are both c.
        const device::Compressor2Entry entry{
            p.compressorNoise[c], p.compressorAttack[c],
            static_cast<uint32_t>(std::max(0, p.compressorRelease[c]))};
        return l.Compressor_Ctrl2({Byte(scene), 0, Byte(c), Byte(c)}, std::span(&entry, 1),
                                  kAtOnce);
    });
}

// Type, trim, mute, phase, solo, delay and EQ bypass of every output, then
// the compressors where the model has them.
void SendOutputSwitches(CommandSteps& steps, const model::Profile& p, int scene) {
    // Walks the OutputSwitch values in enum order, from 0 to kOutputSwitchCount - 1, each over
    // every output.
    for (int w = 0; w < kOutputSwitchCount; ++w) {
        SendOutputSwitch(steps, p, scene, static_cast<OutputSwitch>(w), EveryOutput());
    }
    // The three compressor flags are checked independently, so a model may get all three kinds of
    // command.
    if (Cfg().mENABLE_COMPRESSOR) {
        for (int c = 0; c < ModelOutputs(); ++c) {
            SendCompressor(steps, p, scene, c);
        }
    }
    if (Cfg().mENABLE_COMPRESSOR_ON) {
        SendCompressorOns(steps, p, scene, EveryOutput());
    }
    if (Cfg().mENABLE_COMPRESSOR2) {
        for (int c = 0; c < ModelOutputs(); ++c) {
            SendCompressor2(steps, p, scene, c);
        }
    }
}

std::vector<OutputSpan> RoutingBlocks() {
    // Below 17 inputs, one block holds every output.
    if (Cfg().mMAX_INPUT_CHANNEL_NUMBER < kWideInputs) {
        return {EveryOutput()};
    }
    std::vector<OutputSpan> blocks;
    for (int first = 0; first < ModelOutputs(); first += kMixBlock) {
        // Blocks of eight, the last one cut at the output count. Example: 20 outputs give 0 to 7,
        // 8 to 15 and 16 to 19.
        blocks.push_back({first, std::min(first + kMixBlock, ModelOutputs()) - 1});
    }
    return blocks;
}

void SendRoutingSpan(CommandSteps& steps, const model::Profile& p, int scene, int source,
                     OutputSpan outputs) {
    std::vector<uint32_t> masks;
    for (int c = outputs.first; c <= outputs.last; ++c) {
        // Each output's routing value from the profile goes out unchanged as a 32-bit mask.
        masks.push_back(static_cast<uint32_t>(p.inputs[source][c]));
    }
    const ChannelRange range = RangeOf(scene, source, outputs);
    steps.Send([&](DeviceLink& l) { return l.Mix_Ch_Ctrl(range, masks, kAtOnce); });
}

void SendRouting(CommandSteps& steps, const model::Profile& p, int scene, int source) {
    for (const OutputSpan& block : RoutingBlocks()) {
        SendRoutingSpan(steps, p, scene, source, block);
    }
}

int MixerRows(int inputs) {
    // The source's own inputs plus the model's split cross-source rows.
    return inputs + Cfg().mSPLIT_CROSS_SOURCE_MIX_CH;
}

void SendInputPhases(CommandSteps& steps, const model::Profile& p, int source, OutputSpan inputs) {
    std::vector<uint8_t> phases;
    for (int i = inputs.first; i <= inputs.last; ++i) {
        // Any nonzero phase goes out as 1.
        phases.push_back(static_cast<uint8_t>(p.inMixPhase[source][i] != 0));
    }
    // Input phases name scene 0 and put the input span where the other ranges put outputs.
    const device::ChannelRange range{0, Byte(source), Byte(inputs.first), Byte(inputs.last)};
    steps.Send([&, range](DeviceLink& l) { return l.Input_Phase_Ctrl(range, phases, kAtOnce); });
}

void SendInputVolumes(CommandSteps& steps, const model::Profile& p, int scene, int source,
                      int input, OutputSpan outputs) {
    std::vector<uint8_t> volumes;
    for (int c = outputs.first; c <= outputs.last; ++c) {
        // One volume byte per output, taken from one input row of one source.
        volumes.push_back(device::ByteField(p.inputMixVolume[source][input][c]));
    }
    steps.Send([&](DeviceLink& l) {
        return l.Input_Mix_Trim_Ctrl(Byte(scene), Byte(source), Byte(input), Byte(outputs.first),
                                     Byte(outputs.last), volumes, kAtOnce);
    });
}

// The split cross-source channels are rows n and n + 1, after the source's
// own inputs, on the wire and in the profile alike.
int CrossSourceRow(int inputs, int j) {
    // Example: with 8 own inputs, j = 0 and 1 give rows 8 and 9.
    return inputs + j;
}

bool CrossSourceRowDiffers(const model::Profile& a, const model::Profile& b, int source, int row) {
    // The CS47048 format sends no gain, so gains are compared only for the other format.
    const bool gainSent = !Cfg().mMXIER_CMD_FORMAT_CS47048;
    return a.csmViceSource[source][row] != b.csmViceSource[source][row] ||
           a.csmViceCh[source][row] != b.csmViceCh[source][row] ||
           (gainSent && a.csmViceGain[source][row] != b.csmViceGain[source][row]);
}

void QueueCrossSourceRow(CommandSteps& steps, const model::Profile& p, int source, int r) {
    const uint8_t viceSource = Byte(p.csmViceSource[source][r]);
    const uint8_t viceChannel = Byte(p.csmViceCh[source][r]);
    // Both formats name scene 0. The CS47048 command puts the row last and carries no gain byte.
    if (Cfg().mMXIER_CMD_FORMAT_CS47048) {
        steps.Queue([=](DeviceLink& l) {
            return l.Cross_Source_Mix_Ctrl_CS47048(0, Byte(source), viceSource, viceChannel,
                                                   Byte(r), kQueued);
        });
        return;
    }
    // Only the low byte of the gain is kept, then the offset is added. Example: 5 goes out as 37.
    int gain = p.csmViceGain[source][r] & 0xFF;
    if (Cfg().mENABLE_CROSS_SOURCE_MIX) {
        gain += kGainCodeOffset;
    }
    steps.Queue([=](DeviceLink& l) {
        return l.Cross_Source_Mix_Ctrl(0, Byte(source), Byte(r), viceSource, viceChannel,
                                       Byte(gain), kQueued);
    });
}

bool HasMixer(int source) {
    // Every source except the coaxial one has a mixer.
    return source != kCoaxialSource;
}

}  // namespace jobs
