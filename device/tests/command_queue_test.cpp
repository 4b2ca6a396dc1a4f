// The command queue and its thread: deferred setters reach the amplifier in
// order, a queued setter that a newer one of the same key writes over is
// dropped, the queue reports idle only when the last reply is in, a
// disabled queue drops, and stopping the link releases what is left unsent.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/dsp_subcommands.h"
#include "device/mcu_subcommands.h"
#include "link_fixture.h"
#include "testkit/sent_frames.h"
#include "testkit/wait.h"

namespace {

using namespace std::chrono_literals;
using test_support::LinkFixture;

using testkit::WaitUntil;

class CommandQueueTest : public LinkFixture {};

TEST_F(CommandQueueTest, DisabledQueueDropsDeferredCommandsSilently) {
    ASSERT_FALSE(mLink.IsCmdCtrlEnabled());
    const uint64_t before = mAmplifier->ReceivedCount();
    EXPECT_FALSE(mLink.Mute_Ctrl(1, false));
    EXPECT_FALSE(mLink.Set_Acc(3, false));
    EXPECT_TRUE(mLink.IsCmdQueueIdle());
    // An immediate command still goes out: the queue does not gate it.
    EXPECT_TRUE(mLink.Mute_Ctrl(1, true));
    EXPECT_EQ(mAmplifier->ReceivedCount(), before + 1);
    EXPECT_EQ(mProtocol->Mcu().accDelay, 0);
}

TEST_F(CommandQueueTest, QueuedSettersArriveInOrderAndIdleFollowsTheLastReply) {
    mLink.EnableCmdCtrl();
    mAmplifier->DelayAnswers(30ms);
    ASSERT_TRUE(mLink.Set_Acc(1, false));
    ASSERT_TRUE(mLink.Set_Usb_Power_Pin(1, false));
    ASSERT_TRUE(mLink.Set_Power_Off_Time(2500, false));
    EXPECT_FALSE(mLink.IsCmdQueueIdle());
    ASSERT_TRUE(WaitUntil([&] { return mLink.IsCmdQueueIdle(); }));
    // Idle means every reply has been read: none is left waiting.
    EXPECT_EQ(mAmplifier->PendingInputReports(), 0u);
    auto reports = mAmplifier->ReceivedReports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0][5], device::MCU_ACC);
    EXPECT_EQ(reports[1][5], device::MCU_USB_POWER_PIN);
    EXPECT_EQ(reports[2][5], device::MCU_POWER_OFF_DELAY);
    EXPECT_EQ(mProtocol->Mcu().powerOffDelayMs, 2500);
}

TEST_F(CommandQueueTest, QueueIsNotIdleWhileTheReplyIsAwaited) {
    mLink.EnableCmdCtrl();
    mAmplifier->DropAnswers(1);
    ASSERT_TRUE(mLink.Set_Acc(4, false));
    ASSERT_TRUE(WaitUntil([&] { return mAmplifier->ReceivedCount() == 1; }));
    // What is awaited here is that nothing happens: a while with no idle.
    EXPECT_FALSE(mLink.WaitCmdQueueIdle(200ms));
    EXPECT_FALSE(mLink.IsCmdQueueIdle());
}

TEST(CommandQueueShutdown, LeftoverItemsAreReleasedUnsent) {
    test_support::LogCapture log;
    auto backend = std::make_shared<virtual_device::VirtualHidBackend>();
    auto amplifier = std::make_shared<virtual_device::VirtualAmplifier>(L"AMP-STOP");
    virtual_device::AmplifierProtocol::InstallOn(amplifier);
    backend->Add(amplifier);
    auto link = std::make_unique<device::DeviceLink>(backend);
    link->OpenHIDDevice("");
    link->EnableCmdCtrl();
    amplifier->DropAnswers(1);  // the first command waits for its reply
    for (uint8_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(link->Set_Acc(i, false));
    }
    ASSERT_TRUE(WaitUntil([&] { return amplifier->ReceivedCount() == 1; }));
    link.reset();
    EXPECT_EQ(amplifier->ReceivedCount(), 1u);
    EXPECT_TRUE(log.Contains("McuCmdThread end\n"));
    EXPECT_TRUE(log.Contains("get mcmd 0x03 subcmd 0x92 optype 0xbb len 0x01 cmd_data: 0x04\n"));
}

TEST_F(CommandQueueTest, ProducersOnSeveralThreadsAreSerialised) {
    mLink.EnableCmdCtrl();
    constexpr int kThreads = 4;
    constexpr int kEach = 40;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) {
                mLink.Set_MemData(static_cast<uint32_t>(t << 16 | i), static_cast<uint32_t>(i),
                                  false);
            }
        });
    }
    for (auto& producer : producers) {
        producer.join();
    }
    ASSERT_TRUE(WaitUntil([&] { return mLink.IsCmdQueueIdle(); }));
    auto reports = mAmplifier->ReceivedReports();
    ASSERT_EQ(reports.size(), static_cast<size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const auto& report : reports) {
        const int thread = report[9];  // address byte 2 (little-endian)
        const int index = report[7];
        ASSERT_LT(thread, kThreads);
        EXPECT_EQ(index, next[thread]) << "one producer's commands keep their order";
        next[thread] = index + 1;
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(mProtocol->Memory(static_cast<uint32_t>(t << 16 | (kEach - 1))),
                  static_cast<uint32_t>(kEach - 1));
    }
}

