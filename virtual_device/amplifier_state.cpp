/*
 * Builds the amplifier's factory state. Each channel gets EQ band frequencies from one of three
 * fixed tables, an output type, the crossover the model gives that type, and bypassed EQ. Each
 * source gets a routing mask and trims for every output. DefaultBandCount picks the table a
 * channel uses and DefaultBandFrequency reads from it, so the two must agree on the 11, 21 and 31
 * band sizes.
 */
#include "virtual_device/amplifier_state.h"

#include <vector>

#include "model/profile_defaults.h"

namespace virtual_device {
namespace {

constexpr int kEleven[] = {20, 40, 80, 160, 315, 630, 1250, 2500, 5000, 10000, 20000};
constexpr int kTwentyOne[] = {20,  28,   40,   56,   80,   112,  160,  220,   315,   450,  630,
                              890, 1250, 1800, 2500, 3600, 5000, 7100, 10000, 14000, 20000};
constexpr int kThirtyOne[] = {20,   25,   31,   40,   50,   63,    80,    100,   125,  160,  200,
                              250,  315,  400,  500,  630,  800,   1000,  1250,  1600, 2000, 2500,
                              3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

// Default output types of a ten-output model: front, rear, centre, subwoofers.
constexpr uint8_t kTenOutputTypes[] = {6, 12, 15, 18, 19, 20, 14, 17, 22, 23};

// A crossover section as the device keeps it: family, frequency, slope.
FilterSectionState SectionOf(const model::FilterSection& section) {
    return {static_cast<uint8_t>(section.type), static_cast<uint16_t>(section.fs),
            static_cast<uint8_t>(section.slope)};
}

// Default routing: output 0 the left input, output 1 the right, 4 and 5 both.
uint32_t DefaultMask(int source, int output) {
    // Sources 4 and 5 give outputs 2 and 3 their own bits (mask values 4 and 8); every other
    // source repeats the left and right pattern there.
    static const std::vector<uint32_t> lowLevel = {1, 2, 4, 8, 3, 3};
    static const std::vector<uint32_t> other = {1, 2, 1, 2, 3, 3};
    if (source == 9) {
        // For source 9 the mask is the output number plus one below output 32, and minus 31 from
        // there on: output 0 gives 1, output 33 gives 2.
        return output < 32 ? static_cast<uint32_t>(output + 1) : static_cast<uint32_t>(output - 31);
    }
    const auto& head = (source == 4 || source == 5) ? lowLevel : other;
    if (output < static_cast<int>(head.size())) {
        return head[output];
    }
    // Outputs past the list alternate, so even outputs take the left input (1) and odd ones the
    // right (2).
    return output % 2 == 0 ? 1u : 2u;
}

}  // namespace

int DefaultBandCount(int channel) {
    if (channel < 4) {
        return 21;
    }
    // Channels 0 to 3 get 21 bands, 4 to 15 get 11, and 16 upward get 31.
    return channel < 16 ? 11 : 31;
}

int DefaultBandFrequency(int bandCount, int band) {
    if (band < 0) {
        // A negative band reads 1000 Hz. A band past its table reads 20000 Hz.
        return 1000;
    }
    if (bandCount <= 11) {
        return band < 11 ? kEleven[band] : 20000;
    }
    if (bandCount <= 21) {
        return band < 21 ? kTwentyOne[band] : 20000;
    }
    return band < 31 ? kThirtyOne[band] : 20000;
}

AmplifierState MakeDefaultAmplifierState(int outputChannels) {
    AmplifierState state;
    for (int c = 0; c < kAmpChannels; ++c) {
        ChannelState& channel = state.channels[c];
        const int bands = DefaultBandCount(c);
        for (int b = 0; b < kAmpBands; ++b) {
            channel.eq[b] = EqBandState{};
            // Every kAmpBands slot gets a frequency, so slots past the channel's table all sit at
            // 20000 Hz.
            channel.eq[b].frequency = static_cast<uint16_t>(DefaultBandFrequency(bands, b));
        }
        channel.type = (outputChannels == 10 && c < 10) ? kTenOutputTypes[c] : 0;
        // The amplifier starts each output at the crossover the program gives
        // a fresh channel of its type.
        const model::Crossover crossover = model::defaultCrossover(channel.type);
        channel.highPass = SectionOf(crossover.hp);
        channel.lowPass = SectionOf(crossover.lp);
        channel.eqBypass = 1;
    }
    for (int s = 0; s < kAmpSources; ++s) {
        SourceState& source = state.sources[s];
        for (int o = 0; o < kAmpChannels; ++o) {
            // Outputs at or above outputChannels stay unrouted, with mask 0.
            source.mixMask[o] = o < outputChannels ? DefaultMask(s, o) : 0;
            for (int r = 0; r < kAmpInputs; ++r) {
                // Each of the first ten inputs whose bit is set in the output's mask gets trim
                // 100, and the others get 0: mask 3 gives inputs 0 and 1 trim 100.
                source.mixTrim[r][o] = (r < 10 && (source.mixMask[o] >> r & 1) != 0) ? 100 : 0;
            }
        }
    }
    return state;
}

}  // namespace virtual_device
