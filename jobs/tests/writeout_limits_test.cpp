// A profile holding values no setter would keep (a damaged file read by an
// older build, an edit gone wrong) is written out: the amplifier holds the
// nearest value its setters allow, never the value cut to its field's bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "job_fixture.h"
#include "jobs/profile_writeout.h"

namespace test_support {
namespace {

using virtual_device::AmplifierState;

// Every case changes only output 2, so one channel's state holds each result.
constexpr int kOutput = 2;

// One out-of-range value: `member` labels the failure, `held` reads the amplifier's value back,
// and `mainVolume` is the attenuation passed to WriteCurrentProfile, 0 unless the case sets it.
struct OutOfRange {
    std::string member;
    std::function<void(model::Profile&)> set;  // the value that wrapped
    std::function<int(const AmplifierState&)> held;
    int expected;
    float mainVolume = 0.0f;
};

// The amplifier and profile overloads share one name, so each case's `auto&` lambda picks the
// right one from its argument.
const virtual_device::ChannelState& Output(const AmplifierState& amp) {
    return amp.channels[kOutput];
}

model::Channel& Output(model::Profile& p) {
    return p.channels[kOutput];
}

TEST_F(JobTest, EveryMemberOutOfRangeReachesTheAmplifierLimitedNeverWrapped) {
    const OutOfRange cases[] = {
        {"trim -256 dB, not 0 dB", [](auto& p) { Output(p).gain = -256.0f; },
         [](auto& a) { return Output(a).trimAttenuation; }, 60},
        {"delay 256.5 ms, not 0.5 ms", [](auto& p) { Output(p).delay = 256.5f; },
         [](auto& a) { return Output(a).delayMs * 1000 + Output(a).delayThousandths; }, 15000},
        {"negative delay", [](auto& p) { Output(p).delay = -1.0f; },
         [](auto& a) { return Output(a).delayMs * 1000 + Output(a).delayThousandths; }, 0},
        {"high-pass 65556 Hz, not 20 Hz", [](auto& p) { Output(p).crossover.hp.fs = 65556; },
         [](auto& a) { return Output(a).highPass.frequency; }, 20000},
        {"low-pass -1 Hz", [](auto& p) { Output(p).crossover.lp.fs = -1; },
         [](auto& a) { return Output(a).lowPass.frequency; }, 20},
        {"slope 260, not 4", [](auto& p) { Output(p).crossover.hp.slope = 260; },
         [](auto& a) { return Output(a).highPass.slope; }, 8},
        {"crossover type 258 refused, not sent as 2",
         [](auto& p) { Output(p).crossover.lp.type = 258; },
         [](auto& a) { return Output(a).lowPass.type; }, 1},
        {"mute 256, not unmuted", [](auto& p) { Output(p).mute = 256; },
         [](auto& a) { return Output(a).mute; }, 1},
        {"phase 256", [](auto& p) { Output(p).phase = 256; },
         [](auto& a) { return Output(a).phase; }, 1},
        {"solo 512", [](auto& p) { Output(p).solo = 512; }, [](auto& a) { return Output(a).solo; },
         1},
        {"main mute 256", [](auto& p) { p.mainVolumeMute = 256; }, [](auto& a) { return a.mute; },
         1},
        {"main volume 300 dB down, not 44 dB", [](auto&) {},
         [](auto& a) { return a.volumeAttenuation; }, 66, 300.0f},
        {"band 70000 Hz, not 4464 Hz", [](auto& p) { p.eqArray(kOutput)[0].freq = 70000; },
         [](auto& a) { return Output(a).eq[0].frequency; }, 20000},
        {"band Q 30, not 0.6", [](auto& p) { p.eqArray(kOutput)[0].eqFactor = 30.0f; },
         [](auto& a) { return Output(a).eq[0].qInteger * 10 + Output(a).eq[0].qFraction; }, 90},
        {"mixer volume 356, not 100", [](auto& p) { p.inputMixVolume[p.source][0][kOutput] = 356; },
         [](auto& a) { return a.sources[4].mixTrim[0][kOutput]; }, 255},
    };
    for (const OutOfRange& c : cases) {
        // A fresh profile for every case, so no out-of-range value carries over into the next.
        model::Profile p = DistinctProfile(1);
        // Source 4 matches the mixer case, which edits inputMixVolume[4] and reads sources[4].
        p.source = 4;
        c.set(p);
        EXPECT_EQ(jobs::WriteCurrentProfile(mLink, {&p, c.mainVolume}, mReport),
                  jobs::JobOutcome::kDone)
            << c.member;
        // Waits for the link's queue to drain so every write has reached the amplifier before its
        // state is read.
        ASSERT_TRUE(WaitQueueIdle());
        EXPECT_EQ(c.held(mProtocol->State(0)), c.expected) << c.member;
    }
}

}  // namespace
}  // namespace test_support
