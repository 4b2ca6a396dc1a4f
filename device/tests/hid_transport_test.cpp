// The transport of the device link against the virtual amplifier: opening,
// refusing, writing, reading, and surviving a pulled cable.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "device/device_link.h"
#include "device/packet.h"
#include "log_capture.h"
#include "testkit/wait.h"
#include "virtual_device/virtual_amplifier.h"
#include "virtual_device/virtual_hid_backend.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using virtual_device::VirtualAmplifier;
using virtual_device::VirtualHidBackend;

// The frame of Get_Main_Volume: a small, known report to write.
std::vector<uint8_t> SampleReport() {
    // A GET with sub-command 0x02 and no payload (null data, zero length). The fixed-size report
    // is copied into a vector so it can be compared with what the virtual amplifier records, and
    // handed to WriteReport through data().
    device::OutputReport report =
        device::BuildOutputReport(device::CMD_DSP, 0x02, device::OP_GET, nullptr, 0);
    return {report.begin(), report.end()};
}

// Uses steady_clock, so a change of the wall clock cannot stretch or shrink the timings the tests
// bound. The result is truncated to whole milliseconds.
long ElapsedMs(Clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Members are built in declaration order: the log capture first, then the backend, both amplifiers
// and the link. The link is constructed on the backend before the constructor body adds either
// amplifier. The capture is destroyed last.
class TransportTest : public ::testing::Test {
protected:
    TransportTest() {
        // The order of adding is what the tests rely on: the first amplifier is the one an empty
        // path picks and answers to "virtual:0", and the second answers to "virtual:1".
        mBackend->Add(mFirst);
        mBackend->Add(mSecond);
    }

    test_support::LogCapture mLog;
    std::shared_ptr<VirtualHidBackend> mBackend = std::make_shared<VirtualHidBackend>();
    std::shared_ptr<VirtualAmplifier> mFirst = std::make_shared<VirtualAmplifier>(L"AMP-0001");
    std::shared_ptr<VirtualAmplifier> mSecond = std::make_shared<VirtualAmplifier>(L"AMP-0002");
    device::DeviceLink mLink{mBackend};
    std::vector<uint8_t> mReport = SampleReport();
};

TEST_F(TransportTest, EmptyPathOpensTheFirstAmplifier) {
    // An empty path names no device. The single write below must reach only the first amplifier,
    // byte for byte.
    mLink.OpenHIDDevice("");
    ASSERT_TRUE(mLink.IsConnected());
    ASSERT_TRUE(mLink.WriteReport(mReport.data()));
    ASSERT_EQ(mFirst->ReceivedCount(), 1u);
    EXPECT_EQ(mSecond->ReceivedCount(), 0u);
    EXPECT_EQ(mFirst->ReceivedReports()[0], mReport);
    EXPECT_TRUE(mLog.Contains("auto open device \n"));
    EXPECT_TRUE(mLog.Contains("Manufacturer String: TQ Audio\n"));
    EXPECT_TRUE(mLog.Contains("Product String: TQ DSP Amplifier\n"));
    EXPECT_TRUE(mLog.Contains("Serial Number String: (65) AMP-0001\n"));
    EXPECT_TRUE(mLog.Contains("set WRITE_ROPRT = TRUE\n"));
    EXPECT_TRUE(mLog.Contains("write data ok! HidDeviceObject = "));
}

TEST_F(TransportTest, PathOpensThatAmplifier) {
    mLink.OpenHIDDevice("virtual:1");
    ASSERT_TRUE(mLink.IsConnected());
    ASSERT_TRUE(mLink.WriteReport(mReport.data()));
    EXPECT_EQ(mFirst->ReceivedCount(), 0u);
    EXPECT_EQ(mSecond->ReceivedCount(), 1u);
    EXPECT_TRUE(mLog.Contains("open device virtual:1\n"));
    EXPECT_TRUE(mLog.Contains("Serial Number String: (65) AMP-0002\n"));
}

TEST_F(TransportTest, PathThatIsGoneLeavesTheLinkClosed) {
    mFirst->Unplug();
    // Three ways to miss: the index of a pulled amplifier, an index past the two added, and a path
    // that is not a virtual one at all. Each must leave IsConnected false.
    for (const char* path : {"virtual:0", "virtual:9", "/dev/hidraw-that-is-not-there"}) {
        mLink.OpenHIDDevice(path);
        EXPECT_FALSE(mLink.IsConnected()) << path;
    }
    EXPECT_TRUE(mLog.Contains("unable to open device\n"));
    // With the first one pulled, an empty path finds the second.
    mLink.OpenHIDDevice("");
    ASSERT_TRUE(mLink.IsConnected());
    ASSERT_TRUE(mLink.WriteReport(mReport.data()));
    EXPECT_EQ(mSecond->ReceivedCount(), 1u);
}

TEST_F(TransportTest, ThreeFailedStringReadsRefuseTheDevice) {
    // Each mask fails some of the four string reads. Every mask here has at least three bits set,
    // and each must refuse the device.
    for (unsigned mask : {0b0111u, 0b1110u, 0b1011u, 0b1111u}) {
        mFirst->FailStringReads(mask);
        mLink.OpenHIDDevice("virtual:0");
        EXPECT_FALSE(mLink.IsConnected()) << "mask " << mask;
    }
    EXPECT_TRUE(mLog.Contains("read HID info error, unable open device correctly\n"));
    EXPECT_TRUE(mLog.Contains("Unable to read manufacturer string\n"));
    EXPECT_TRUE(mLog.Contains("Unable to read serial number string\n"));
}

TEST_F(TransportTest, OneOrTwoFailedStringReadsAreTolerated) {
    // hidraw cannot read indexed string 1; that alone must not refuse a device.
    mFirst->FailStringReads(0b1000u);
    mLink.OpenHIDDevice("virtual:0");
    EXPECT_TRUE(mLink.IsConnected());
    EXPECT_TRUE(mLog.Contains("Unable to read indexed string 1\n"));
    // Closed without the farewell report, so the next open starts from a closed link.
    mLink.CloseHIDDevice(false);

    // Two failed reads this time, still under the three that refuse.
    mFirst->FailStringReads(0b0011u);
    mLink.OpenHIDDevice("virtual:0");
    EXPECT_TRUE(mLink.IsConnected());
}

TEST_F(TransportTest, AWriteStuckBehindAnotherWriterGivesUpAfterTwoSeconds) {
    mLink.OpenHIDDevice("virtual:0");
    ASSERT_TRUE(mLink.IsConnected());
    // From here on, each write to the first amplifier blocks inside the device until the stall is
    // lifted.
    mFirst->SetStalled(true);
    auto stuck = std::async(std::launch::async, [&] { return mLink.WriteReport(mReport.data()); });
    ASSERT_TRUE(mFirst->WaitForStalledWrites(1, 30s));  // the first writer holds the link

    // The second writer finds the link held by the first and should give up after about two
    // seconds. The bounds leave slack for a slow machine.
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(mLink.WriteReport(mReport.data()));
    long waited = ElapsedMs(start);
    EXPECT_GE(waited, 1900);
    EXPECT_LT(waited, 6000);
    EXPECT_TRUE(mLog.Contains("time out, break out send cmd!\n"));

    // Lifting the stall lets the first write finish with success; only its report is counted.
    mFirst->SetStalled(false);
    EXPECT_TRUE(stuck.get());
    EXPECT_EQ(mFirst->ReceivedCount(), 1u);  // the second report never went out
}

TEST_F(TransportTest, AWaitingWriterLeavesWhenTheLinkIsClosed) {
    mLink.OpenHIDDevice("virtual:0");
    mFirst->SetStalled(true);
    auto stuck = std::async(std::launch::async, [&] { return mLink.WriteReport(mReport.data()); });
    ASSERT_TRUE(mFirst->WaitForStalledWrites(1, 30s));
    auto waiting =
        std::async(std::launch::async, [&] { return mLink.WriteReport(mReport.data()); });
    // Waits until the second writer is counted as waiting, so the close below lands while it waits
    // and not before it starts.
    ASSERT_TRUE(testkit::WaitUntil([&] { return mLink.WaitingWriters() == 1; }));
    Clock::time_point start = Clock::now();
    // A waiting writer otherwise gives up only after about two seconds, so the 1500 ms bound shows
    // that the close itself woke it.
    mLink.CloseHIDDevice(false);
    EXPECT_FALSE(waiting.get());
    EXPECT_LT(ElapsedMs(start), 1500);
    EXPECT_TRUE(mLog.Contains("mHidHandle is NULL, break out send cmd!\n"));
    mFirst->Unplug();  // the stalled write fails once the cable is gone
    EXPECT_FALSE(stuck.get());
}

TEST_F(TransportTest, ReadOnAClosedLinkReturnsFalseAtOnce) {
    uint8_t buffer[65] = {};
    Clock::time_point start = Clock::now();
    // The time-out is ten seconds, but with no handle the read must return at once. BytesRead
    // stays 0, and a write fails the same way.
    EXPECT_FALSE(mLink.ReadHIDData(buffer, 10000));
    EXPECT_LT(ElapsedMs(start), 500);
    EXPECT_EQ(mLink.BytesRead(), 0);
    EXPECT_TRUE(mLog.Contains("mHidHandle is NULL\n"));
    EXPECT_FALSE(mLink.WriteReport(mReport.data()));
}

TEST_F(TransportTest, AReadThatTimesOutReturnsFalse) {
    mLink.OpenHIDDevice("virtual:0");
    uint8_t buffer[65] = {};
    Clock::time_point start = Clock::now();
    // The amplifier has queued nothing, so the read waits out its 120 ms. The 110 ms bound leaves
    // room for timer granularity.
    EXPECT_FALSE(mLink.ReadHIDData(buffer, 120));
    EXPECT_GE(ElapsedMs(start), 110);
    EXPECT_EQ(mLink.BytesRead(), 0);
    EXPECT_TRUE(mLog.Contains("ReadHIDData NumberOfBytesRead = 0\n"));
}

TEST_F(TransportTest, AReadDeliversTheDevicesFramesToTheParser) {
    mLink.OpenHIDDevice("virtual:0");
    std::vector<device::Frame> frames;
    // The tap receives each frame the link parses out of what it reads.
    mLink.SetFrameTap([&](const device::Frame& frame) { frames.push_back(frame); });
    // Queues one input report with four data bytes; 94 and 32 show up in the log below as 5e and
    // 20.
    mFirst->SendFrame(device::CMD_MCU, 0x08, device::OP_UPDATE, {0x01, 94, 1, 32});

    uint8_t buffer[65] = {};
    ASSERT_TRUE(mLink.ReadHIDData(buffer, 1000));
    // One read returns the 64 bytes of one report.
    EXPECT_EQ(mLink.BytesRead(), 64);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].type, device::CMD_MCU);
    EXPECT_EQ(frames[0].subCommand(), 0x08);
    EXPECT_EQ(frames[0].operation(), device::OP_UPDATE);
    ASSERT_EQ(frames[0].dataLength(), 4);
    EXPECT_EQ(frames[0].data()[1], 94);
    // The length byte 07 counts type, sub-command, operation and the four data bytes.
    EXPECT_TRUE(mLog.Contains("read data: aa 55 07 03 08 dd 01 5e 01 20 "));
    EXPECT_TRUE(mLog.Contains("packet_process: packet_type(CMD_MCU)\n"));
}

