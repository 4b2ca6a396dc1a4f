// What the features this model switches off add to the conversations with
// the amplifier: nothing under this model's record, where the first
// synchronisation's frames are the recorded ones; under a record that
// switches them on, their requests, their reports reaching the working
// profile, and a scene saved and loaded keeping them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/model_cfg.h"
#include "app/tests/features_on_record.h"
#include "controller_fixture.h"
#include "device/dsp_subcommands.h"
#include "device/mcu_subcommands.h"
#include "device/packet.h"
#include "device/request_catalogue.h"
#include "recorded_frames.h"
#include "testkit/build_paths.h"

namespace {

using test_support::ControllerTest;

const std::string kRecordedFirstSync = testkit::BuildPath("DATA_DIR") + "/first_sync_frames.txt";

// The amplifier's received frames are cleared before connecting, so only the frames of this
// connection and its synchronisation are compared with the file.
TEST_F(ControllerTest, ThisModelsFirstSynchronisationSendsTheRecordedFrames) {
    mDemo.amplifier->ClearReceived();
    ASSERT_TRUE(ConnectAndSync());
    Settle();
    test_support::ExpectRecordedFrames(mDemo.amplifier->ReceivedReports(), kRecordedFirstSync,
                                       "TQ_RECORD_FIRST_SYNC");
}

// After taking control and the handshake, the recorded synchronisation asks
// only what the amplifier's request catalogue lists: a request outside it
// may go unanswered and cost its whole reply time-out.
TEST(FirstSynchronisation, AsksOnlyWhatTheCatalogueLists) {
    // Each line is one frame as hex byte pairs separated by spaces, so the second, third and
    // fourth bytes start at text offsets 3, 6 and 9. The first line "04 03 1f bb 01" would read
    // type 0x03 and sub-command 0x1f, with "bb" as its fourth byte. That is why the two connection
    // lines are checked whole and the loop starts at 2.
    const std::vector<std::string> lines = test_support::ReadLines(kRecordedFirstSync);
    // The file needs at least the two connection frames and one request.
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[0], "04 03 1f bb 01") << "PC_Connect 1";
    EXPECT_EQ(lines[1], "03 03 08 bb") << "Hand_Connect";
    for (size_t i = 2; i < lines.size(); ++i) {
        const unsigned type = std::stoul(lines[i].substr(3, 2), nullptr, 16);
        const unsigned sub = std::stoul(lines[i].substr(6, 2), nullptr, 16);
        EXPECT_EQ(lines[i].substr(9, 2), "66") << "frame " << i << " is a request";
        EXPECT_TRUE(
            device::IsCatalogueRequest(static_cast<uint8_t>(type), static_cast<uint8_t>(sub)))
            << "frame " << i << ": " << lines[i];
    }
}

// A real amplifier may leave a request its firmware does not know
// unanswered, each costing the read its ten-second time-out. This one does:
// the read asks nothing it ignores and ends as quickly as with ours.
TEST_F(ControllerTest, AnAmplifierThatIgnoresUnlistedRequestsIsReadWithoutWaiting) {
    // The demo protocol drops requests outside the catalogue and counts them. A count of zero,
    // with the context synchronised, shows that none was sent.
    mDemo.protocol->IgnoreUnlistedRequests(true);
    ASSERT_TRUE(ConnectAndSync());
    Settle();
    EXPECT_EQ(mDemo.protocol->UnlistedRequestsIgnored(), 0);
    EXPECT_TRUE(mManager->Context().IsSynchronised());
}

}  // namespace

