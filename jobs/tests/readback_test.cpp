// Reading the stored scenes back through the real link: what is asked of
// which scene, and how the read ends when the device or the runner fails it.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "device/dsp_subcommands.h"
#include "device/mcu_subcommands.h"
#include "device/request_catalogue.h"
#include "job_fixture.h"
#include "jobs/state_readback.h"

namespace test_support {
namespace {

// Passed as the settle argument of every read-back call in this file; zero asks for no settle
// time.
constexpr int kNoSettle = 0;

// Runs the full read-back against the fixture's link and RecordingReport, so each test only has to
// check the frames and the report afterwards.
class ReadBackTest : public JobTest {
protected:
    jobs::JobOutcome ReadBack() {
        // Band counts come from a default-constructed profile, so the number of EQ requests per
        // output follows that profile's layout.
        return jobs::ReadBackScenes(mLink, jobs::BandCountsOf(model::Profile()), mReport,
                                    kNoSettle);
    }
};

// The DSP requests sent while scene k was open for reading back, per k; 0
// for those after the device went back to its working state.
std::map<int, std::vector<SentFrame>> RequestsByScene(const std::vector<SentFrame>& frames) {
    // Scene numbers map to the DSP get requests filed under them; std::map keeps the keys in
    // order.
    std::map<int, std::vector<SentFrame>> byScene;
    // Requests sent before the first scene read have no scene and are dropped.
    int open = -1;
    for (const SentFrame& frame : frames) {
        // A FLASH_SCENE_READ set opens the scene named by its first data byte. Example: read 1,
        // get A, get B, read 0, get C gives {1: [A, B], 0: [C]}.
        if (frame.type == device::CMD_FLASH && frame.sub == device::FLASH_SCENE_READ &&
            frame.operation == device::OP_SET) {
            open = frame.data.at(0);
            continue;
        }
        // Only DSP gets are filed; flash frames and DSP sets are left out.
        if (open >= 0 && frame.type == device::CMD_DSP && frame.operation == device::OP_GET) {
            byScene[open].push_back(frame);
        }
    }
    return byScene;
}

TEST_F(ReadBackTest, EachStoredSceneIsAskedForItsOwnValuesThenTheWorkingState) {
    ASSERT_EQ(ReadBack(), jobs::JobOutcome::kDone);
    const auto reads = SentOf(device::CMD_FLASH, device::FLASH_SCENE_READ, device::OP_SET);
    // Ten stored scenes plus one closing read that returns the device to its working state.
    ASSERT_EQ(reads.size(), 11u);
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(reads[static_cast<size_t>(k - 1)].data, std::vector<uint8_t>({uint8_t(k), 255}));
    }
    // The closing read carries {0, 0} instead of a scene and 255, and it opens key 0 in
    // RequestsByScene.
    EXPECT_EQ(reads[10].data, std::vector<uint8_t>({0, 0}));

