// A calibration run that cannot finish: each fault ends it at its own step
// with its own reason, a chosen output without a speaker ends it as a real
// missing speaker does, an amplifier that lost its power forgets the run,
// and firmware that ends its runs with an exit says so.
#include <gtest/gtest.h>

#include <vector>

#include "calibration_link_fixture.h"

namespace {

using calibration_test::CalibrationLinkTest;
using calibration_test::kPhaseMs;
using calibration_test::Posted;
using virtual_device::CalibrationFault;

constexpr uint8_t kAllModules = 7;

// One fault to inject. channel is passed to SetCalibrationFault along with the fault, and reason
// is the failure reason posted with status 11.
struct FaultCase {
    CalibrationFault fault;
    int channel;
    int lastStatus;  // the step the run fails at
    int reason;
};

TEST_F(CalibrationLinkTest, EachFaultEndsTheRunAtItsStepWithItsReason) {
    const std::vector<FaultCase> cases = {
        {CalibrationFault::kNoMicrophone, -1, 0, 1},  {CalibrationFault::kMissingSpeaker, -1, 1, 2},
        {CalibrationFault::kMissingSpeaker, 1, 1, 2}, {CalibrationFault::kLevelTooLow, -1, 2, 0},
        {CalibrationFault::kUnknownReason, -1, 4, 7},
    };
    // The cases run one after another on the same amplifier, each starting a new run over the
    // failed one with no reset between them.
    for (const FaultCase& fault : cases) {
        SCOPED_TRACE(static_cast<int>(fault.fault));
        mProtocol->SetCalibrationFault(fault.fault, fault.channel);
        Start(kAllModules, 0x0003);
        const auto seen = RunToTheEnd();
        const auto now = mProtocol->CalibrationStatusNow();
        EXPECT_EQ(now.status, 11);
        EXPECT_EQ(now.reason, fault.reason);
        // At least two entries are needed: the failure and the step it came from.
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen[seen.size() - 2].status, fault.lastStatus);
        // A reason the program has no name for still reaches the window.
        EXPECT_EQ(seen.back(), (Posted{11, fault.reason}));
        // Ten seconds later the failed run has neither resumed nor reset, and it leaves no result.
        mNow += 100 * kPhaseMs;
        EXPECT_EQ(mProtocol->CalibrationStatusNow().status, 11) << "a failed run stays failed";
        EXPECT_TRUE(mProtocol->CalibrationResult(0).empty());
    }
    // With the fault cleared, the next run ends with 10, so the fault was the only cause of the
    // failures.
    mProtocol->SetCalibrationFault(CalibrationFault::kNone);
    Start(kAllModules, 0x0003);
    RunToTheEnd();
    EXPECT_EQ(mProtocol->CalibrationStatusNow().status, 10) << "the fault cleared";
}

TEST_F(CalibrationLinkTest, AMissingSpeakerOnAChannelNotChosenDoesNotMatter) {
    // Channel 5 lies outside mask 0x0003, which chooses channels 0 and 1, so its missing speaker
    // does not stop the run.
    mProtocol->SetCalibrationFault(CalibrationFault::kMissingSpeaker, 5);
    Start(kAllModules, 0x0003);
    RunToTheEnd();
    EXPECT_EQ(mProtocol->CalibrationStatusNow().status, 10);
    EXPECT_FALSE(mProtocol->CalibrationResult(1).empty());
}

TEST_F(CalibrationLinkTest, AChosenOutputWithoutASpeakerEndsTheRun) {
    virtual_device::AmplifierState state = mProtocol->State(0);
    // Speaker type 0 leaves output 2 without a speaker, and mask 0x0005 chooses channels 0 and 2.
    state.channels[2].type = 0;
    mProtocol->SetState(0, state);
    Start(kAllModules, 0x0005);
    const auto seen = RunToTheEnd();
    // Reason 2 is the same one the injected kMissingSpeaker fault gives.
    EXPECT_EQ(seen.back(), (Posted{11, 2}));
    EXPECT_EQ(seen[seen.size() - 2].status, 1) << "found while detecting the speakers";

    // An empty mask, and a mask naming only channel 10, also end the run with reason 2.
    Start(kAllModules, 0x0000);
    EXPECT_EQ(RunToTheEnd().back(), (Posted{11, 2})) << "no channel chosen";
    Start(kAllModules, 0x0400);
    EXPECT_EQ(RunToTheEnd().back(), (Posted{11, 2})) << "an output this model lacks";
}

TEST_F(CalibrationLinkTest, ARunLostToAPowerCycleIsGone) {
    Start(kAllModules, 0x0003);
    mNow += 4 * kPhaseMs;
    EXPECT_EQ(Poll().status, 4);
    mAmplifier->Unplug();
    // Unplugging alone ends the run: the status is 12 at once, before any reconnect.
    EXPECT_EQ(mProtocol->CalibrationStatusNow().status, 12);
    mAmplifier->Plug();
    mLink.CloseHIDDevice(false);
    mLink.OpenHIDDevice("");
    ASSERT_TRUE(mLink.IsConnected());
    // After the power cycle the status is 12 with progress 0, and it stays so ten seconds later.
    EXPECT_EQ(Poll(), (Posted{12, 0})) << "the run did not survive";
    mNow += 100 * kPhaseMs;
    EXPECT_EQ(Poll(), (Posted{12, 0}));
    EXPECT_TRUE(mProtocol->CalibrationResult(0).empty());

    // A finished run's result is lost the same way.
    Start(kAllModules, 0x0003);
    RunToTheEnd();
    ASSERT_FALSE(mProtocol->CalibrationResult(1).empty());
    const virtual_device::AmplifierState before = mProtocol->State(0);
    mAmplifier->Unplug();
    mAmplifier->Plug();
    mLink.CloseHIDDevice(false);
    mLink.OpenHIDDevice("");
    EXPECT_EQ(Poll(), (Posted{12, 0}));
    // Applying after the power cycle leaves channel 1's first band as it was, because the result
    // is gone.
    ASSERT_TRUE(mLink.IRC_Ctrl(2, 0, 0, true));
    EXPECT_EQ(mProtocol->State(0).channels[1].eq[0].gainByte, before.channels[1].eq[0].gainByte);
    EXPECT_TRUE(mProtocol->CalibrationResult(1).empty());
}

class ExitingCalibrationTest : public CalibrationLinkTest {
protected:
    // QuickRun(true) makes a completed run end with status 12 and progress 100 instead of 10.
    ExitingCalibrationTest() : CalibrationLinkTest(calibration_test::QuickRun(true)) {}
};

TEST_F(ExitingCalibrationTest, ACompletedRunEndsWithAnExitAndKeepsItsResult) {
    Start(kAllModules, 0x0003);
    const auto seen = RunToTheEnd();
    EXPECT_EQ(seen.back(), (Posted{12, 100}));
    EXPECT_EQ(seen[seen.size() - 2].status, 8) << "the last channel's correction just before";
    ASSERT_EQ(mProtocol->CalibrationResult(0).size(), 11u);
    const virtual_device::AmplifierState before = mProtocol->State(0);
    // The result survives the exit, and applying it changes channel 0's first band.
    ASSERT_TRUE(mLink.IRC_Ctrl(2, 0, 0, true));
    EXPECT_NE(mProtocol->State(0).channels[0].eq[0].frequency, before.channels[0].eq[0].frequency)
        << "the result was applied";
}

}  // namespace
