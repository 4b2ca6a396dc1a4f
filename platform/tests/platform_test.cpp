// The platform stand-ins: message posting and record ownership, the single
// instance guard.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/message_post.h"
#include "platform/single_instance.h"

namespace {

// A name no other run of these tests holds at the same time.
std::string UniqueName(const std::string& prefix) {
    // The steady clock's tick count makes names taken at different moments differ.
    return prefix + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Counts live records, to see that every record is freed exactly once.
struct CountedRecord : platform::PostedRecord {
    // The counter rises on construction and falls on destruction, so zero at the end means each
    // record made was destroyed.
    explicit CountedRecord(int* live) : mLive(live) { ++*mLive; }
    ~CountedRecord() override { --*mLive; }
    int* mLive;
};

// Keeps the messages posted to window 1; other windows do not exist.
class OneWindowSink : public platform::MessageSink {
public:
    bool Post(platform::PostedMessage message) override {
        // Refusing every target but 1 stands in for a window that no longer exists, so tests can
        // see what becomes of an undelivered record.
        if (message.target != 1) {
            return false;
        }
        // The lock orders the pushes from the four posting threads in the threaded test.
        std::lock_guard<std::mutex> hold(mLock);
        mMessages.push_back(std::move(message));
        return true;
    }
    std::mutex mLock;
    std::vector<platform::PostedMessage> mMessages;
};

class MessagePostTest : public ::testing::Test {
protected:
    // The sink is process-wide, so it is cleared after each test; otherwise a later test would
    // post into this test's sink.
    void TearDown() override { platform::SetMessageSink(nullptr); }
};

TEST_F(MessagePostTest, DeliversNumberParametersAndRecord) {
    auto sink = std::make_shared<OneWindowSink>();
    platform::SetMessageSink(sink);
    ASSERT_TRUE(platform::PostMessage(1, 1234, 0x07, -3, platform::MakeRecord<int>(42)));
    ASSERT_EQ(sink->mMessages.size(), 1u);
    const platform::PostedMessage& message = sink->mMessages[0];
    EXPECT_EQ(message.message, 1234u);
    EXPECT_EQ(message.wParam, 0x07u);
    EXPECT_EQ(message.lParam, -3);
    ASSERT_NE(platform::RecordValue<int>(message.record), nullptr);
    EXPECT_EQ(*platform::RecordValue<int>(message.record), 42);
    // Asking for the record as another type yields null rather than a reinterpretation of the int.
    EXPECT_EQ(platform::RecordValue<double>(message.record), nullptr);  // wrong type
}

TEST_F(MessagePostTest, ARecordForAWindowThatIsGoneIsFreed) {
    int live = 0;
    auto sink = std::make_shared<OneWindowSink>();
    platform::SetMessageSink(sink);
    // Three refused posts follow: an unknown window, kNoWindow, and no sink at all; live stays 0
    // only if each refused record is destroyed.
    EXPECT_FALSE(platform::PostMessage(2, 1234, 0, 0, std::make_unique<CountedRecord>(&live)));
    EXPECT_FALSE(platform::PostMessage(platform::kNoWindow, 1234, 0, 0,
                                       std::make_unique<CountedRecord>(&live)));
    platform::SetMessageSink(nullptr);
    EXPECT_FALSE(platform::PostMessage(1, 1234, 0, 0, std::make_unique<CountedRecord>(&live)));
    EXPECT_EQ(live, 0);

    platform::SetMessageSink(sink);
    EXPECT_TRUE(platform::PostMessage(1, 1234, 0, 0, std::make_unique<CountedRecord>(&live)));
    EXPECT_EQ(live, 1);
    // Clearing the vector destroys the stored message and the record it owns, bringing live back
    // to 0.
    sink->mMessages.clear();  // the receiver releases it
    EXPECT_EQ(live, 0);
}

TEST_F(MessagePostTest, ManyThreadsPostWhileTheSinkChanges) {
    auto sink = std::make_shared<OneWindowSink>();
    platform::SetMessageSink(sink);
    std::vector<std::thread> posters;
    // Four threads post 500 messages each, 2000 in all, while the main thread switches the sink
    // off and on 50 times.
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([] {
            for (int i = 0; i < 500; ++i) {
                platform::PostMessage(1, 1235, static_cast<uintptr_t>(i), 0,
                                      platform::MakeRecord<int>(i));
            }
        });
    }
    for (int i = 0; i < 50; ++i) {
        platform::SetMessageSink(i % 2 == 0 ? nullptr : sink);
    }
    // The sink is left installed, so posts made after the switching loop are all kept.
    platform::SetMessageSink(sink);
    for (auto& poster : posters) {
        poster.join();
    }
    std::lock_guard<std::mutex> hold(sink->mLock);
    // Posts made while no sink was set are dropped, so 2000 is only an upper bound.
    EXPECT_LE(sink->mMessages.size(), 2000u);
    for (const auto& message : sink->mMessages) {
        // Each kept message must carry the record built for its own wParam, so numbers and records
        // from different posts never mix.
        EXPECT_EQ(*platform::RecordValue<int>(message.record), static_cast<int>(message.wParam));
    }
}

TEST(SingleInstanceTest, ASecondHolderOfTheSameNameIsRefused) {
    const std::string name = UniqueName("TQ_TEST_INSTANCE_");
    {
        // The first holder takes the name; a second lock on it is refused while the first lives,
        // and a different name is not affected.
        platform::SingleInstanceLock first(name);
        EXPECT_TRUE(first.IsFirstInstance());
        platform::SingleInstanceLock second(name);
        EXPECT_FALSE(second.IsFirstInstance());
        platform::SingleInstanceLock other(name + "_other");
        EXPECT_TRUE(other.IsFirstInstance());
    }
    // Once the scope closes, all three locks are gone and the name can be taken again.
    platform::SingleInstanceLock again(name);
    EXPECT_TRUE(again.IsFirstInstance());
}

TEST(SingleInstanceTest, AWaitingHolderGetsTheLockWhenTheFirstLetsGo) {
    using std::chrono::milliseconds;
    const std::string name = UniqueName("TQ_TEST_WAIT_");
    auto first = std::make_unique<platform::SingleInstanceLock>(name);
    ASSERT_TRUE(first->IsFirstInstance());
    platform::SingleInstanceLock waiting(name);
    ASSERT_FALSE(waiting.IsFirstInstance());
    // Neither a single attempt nor a bounded wait succeeds while the first holder is alive.
    EXPECT_FALSE(waiting.TryTake());
    EXPECT_FALSE(waiting.TakeWithin(milliseconds(150), milliseconds(20)));
    EXPECT_FALSE(waiting.IsFirstInstance());

    // Released while the second copy waits; it must then take the lock.
    std::thread release([&first] {
        // The holder is released only after the waiter has started waiting, so TakeWithin must
        // notice the release while it waits.
        std::this_thread::sleep_for(milliseconds(200));
        first.reset();
    });
    // The 10000 ms limit leaves ample room for the release after 200 ms.
    EXPECT_TRUE(waiting.TakeWithin(milliseconds(10000), milliseconds(20)));
    release.join();
    EXPECT_TRUE(waiting.IsFirstInstance());
    // Now it is the holder: a newcomer is refused.
    platform::SingleInstanceLock late(name);
    EXPECT_FALSE(late.IsFirstInstance());
}

}  // namespace