TEST_F(TransportTest, UnpluggingDuringAReadNeitherCrashesNorHangs) {
    mLink.OpenHIDDevice("virtual:0");
    uint8_t buffer[65] = {};
    Clock::time_point start = Clock::now();
    auto reading = std::async(std::launch::async, [&] { return mLink.ReadHIDData(buffer, 10000); });
    // The amplifier is unplugged only once the read is parked in the device, so the read is cut
    // off mid-wait.
    ASSERT_TRUE(mFirst->WaitForBlockedRead(30s));
    mFirst->Unplug();
    EXPECT_FALSE(reading.get());
    EXPECT_LT(ElapsedMs(start), 2000);
    // The link does not close itself; the next calls fail quickly.
    EXPECT_TRUE(mLink.IsConnected());
    EXPECT_FALSE(mLink.WriteReport(mReport.data()));
    EXPECT_TRUE(mLog.Contains("errot = "));
    start = Clock::now();
    // A second read on the dead handle also ends well under its ten-second time-out.
    EXPECT_FALSE(mLink.ReadHIDData(buffer, 10000));
    EXPECT_LT(ElapsedMs(start), 2000);
    mLink.CloseHIDDevice(true);  // the farewell report fails quietly
    EXPECT_FALSE(mLink.IsConnected());
}

