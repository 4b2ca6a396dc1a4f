// The program and the command-line tool read the same replies into the same
// values: every reply of a connection's read goes to both, and what each
// keeps is compared.
#include <gtest/gtest.h>

#include <algorithm>

#include "controller/posted_messages.h"
#include "controller_fixture.h"
#include "jobs/reply_applier.h"

namespace {

using virtual_device::AmplifierState;

// Each reply the connection posts is handed to two readers: the command-line tool's reader fills
// `mTool`, and the controller fills its own profiles. The test then compares what each kept.
class ReplyPathsTest : public test_support::ControllerTest {
protected:
    // Connects and reads the amplifier, handing every reply to the tool's
    // reader before the controller handles it.
    bool ConnectAndSyncBoth() {
        mManager->Device().UpdateDeviceList();
        mManager->Device().SelectFirstDevice();
        const int hiddenBefore = mUi.mLoadingHidden;
        mManager->Device().ConnectDevice(false);
        // Messages are taken one at a time. The read counts as finished only when the sink is
        // empty, the context is synchronised, and the loading window has closed again since the
        // connect began.
        for (;;) {
            platform::PostedMessage message;
            if (!mSink->Take(&message)) {
                if (mManager->Context().IsSynchronised() && mUi.mLoadingHidden > hiddenBefore) {
                    return true;
                }
                // If no further message arrives within the wait, the read has stalled and the
                // method reports failure instead of looping forever.
                if (!testkit::WaitUntil([&] { return !mSink->Empty(); })) {
                    return false;
                }
                continue;
            }
            // The tool's reader sees each message before the controller handles that same message,
            // so both work from identical replies in the same order.
            jobs::ApplyPostedReply(mTool, message.message, message.wParam, message.lParam,
                                   message.record);
            controller::HandlePostedMessage(*mManager, mUi, message);
        }
    }

    // Holds the tool's working profile and its stored scenes, with `scenes[0]` for scene 1.
    jobs::DeviceProfiles mTool;
};

TEST_F(ReplyPathsTest, TheProgramAndTheToolKeepWhatTheAmplifierReports) {
    // The slot the amplifier plays is changed in fields whose reply values need converting. Source
    // code 87 should read as source 6, `ampMute` 1 as `ampOn` 0, and channel 2's trim attenuation
    // 7 as a gain of -7 dB.
    AmplifierState state = Amp();
    state.sourceCode = 87;
    state.mute = 1;
    state.ampMute = 1;
    state.remOut1 = 0;
    state.spkOhm = 0;
    state.spkOhm21 = 0;
    state.noiseGate = 1;
    state.noiseGateGainIndex = 29;
    state.noiseGateThresholdIndex = 20;
    state.inputThreshold = -48;
    state.link = 1;
    state.linkPairs[0] = 0x32;
    state.bridgeCount = 5;
    state.bridges[2] = 1;
    state.channels[1].trimAttenuation = 7;
    state.channels[4].delayMs = 2;
    // Slot 0 is set before connecting, so the first read reports these values.
    mDemo.protocol->SetState(0, state);
    ASSERT_TRUE(ConnectAndSyncBoth());

    const model::Profile& shown = mManager->WorkingProfile();
    const model::Profile& kept = mTool.working;
    // Besides comparing the two readers, some fields are pinned to a number. This way a value both
    // readers get wrong in the same way still fails.
    EXPECT_EQ(shown.source, kept.source);
    EXPECT_EQ(kept.source, 6) << "source code 87";
    EXPECT_EQ(shown.mainVolumeMute, kept.mainVolumeMute);
    EXPECT_EQ(shown.ampOn, kept.ampOn);
    EXPECT_EQ(kept.ampOn, 0) << "the amplifier reports its mute";
    EXPECT_EQ(shown.remOut1On, kept.remOut1On);
    EXPECT_EQ(shown.remOut2On, kept.remOut2On);
    EXPECT_EQ(shown.spkOhm, kept.spkOhm);
    EXPECT_EQ(shown.spkOhm13, kept.spkOhm13);
    EXPECT_EQ(shown.spkOhm21, kept.spkOhm21);
    EXPECT_EQ(shown.noiseGate, kept.noiseGate);
    EXPECT_EQ(shown.noiseGateDrcGain, kept.noiseGateDrcGain);
    // Gain index 29 is expected to read as -3 dB, and threshold index 20 as -60 dB.
    EXPECT_EQ(kept.noiseGateDrcGain, -3.0f);
    EXPECT_EQ(shown.noiseGateThreshold, kept.noiseGateThreshold);
    EXPECT_EQ(kept.noiseGateThreshold, -60.0f);
    EXPECT_EQ(shown.inputThreshold, kept.inputThreshold);
    EXPECT_EQ(shown.acc, kept.acc);
    EXPECT_EQ(shown.powerOffDelay, kept.powerOffDelay);
    EXPECT_EQ(shown.linkMode, kept.linkMode);
    EXPECT_EQ(shown.lockMode, kept.lockMode);
    EXPECT_EQ(shown.linkOutputs, kept.linkOutputs);
    // Link pair byte 0x32 is expected to link output 3 to output 2 (index 2 holds 3).
    EXPECT_EQ(kept.linkOutputs[2], 3);
    EXPECT_EQ(shown.bridgeOutputs, kept.bridgeOutputs);
    EXPECT_EQ(shown.inputs, kept.inputs);
    EXPECT_EQ(shown.inputMixVolume, kept.inputMixVolume);
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(shown.channels[c], kept.channels[c]) << "CH" << c + 1;
        EXPECT_EQ(shown.outputs[c], kept.outputs[c]) << "CH" << c + 1;
        // Only the shown profile's `bandCount(c)` bands are compared, so the tool's profile must
        // hold at least that many.
        EXPECT_TRUE(
            std::equal(shown.eqArray(c), shown.eqArray(c) + shown.bandCount(c), kept.eqArray(c)))
            << "CH" << c + 1;
    }
    EXPECT_EQ(kept.channels[1].gain, -7.0f);
    // The controller numbers scenes from 1, the tool's array from 0.
    for (int k = 1; k <= model::kStoredScenes; ++k) {
        EXPECT_EQ(mManager->SceneProfile(k).channels, mTool.scenes[k - 1].channels)
            << "scene " << k;
    }
}

}  // namespace
