// The virtual amplifier as the host sees it through the HID seam: identity,
// enumeration, handlers, pacing and injected faults.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "virtual_device/virtual_amplifier.h"
#include "virtual_device/virtual_hid_backend.h"

namespace {

using namespace std::chrono_literals;
using virtual_device::EncodeDeviceFrame;
using virtual_device::HostFrame;
using virtual_device::Replies;
using virtual_device::VirtualAmplifier;
using virtual_device::VirtualHidBackend;

// A host frame in a 65-byte output report.
std::vector<uint8_t> HostReport(uint8_t type, uint8_t sub, uint8_t op,
                                const std::vector<uint8_t>& data) {
    // The encoded frame is copied in from byte 1, leaving byte 0 zero, so the frame must be at
    // most 64 bytes or the copy runs past the report.
    std::vector<uint8_t> frame = EncodeDeviceFrame(type, sub, op, data);
    std::vector<uint8_t> report(65, 0);
    std::copy(frame.begin(), frame.end(), report.begin() + 1);
    return report;
}

class VirtualAmplifierTest : public ::testing::Test {
protected:
    VirtualAmplifierTest() {
        // The amplifier is added first so it gets a path, then the echo handler is set, and only
        // then is the path opened, so the open handle already sees the handler.
        mPath = mBackend->Add(mAmplifier);
        // An echo handler: answers (1, 0x02) with an update carrying the data.
        mAmplifier->SetHandler(1, 0x02, [](const HostFrame& frame, Replies& replies) {
            replies.Frame(1, 0x02, 0xDD, frame.data);
        });
        mDevice = mBackend->OpenPath(mPath);
    }

    std::vector<uint8_t> Read(int timeoutMs = 1000) {
        std::vector<uint8_t> buffer(64, 0);
        // ReadTimeout returns a byte count, or zero or a negative value on timeout or error; both
        // become an empty vector, which is how tests detect "no report".
        int n = mDevice->ReadTimeout(buffer.data(), buffer.size(), timeoutMs);
        buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return buffer;
    }

    std::shared_ptr<VirtualHidBackend> mBackend = std::make_shared<VirtualHidBackend>();
    std::shared_ptr<VirtualAmplifier> mAmplifier = std::make_shared<VirtualAmplifier>(L"SN-42");
    std::string mPath;
    std::unique_ptr<device::HidDevice> mDevice;
    // Type 1 and sub 0x02 match the echo handler, so this request is answered with its one data
    // byte 0xF6 sent back.
    std::vector<uint8_t> mRequest = HostReport(1, 0x02, 0xBB, {0xF6});
};

TEST_F(VirtualAmplifierTest, IsListedWithTheAmplifiersIdentity) {
    // The first device added to the backend gets index 0 in its path.
    EXPECT_EQ(mPath, "virtual:0");
    auto listed = mBackend->Enumerate(0x0483, 0x5750);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].path, "virtual:0");
    EXPECT_EQ(listed[0].vendorId, 0x0483);
    EXPECT_EQ(listed[0].productId, 0x5750);
    EXPECT_EQ(listed[0].serialNumber, L"SN-42");
    EXPECT_TRUE(mBackend->Enumerate(0x1234, 0).empty());
    // A zero vendor and product id match any device, while a wrong vendor id alone filters it out.
    EXPECT_EQ(mBackend->Enumerate(0, 0).size(), 1u);

    wchar_t text[256];
    ASSERT_EQ(mDevice->GetSerialNumberString(text, 256), 0);
    EXPECT_STREQ(text, L"SN-42");
    // A buffer of 4 wide characters holds three characters plus the terminator.
    ASSERT_EQ(mDevice->GetManufacturerString(text, 4), 0);
    EXPECT_STREQ(text, L"TQ ");  // truncated to the buffer, terminated
}

TEST_F(VirtualAmplifierTest, AnswersEachFrameInAWholeInputReport) {
    ASSERT_EQ(mDevice->Write(mRequest.data(), mRequest.size()), 65);
    std::vector<uint8_t> answer = Read();
    // Output reports are 65 bytes with a leading zero, but input reports come back as 64 bytes
    // holding just the frame, zero-padded.
    ASSERT_EQ(answer.size(), 64u);
    std::vector<uint8_t> expected = EncodeDeviceFrame(1, 0x02, 0xDD, {0xF6});
    expected.resize(64, 0);
    EXPECT_EQ(answer, expected);
    EXPECT_EQ(mAmplifier->ReceivedReports().back(), mRequest);
    // A short 20 ms read returning nothing shows the single request produced no second report.
    EXPECT_TRUE(Read(20).empty());  // exactly one answer
}

TEST_F(VirtualAmplifierTest, CorruptedOrUnhandledFramesAreRecordedButNotAnswered) {
    std::vector<uint8_t> corrupted = mRequest;
    // Flipping one bit keeps the length unchanged but makes the frame fail its check.
    corrupted[8] ^= 0x01;  // checksum
    mDevice->Write(corrupted.data(), corrupted.size());
    std::vector<uint8_t> unhandled = HostReport(3, 0x77, 0xBB, {});
    mDevice->Write(unhandled.data(), unhandled.size());
    // Both writes are counted even though neither is answered; type 3 with sub 0x77 has no
    // handler.
    EXPECT_EQ(mAmplifier->ReceivedCount(), 2u);
    EXPECT_TRUE(Read(20).empty());
}