TEST_F(TransportTest, UnpluggingDuringAWriteNeitherCrashesNorHangs) {
    mLink.OpenHIDDevice("virtual:0");
    mFirst->SetStalled(true);
    auto writing =
        std::async(std::launch::async, [&] { return mLink.WriteReport(mReport.data()); });
    // Unplugged while the write is parked inside the device; the write then returns false.
    ASSERT_TRUE(mFirst->WaitForStalledWrites(1, 30s));
    mFirst->Unplug();
    EXPECT_FALSE(writing.get());

    // Pulled at the very report being written.
    mFirst->Plug();
    // The handle from before the unplug stays dead after Plug, so it is closed, without notice,
    // before reopening.
    mLink.CloseHIDDevice(false);
    mLink.OpenHIDDevice("virtual:0");
    ASSERT_TRUE(mLink.IsConnected());
    // Armed to pull the cable at the second report: the first write after this succeeds, and the
    // second fails and leaves the amplifier unplugged.
    mFirst->UnplugAtReport(2);
    EXPECT_TRUE(mLink.WriteReport(mReport.data()));
    EXPECT_FALSE(mLink.WriteReport(mReport.data()));
    EXPECT_FALSE(mFirst->IsPlugged());
}

TEST_F(TransportTest, ClosingWhileAReadWaitsEndsTheReadPromptly) {
    mLink.OpenHIDDevice("virtual:0");
    uint8_t buffer[65] = {};
    Clock::time_point start = Clock::now();
    auto reading = std::async(std::launch::async, [&] { return mLink.ReadHIDData(buffer, 10000); });
    ASSERT_TRUE(mFirst->WaitForBlockedRead(30s));
    mLink.CloseHIDDevice(false);
    EXPECT_FALSE(reading.get());
    EXPECT_LT(ElapsedMs(start), 2000);
}