    const auto byScene = RequestsByScene(Sent());
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE("scene " + std::to_string(k));
        // ASSERT ends the whole test here, so the checks below never touch a scene that has no
        // requests.
        ASSERT_TRUE(byScene.count(k));
        std::set<uint8_t> asked;
        std::set<std::pair<int, int>> crossRows;
        for (const SentFrame& frame : byScene.at(k)) {
            ASSERT_FALSE(frame.data.empty()) << "sub-command " << int(frame.sub);
            // Every request repeats the open scene in its first byte, so a reply can only be filed
            // under that scene.
            EXPECT_EQ(frame.data[0], k) << "sub-command " << int(frame.sub);
            asked.insert(frame.sub);
            if (frame.sub == device::DSP_CROSS_SOURCE_MIX_CS47048) {
                // scene, source, two zero bytes, channel
                crossRows.insert({frame.data.at(1), frame.data.at(4)});
            }
        }
        // Each of these sub-commands has to be asked at least once for every stored scene.
        for (uint8_t sub :
             {device::DSP_CH_TYPE, device::DSP_CH_LINK, device::DSP_CH_LOCK, device::DSP_CH_SOLO,
              device::DSP_FILTER_SET, device::DSP_EQ_BYPASS, device::DSP_EQ_CH,
              device::DSP_DELAY_CH, device::DSP_TRIM_CH, device::DSP_MUTE_CH, device::DSP_PHASE_CH,
              device::DSP_MIX_CH, device::DSP_INPUT_MIX_CH_TRIM}) {
            EXPECT_TRUE(asked.count(sub)) << "sub-command " << int(sub);
        }
        // The split cross-source channels follow each source's own inputs.
        std::set<std::pair<int, int>> expected;
        // Each source contributes exactly its two rows just past its own inputs. Example: source
        // 4's rows 8 and 9 below mean it has eight inputs of its own.
        for (int s = 0; s < 10; ++s) {
            const int own = model::Profile::inputChannelCount(s);
            expected.insert({s, own});
            expected.insert({s, own + 1});
        }
        EXPECT_EQ(crossRows, expected);
    }
    // The working state is read last, with the same row rule.
    ASSERT_TRUE(byScene.count(0));
    std::set<std::pair<int, int>> workingRows;
    for (const SentFrame& frame : byScene.at(0)) {
        if (frame.sub == device::DSP_CROSS_SOURCE_MIX_CS47048) {
            EXPECT_EQ(frame.data.at(0), 0);
            workingRows.insert({frame.data.at(1), frame.data.at(4)});
        }
    }
    // The working-state rows are checked by sample: source 4's split rows are asked, and its own
    // row 0 is not.
    EXPECT_TRUE(workingRows.count({4, 8}));
    EXPECT_TRUE(workingRows.count({4, 9}));
    EXPECT_TRUE(workingRows.count({0, 2}));
    EXPECT_FALSE(workingRows.count({4, 0}));

    // The report is asked once, after the whole read, whether the replies were applied.
    EXPECT_EQ(mReport.mWaits.load(), 1);
    const auto progress = mReport.ProgressSeen();
    // One report before the first scene, (0, 10), then one after each scene, (k, 10).
    ASSERT_EQ(progress.size(), 11u);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(progress[static_cast<size_t>(k)], std::make_pair(k, 10));
    }
}

// A request outside the amplifier's catalogue may go unanswered and cost
// its whole reply time-out: the read-back asks none.
TEST_F(ReadBackTest, AsksOnlyWhatTheCatalogueLists) {
    // Every get of a complete read-back is checked against the catalogue, not only the first
    // scene's.
    ASSERT_EQ(ReadBack(), jobs::JobOutcome::kDone);
    for (const SentFrame& frame : Sent()) {
        if (frame.operation == device::OP_GET) {
            EXPECT_TRUE(device::IsCatalogueRequest(frame.type, frame.sub))
                << "type " << int(frame.type) << ", sub-command " << int(frame.sub);
        }
    }
}

TEST_F(ReadBackTest, BandRequestsFollowTheBandCountsGiven) {
    jobs::BandCounts bands{};
    // Only output 0 has bands, so no other output may produce an EQ request. The two requests show
    // a request holds at most seven bands.
    bands[0] = 9;  // 0..6 and 7..8
    // A bare step runner lets ReadStoredScene be driven for one scene without the rest of the
    // read-back.
    jobs::CommandSteps steps(mLink, mReport, 0, false);
    jobs::ReadStoredScene(steps, 2, bands, kNoSettle);
    const auto eq = SentOf(device::CMD_DSP, device::DSP_EQ_CH, device::OP_GET);
    ASSERT_EQ(eq.size(), 2u);
    // Data bytes: scene 2, a zero byte, output 0, first band, last band.
    EXPECT_EQ(eq[0].data, std::vector<uint8_t>({2, 0, 0, 0, 6}));
    EXPECT_EQ(eq[1].data, std::vector<uint8_t>({2, 0, 0, 7, 8}));
}

TEST_F(ReadBackTest, IsRefusedWhenItsRepliesWereNotApplied) {
    // The report's WaitRepliesApplied now returns false, and the read-back turns that into
    // kNoAnswer rather than kDone.
    mReport.mRepliesApplied = false;
    EXPECT_EQ(ReadBack(), jobs::JobOutcome::kNoAnswer);
}