namespace {

// The record is in place before the fixture builds the program and goes
// only after the program is gone.
struct UnderFeaturesOnRecord {
    // mRecord is built from a copy of the record and holds it as the current model record for as
    // long as the test object lives.
    explicit UnderFeaturesOnRecord(const app::ModelCfg& record) : mRecord(record) {}
    app::ScopedModelCfg mRecord;
};

// The features switched on, but with the second compressor type off, so only the first compressor
// type is synchronised.
app::ModelCfg FirstTypeRecord() {
    app::ModelCfg record = test_support::FeaturesOnRecord();
    record.mENABLE_COMPRESSOR2 = false;
    return record;
}

// The mirror of FirstTypeRecord: the first compressor type is off, so only the second type's
// reports are asked for.
app::ModelCfg SecondTypeRecord() {
    app::ModelCfg record = test_support::FeaturesOnRecord();
    record.mENABLE_COMPRESSOR = false;
    return record;
}

// UnderFeaturesOnRecord is listed before ControllerTest, so its record is constructed before the
// fixture builds the program. It is destroyed only after the fixture is gone.
class FirstTypeTest : public UnderFeaturesOnRecord, public ControllerTest {
protected:
    FirstTypeTest() : UnderFeaturesOnRecord(FirstTypeRecord()) {}
};

class SecondTypeTest : public UnderFeaturesOnRecord, public ControllerTest {
protected:
    SecondTypeTest() : UnderFeaturesOnRecord(SecondTypeRecord()) {}
};

// Reads bytes 4 and 5 unchecked, so callers must first make sure the report has at least 8 bytes.
// Any karaoke frame counts as a feature frame, but only four DSP sub-commands do.
bool IsFeatureFrame(const std::vector<uint8_t>& report) {
    const uint8_t type = report[4];
    const uint8_t sub = report[5];
    return type == device::CMD_KTV ||
           (type == device::CMD_DSP &&
            (sub == device::DSP_COMPRESSOR_SETTING || sub == device::DSP_COMPRESSOR_ON_CH ||
             sub == device::DSP_COMPRESSOR_SETTING2 || sub == device::DSP_CS_AUTO_SETTING));
}

// Reports shorter than 8 bytes are skipped rather than read past their end.
int CountOf(const std::vector<std::vector<uint8_t>>& reports, uint8_t type, uint8_t sub) {
    int count = 0;
    for (const auto& report : reports) {
        count += report.size() >= 8 && report[4] == type && report[5] == sub ? 1 : 0;
    }
    return count;
}

TEST_F(FirstTypeTest, TheSwitchesAddTheirRequestsAndNothingElseToTheFirstSynchronisation) {
    mDemo.amplifier->ClearReceived();
    ASSERT_TRUE(ConnectAndSync());
    Settle();
    const auto reports = mDemo.amplifier->ReceivedReports();
    // With the feature frames removed, what is left must equal the recorded synchronisation frame
    // for frame. This proves the switches add only their own requests.
    std::vector<std::vector<uint8_t>> others;
    for (const auto& report : reports) {
        if (report.size() >= 8 && !IsFeatureFrame(report)) {
            others.push_back(report);
        }
    }
    EXPECT_EQ(test_support::FrameLines(others), test_support::ReadLines(kRecordedFirstSync));
    // Ten outputs in blocks of four take three frames: 4 + 4 + 2.
    EXPECT_EQ(CountOf(reports, device::CMD_DSP, device::DSP_COMPRESSOR_SETTING), 3)
        << "ten outputs in blocks of four";
    EXPECT_EQ(CountOf(reports, device::CMD_DSP, device::DSP_COMPRESSOR_ON_CH), 1);
    EXPECT_EQ(CountOf(reports, device::CMD_DSP, device::DSP_COMPRESSOR_SETTING2), 0);
    EXPECT_EQ(CountOf(reports, device::CMD_DSP, device::DSP_CS_AUTO_SETTING), 0)
        << "the upmix block is sent only when the user changes it";
    // Each karaoke sub-command from 1 to 10 is asked exactly once.
    for (uint8_t sub = 1; sub <= 10; ++sub) {
        EXPECT_EQ(CountOf(reports, device::CMD_KTV, sub), 1) << "karaoke value " << int(sub);
    }
}

TEST_F(FirstTypeTest, TheFirstSynchronisationReadsTheCompressorsAndTheKaraokeValues) {
    auto working = Amp();
    virtual_device::CompressorState& k = working.channels[2].compressor;
    // Raw device fields for output 2. The expectations below are the profile's values after the
    // reply is converted, not these numbers.
    k = {0, 79, 5, 4, 2, 2, 5, 15, 300};
    working.channels[6].compressorOn = 0;
    mDemo.protocol->SetState(0, working);
    mDemo.protocol->SetKtvValue(device::KTV_MIC_VOL, 45);
    mDemo.protocol->SetKtvValue(device::KTV_ECHO_DELAY, 280);
    mDemo.protocol->SetKtvValue(device::KTV_BASS_GAIN, 0xFB);  // -5 as the device sends it
    mDemo.protocol->SetKtvValue(device::KTV_TREBLE_GAIN, 3);
    ASSERT_TRUE(ConnectAndSync());
    Settle();

    const model::Profile& p = mManager->WorkingProfile();
    EXPECT_EQ(p.compressorBypass[2], 0);
    EXPECT_NEAR(p.compressorNoise[2], -20.5f, 1e-4);
    EXPECT_NEAR(p.compressorRatio[2], 4.2f, 1e-4);
    EXPECT_NEAR(p.compressorSoftKnee[2], 2.5f, 1e-4);
    EXPECT_EQ(p.compressorAttack[2], 15);
    EXPECT_EQ(p.compressorRelease[2], 300);
    // Output 1 was left untouched, so its values are the amplifier's own.
    EXPECT_EQ(p.compressorBypass[1], 1) << "the amplifier's default";
    EXPECT_NEAR(p.compressorNoise[1], 64.0f, 1e-4);
    EXPECT_FALSE(p.channels[6].compressorOn);
    EXPECT_TRUE(p.channels[5].compressorOn);
    EXPECT_EQ(p.micVolume, 45);
    EXPECT_EQ(p.echoDelay, 280);
    EXPECT_EQ(p.bass, -5);
    EXPECT_EQ(p.treble, 3);
    // Not set by this test, so the value read is the demo amplifier's.
    EXPECT_EQ(p.bgmusicVolume, 60);
}

TEST_F(SecondTypeTest, TheSecondTypesReportKeepsTheBypassRatioAndKneeItDoesNotCarry) {
    auto working = Amp();
    // Raw second-type fields for output 3. This report has no bypass, ratio or knee, so the
    // expectations check that the profile keeps its own values (1, 100, 24) for those.
    working.channels[3].compressor2 = {-12, -5, 50, 2, 3};
    mDemo.protocol->SetState(0, working);
    mDemo.amplifier->ClearReceived();
    ASSERT_TRUE(ConnectAndSync());
    Settle();

    const auto reports = mDemo.amplifier->ReceivedReports();
    // Ten frames, one per output, where the first type needs only three.
    EXPECT_EQ(CountOf(reports, device::CMD_DSP, device::DSP_COMPRESSOR_SETTING2), 10)
        << "one output at a time";
    EXPECT_EQ(CountOf(reports, device::CMD_DSP, device::DSP_COMPRESSOR_SETTING), 0);
    const model::Profile& p = mManager->WorkingProfile();
    EXPECT_NEAR(p.compressorNoise[3], -12.5f, 1e-4);
    EXPECT_EQ(p.compressorAttack[3], 50);
    EXPECT_EQ(p.compressorRelease[3], 2300);
    EXPECT_EQ(p.compressorBypass[3], 1);
    EXPECT_NEAR(p.compressorRatio[3], 100.0f, 1e-4);
    EXPECT_NEAR(p.compressorSoftKnee[3], 24.0f, 1e-4);
}

class SceneKeepingTest : public SecondTypeTest {
protected:
    // Every test here starts connected and synchronised, so the scene jobs have an amplifier to
    // talk to.
    void SetUp() override {
        SecondTypeTest::SetUp();
        ASSERT_TRUE(ConnectAndSync());
        mManager->Link().SetSceneWnd(1);
    }
    // Starts a scene job through a member pointer and waits up to ten seconds for the loading
    // indicator to be hidden once more than before. That marks the job's end. Returns false on
    // time-out.
    bool RunJob(void (controller::SceneSlots::*start)()) {
        const int hidden = mUi.mLoadingHidden;
        (mManager->Scenes().*start)();
        return Pump([&] { return mUi.mLoadingHidden > hidden; }, std::chrono::seconds(10));
    }
    // What the compressor window sends for one output.
    void SetCompressor(int c, float threshold, int attack, int releaseMs) {
        // The profile is changed first and then the same values are sent, as the window does. The
        // device and the profile then agree before a scene is saved.
        model::Profile& p = mManager->WorkingProfile();
        p.compressorNoise[c] = threshold;
        p.compressorAttack[c] = attack;
        p.compressorRelease[c] = releaseMs;
        const device::Compressor2Entry entry{threshold, attack, static_cast<uint32_t>(releaseMs)};
        const auto channel = static_cast<uint8_t>(c);
        // One entry, addressed to output c alone.
        mManager->Link().Compressor_Ctrl2({0, 0, channel, channel}, std::span(&entry, 1), false);
    }
};

TEST_F(SceneKeepingTest, ASceneSavedAndLoadedKeepsTheCompressors) {
    // Puts the amplifier's working state into a known pair of values for output 4 and output 7.
    // The checks on Amp() wait for the queue so the device has taken them.
    mManager->Panels().SetCompressorOn(4, false);
    SetCompressor(7, -30.0f, 120, 1500);
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().channels[4].compressorOn, 0);
    EXPECT_EQ(Amp().channels[7].compressor2.thresholdInteger, -30);

    // Saving to scene 6 must copy both values into the amplifier's sixth scene.
    mManager->Scenes().SetSceneId(6);
    ASSERT_TRUE(RunJob(&controller::SceneSlots::StartSaveSenceThread));
    EXPECT_EQ(Amp(6).channels[4].compressorOn, 0);
    EXPECT_EQ(Amp(6).channels[7].compressor2.attack, 120);

    // Moves both values away from the saved ones, so that the load has to bring them back.
    mManager->Panels().SetCompressorOn(4, true);
    SetCompressor(7, -5.0f, 10, 500);
    ASSERT_TRUE(WaitQueueIdle());
    mManager->Scenes().SetSceneId(6);
    ASSERT_TRUE(RunJob(&controller::SceneSlots::StartLoadSenceThread));
    Settle();

    // After the load, the working profile again holds what scene 6 stored, not the values set just
    // before.
    const model::Profile& p = mManager->WorkingProfile();
    EXPECT_FALSE(p.channels[4].compressorOn);
    EXPECT_NEAR(p.compressorNoise[7], -30.0f, 1e-4);
    EXPECT_EQ(p.compressorAttack[7], 120);
    EXPECT_EQ(p.compressorRelease[7], 1500);
}

}  // namespace