TEST_F(TransportTest, ClosingWithNoticeSendsPcConnectZeroFirst) {
    mLink.OpenHIDDevice("virtual:0");
    // With notice, the link sends one PC_Connect report before it closes.
    mLink.CloseHIDDevice(true);
    EXPECT_FALSE(mLink.IsConnected());
    ASSERT_EQ(mFirst->ReceivedCount(), 1u);
    // clang-format off
    const std::vector<uint8_t> expectedStart = {
        0x00,        // report id
        0xAA, 0x55,  // sync
        0x04,        // length: type, sub-command, operation, one data byte
        0x03,        // CMD_MCU
        0x1F,        // PC_Connect
        0xBB,        // OP_SET
        0x00,        // the PC lets go
        0x1F,        // checksum
    };
    // clang-format on
    std::vector<uint8_t> report = mFirst->ReceivedReports()[0];
    // 65 bytes: the nine used bytes, report id included, then 56 zero bytes.
    ASSERT_EQ(report.size(), 65u);
    EXPECT_EQ(std::vector<uint8_t>(report.begin(), report.begin() + 9), expectedStart);
    EXPECT_EQ(std::vector<uint8_t>(report.begin() + 9, report.end()), std::vector<uint8_t>(56, 0));
    std::string log = mLog.Text();
    // The PC_Connect command must show in the log before the close call.
    EXPECT_LT(log.find("SendCtrlCommand Cmd:0x03, subcmd:0x1f"), log.find("call hid_close\n"));
    EXPECT_NE(log.find("CloseHIDDevice!\n"), std::string::npos);

    // Closing a closed link does nothing at all.
    mLink.CloseHIDDevice(true);
    EXPECT_EQ(mFirst->ReceivedCount(), 1u);
}

TEST_F(TransportTest, ReplugGivesANewDeviceThatOpensAgain) {
    mLink.OpenHIDDevice("virtual:0");
    mFirst->Unplug();
    mFirst->Plug();
    // The old handle stays dead, as with a real re-enumerated device.
    EXPECT_FALSE(mLink.WriteReport(mReport.data()));
    // Only a fresh open reaches the re-plugged device.
    mLink.CloseHIDDevice(false);
    mLink.OpenHIDDevice("virtual:0");
    ASSERT_TRUE(mLink.IsConnected());
    EXPECT_TRUE(mLink.WriteReport(mReport.data()));
}

}  // namespace