TEST_F(ReadBackTest, APulledCableEndsItAtOnceAndNothingCountsAsRead) {
    // The pull lands early, in the middle and late in the read; each round reconnects first so the
    // rounds are independent.
    for (int at : {2, 40, 900}) {
        SCOPED_TRACE(at);
        mAmplifier->Plug();
        mLink.CloseHIDDevice(false);
        mLink.OpenHIDDevice("");
        ASSERT_TRUE(mLink.IsConnected());
        mAmplifier->ClearReceived();
        // Counts are taken relative to this point, after the reconnect's own reports.
        const uint64_t before = mAmplifier->ReceivedCount();
        mReport.mWaits = 0;
        // The amplifier goes away as it receives report number `at`.
        mAmplifier->UnplugAtReport(at);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ReadBack(), jobs::JobOutcome::kDeviceGone);
        // Well under half the reply time-out, so the job noticed the pull and did not wait for a
        // reply.
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::milliseconds(device::kReplyTimeoutMs / 2));
        // Exactly `at` reports got through: the one that met the pull was the last one sent.
        EXPECT_EQ(mAmplifier->ReceivedCount() - before, static_cast<uint64_t>(at));
        // No wait on applied replies, because a half-read state must not count as read.
        EXPECT_EQ(mReport.mWaits.load(), 0);
    }
}

TEST_F(ReadBackTest, AStoppedReadBackStillEndsAsOne) {
    // Progress(3, 10) sets mStop, so the runner asks for a stop once scene 3 is read.
    mReport.mStopAt = 3;
    EXPECT_EQ(ReadBack(), jobs::JobOutcome::kStopped);
    const auto reads = SentOf(device::CMD_FLASH, device::FLASH_SCENE_READ, device::OP_SET);
    ASSERT_EQ(reads.size(), 4u);  // scenes 1 to 3, then the end
    EXPECT_EQ(reads[2].data, std::vector<uint8_t>({3, 255}));
    // Even a stopped read-back sends the closing {0, 0} read, so the device is left in its working
    // state.
    EXPECT_EQ(reads[3].data, std::vector<uint8_t>({0, 0}));
    EXPECT_EQ(mReport.mWaits.load(), 0) << "nothing counts as read";
}

TEST_F(ReadBackTest, TheWorkingStateOfAnotherModelIsNotRead) {
    // A second virtual amplifier that reports model 95 instead of the fixture's model.
    auto other = std::make_shared<virtual_device::VirtualAmplifier>(L"OTHER");
    virtual_device::ProtocolOptions options;
    options.modelId = 95;
    options.rebootOnFactoryDefault = false;
    virtual_device::AmplifierProtocol::InstallOn(other, options);
    // The fixture's amplifier is unplugged so the link can only open the new one.
    mAmplifier->Unplug();
    const std::string path = mBackend->Add(other);
    mLink.CloseHIDDevice(false);
    mLink.OpenHIDDevice(path);
    ASSERT_TRUE(mLink.IsConnected());
    EXPECT_EQ(jobs::ReadWorkingState(mLink, jobs::BandCountsOf(model::Profile()), mReport),
              jobs::JobOutcome::kDone);
    EXPECT_EQ(mLink.ModelId(), 95);
    // Nothing after the connection is sent, so not one working-state request reached this model.
    EXPECT_EQ(other->ReceivedCount(), 2u);  // taking control and the handshake only
}

}  // namespace
}  // namespace test_support

namespace test_support {
namespace {

// The command that finds the cable pulled ends the job there, also when it
// is the job's last.
TEST_F(JobTest, TheCommandThatFindsTheCablePulledEndsTheJob) {
    // The first report sent after this point meets a pulled cable.
    mAmplifier->UnplugAtReport(1);
    jobs::CommandSteps steps(mLink, mReport, 1, true);
    steps.Send([](device::DeviceLink& l) { return l.Get_Source(); });
    EXPECT_EQ(steps.Outcome(), jobs::JobOutcome::kDeviceGone);
    EXPECT_FALSE(steps.Going());
    // The failed command still counts as sent.
    EXPECT_EQ(steps.Count(), 1);
    steps.Send([](device::DeviceLink& l) { return l.Get_Source(); });
    // Once Going() is false, Send does nothing and the count stays at 1.
    EXPECT_EQ(steps.Count(), 1);  // nothing more is sent
}

}  // namespace
}  // namespace test_support