// Setters queued while the amplifier takes the command in flight (held here
// in its write). What goes out is the commands in the order they were made,
// less the setters a newer one of the same key wrote over.
class BusyAmplifierTest : public CommandQueueTest {
protected:
    void HoldTheLinkInAWrite() {
        mLink.EnableCmdCtrl();
        mAmplifier->SetStalled(true);
        ASSERT_TRUE(mLink.Mute_Ctrl(1, false));
        ASSERT_TRUE(mAmplifier->WaitForStalledWrites(1, testkit::kPatience));
    }
    // Lets the write go on; the frames the amplifier received, one line each
    // as "sub-command: data".
    std::vector<std::string> ReleaseAndRead() {
        mAmplifier->SetStalled(false);
        EXPECT_TRUE(testkit::WaitQueueDrained(mLink));
        std::vector<std::string> lines;
        for (const testkit::SentFrame& frame : testkit::SentFrames(*mAmplifier)) {
            std::string line = std::to_string(frame.sub) + ":";
            for (uint8_t byte : frame.data) {
                line += " " + std::to_string(byte);
            }
            lines.push_back(line);
        }
        return lines;
    }
    void Trim(uint8_t channel, float db) {
        const float trims[] = {db};
        ASSERT_TRUE(mLink.Trim_Ctrl({0, 0, channel, channel}, trims, false));
    }
    void Band(uint8_t band, float gain) {
        ASSERT_TRUE(mLink.EQ_Ctrl(0, 0, 2, band, 1000, 1.4f, gain, 0, false));
    }
    int SentLines() const {
        const std::string text = mLog.Text();
        int count = 0;
        for (size_t at = text.find("get mcmd"); at != std::string::npos;
             at = text.find("get mcmd", at + 1)) {
            ++count;
        }
        return count;
    }
};

TEST_F(BusyAmplifierTest, InterleavedSettersOfDifferentKeysKeepTheirOrder) {
    HoldTheLinkInAWrite();
    Trim(1, -2);
    Trim(0, -1);
    Trim(0, -3);
    const float delay[] = {1.5f};
    ASSERT_TRUE(mLink.Delay_Ctrl({0, 0, 0, 0}, delay, false));
    Trim(1, -4);
    EXPECT_EQ(mLink.CmdQueueDepth(), 3u);
    // clang-format off
    const std::vector<std::string> expected = {
        "4: 1",               // main mute, in flight
        "8: 0 0 0 0 3",       // output 1 at -3 dB: its -1 dB was written over
        "7: 0 0 0 0 1 1 244", // output 1 delayed 1.500 ms
        "8: 0 0 1 1 4",       // output 2 at -4 dB, after the delay it followed
    };
    // clang-format on
    EXPECT_EQ(ReleaseAndRead(), expected);
    EXPECT_EQ(mLink.ReplacedSetters(), 2u);
    EXPECT_EQ(SentLines(), 4) << "the log has a line for each frame sent, none for the replaced";
    EXPECT_EQ(mProtocol->State(0).channels[0].trimAttenuation, 3);
    EXPECT_EQ(mProtocol->State(0).channels[1].trimAttenuation, 4);
}

// A queued request or a command that acts (here the clip request a window
// polls and an EQ reset) is neither jumped over nor made to see another
// state: the setters of one key on both sides of it all go out.
TEST_F(BusyAmplifierTest, NoSetterIsReplacedAcrossARequestOrAnAction) {
    HoldTheLinkInAWrite();
    Band(3, 1.0f);
    const uint8_t channels[] = {2};
    ASSERT_TRUE(mLink.PEQ_Reset_Ctrl(0, channels, false));
    Band(3, 2.0f);
    Trim(4, -1);
    ASSERT_TRUE(mLink.Get_OutDistort({0, 0, 0, 9}, false));
    Trim(4, -2);
    const std::vector<std::string> sent = ReleaseAndRead();
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[1].substr(0, 3), "6: ");
    EXPECT_EQ(sent[2], "17: 0 0 1 2");
    EXPECT_EQ(sent[3].substr(0, 3), "6: ");
    EXPECT_EQ(sent[4], "8: 0 0 4 4 1");
    EXPECT_EQ(sent[5], "65: 0 0 0 9");
    EXPECT_EQ(sent[6], "8: 0 0 4 4 2");
    EXPECT_EQ(mLink.ReplacedSetters(), 0u);
    EXPECT_EQ(mProtocol->State(0).channels[2].eq[3].gainByte & 0x1F, 2 + 18);
}

TEST_F(CommandQueueTest, WriteFailureLosesOnlyThatCommand) {
    mLink.EnableCmdCtrl();
    mLink.CloseHIDDevice(false);
    ASSERT_TRUE(mLink.Set_Acc(9, false));
    ASSERT_TRUE(WaitUntil([&] { return mLink.IsCmdQueueIdle(); }));
    mLink.OpenHIDDevice("");
    ASSERT_TRUE(mLink.Set_Acc(6, false));
    ASSERT_TRUE(WaitUntil([&] { return mProtocol->Mcu().accDelay == 6; }));
}

}  // namespace