TEST_F(VirtualAmplifierTest, DropsTheAnswersItIsToldTo) {
    // The first two answers are discarded, so of three requests only the third leaves a queued
    // input report.
    mAmplifier->DropAnswers(2);
    for (int i = 0; i < 3; ++i) {
        mDevice->Write(mRequest.data(), mRequest.size());
    }
    EXPECT_EQ(mAmplifier->PendingInputReports(), 1u);
}

TEST_F(VirtualAmplifierTest, SplitsAnswersAndPutsGarbageBeforeThem) {
    mAmplifier->SplitAnswers(true);
    mAmplifier->GarbageBeforeAnswers(true);
    mDevice->Write(mRequest.data(), mRequest.size());
    std::vector<uint8_t> first = Read();
    std::vector<uint8_t> second = Read();
    ASSERT_EQ(first.size(), 64u);
    ASSERT_EQ(second.size(), 64u);
    std::vector<uint8_t> frame = EncodeDeviceFrame(1, 0x02, 0xDD, {0xF6});
    // Garbage (5 bytes) + frame (8 bytes), split after 6.
    std::vector<uint8_t> joined(first.begin(), first.begin() + 6);
    joined.insert(joined.end(), second.begin(), second.begin() + 7);
    EXPECT_EQ(std::vector<uint8_t>(joined.begin() + 5, joined.end()), frame);
    // The garbage must not contain 0xAA, the byte every answer frame in these tests starts with.
    EXPECT_EQ(std::find(joined.begin(), joined.begin() + 5, 0xAA), joined.begin() + 5);
}

TEST_F(VirtualAmplifierTest, DelaysAnswersWhenAsked) {
    mAmplifier->DelayAnswers(150ms);
    mDevice->Write(mRequest.data(), mRequest.size());
    // A 50 ms read ends before the 150 ms delay, while the following 1000 ms read covers the rest
    // of it.
    EXPECT_TRUE(Read(50).empty());
    EXPECT_EQ(Read(1000).size(), 64u);
}

TEST_F(VirtualAmplifierTest, PacingAllowsOneReportPerMillisecondEachWay) {
    mAmplifier->SetPacing(true);
    const int kRoundTrips = 50;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRoundTrips; ++i) {
        mDevice->Write(mRequest.data(), mRequest.size());
        ASSERT_EQ(Read().size(), 64u);
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    // One frame out and one frame in: never faster than 2 ms a round trip.
    EXPECT_GE(elapsed, kRoundTrips * 2ms);
}

TEST_F(VirtualAmplifierTest, SpontaneousReportsReachTheHost) {
    // A frame pushed without any host request still arrives as a full 64-byte input report.
    mAmplifier->SendFrame(3, 0x0B, 0xDD, {1, 2, 3});
    std::vector<uint8_t> report = Read();
    ASSERT_EQ(report.size(), 64u);
    EXPECT_EQ(report[0], 0xAA);
    EXPECT_EQ(report[3], 3);
}

TEST_F(VirtualAmplifierTest, UnplugFailsOpenHandlesAndHidesTheDevice) {
    std::vector<bool> notices;
    mAmplifier->SetPlugListener([&](bool plugged) { notices.push_back(plugged); });
    auto reading = std::async(std::launch::async, [&] { return Read(5000); });
    // Waiting until the read is actually blocked makes the test show that Unplug wakes a waiting
    // reader, not just one that starts later.
    ASSERT_TRUE(mAmplifier->WaitForBlockedRead(5000ms));
    mAmplifier->Unplug();
    EXPECT_TRUE(reading.get().empty());
    EXPECT_TRUE(mDevice->IsGone());
    EXPECT_EQ(mDevice->Write(mRequest.data(), mRequest.size()), -1);
    EXPECT_FALSE(mDevice->Error().empty());
    EXPECT_TRUE(mBackend->Enumerate(0x0483, 0x5750).empty());
    EXPECT_EQ(mBackend->OpenPath("virtual:0"), nullptr);

    mAmplifier->Plug();
    // Re-plugging does not revive the old handle; only a fresh open reaches the device again.
    EXPECT_TRUE(mDevice->IsGone());  // a new device after re-plugging
    auto fresh = mBackend->OpenPath("virtual:0");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Write(mRequest.data(), mRequest.size()), 65);
    // The listener hears false on Unplug and then true on Plug, in that order.
    EXPECT_EQ(notices, (std::vector<bool>{false, true}));
}

TEST_F(VirtualAmplifierTest, FailsTheStringReadsItIsToldTo) {
    // Bits 0 and 2 are set, and by these expectations they fail the manufacturer and serial reads,
    // while product and indexed reads still succeed.
    mAmplifier->FailStringReads(0b0101u);
    wchar_t text[64];
    EXPECT_EQ(mDevice->GetManufacturerString(text, 64), -1);
    EXPECT_EQ(mDevice->GetProductString(text, 64), 0);
    EXPECT_EQ(mDevice->GetSerialNumberString(text, 64), -1);
    EXPECT_EQ(mDevice->GetIndexedString(1, text, 64), 0);
}

TEST_F(VirtualAmplifierTest, MalformedPathsAreRefused) {
    for (const char* path :
         {"virtual:", "virtual:x", "virtual:-1", "virtual:99999999999", "hid:0"}) {
        EXPECT_EQ(mBackend->OpenPath(path), nullptr) << path;
    }
}

}  // namespace
