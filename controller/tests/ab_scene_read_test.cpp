// The A/B compare's scene read says it ended as every job does, by a step
// the controller handles: the comparison begins with the slot then, whoever
// shows it.
#include <gtest/gtest.h>

#include "controller/history/ab_compare.h"
#include "controller_fixture.h"

namespace {

using controller::AbCompare;

class AbSceneReadTest : public test_support::ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        virtual_device::AmplifierState slot = Amp();
        slot.channels[1].trimAttenuation =
            static_cast<uint8_t>(slot.channels[1].trimAttenuation + 3);
        mDemo.protocol->SetState(2, slot);
        mDemo.protocol->SetValidMask(1u << 1);
        ASSERT_TRUE(ConnectAndSync());
        mManager->Jobs().SetJobWaits({0, 0, 20});
        mManager->Compare().SetSceneReadListener(
            [this](AbCompare::SceneRead read) { mHeard.push_back(read); });
    }
    std::vector<AbCompare::SceneRead> mHeard;
};

TEST_F(AbSceneReadTest, TheReadsStepBeginsTheCompareWithTheSlotAndTellsTheListenerOnce) {
    const float trim = mManager->WorkingProfile().channels[1].gain;
    ASSERT_TRUE(mManager->Compare().StartSceneRead(2));
    EXPECT_FALSE(mManager->Compare().StartSceneRead(2)) << "one read at a time";
    ASSERT_TRUE(Pump([&] { return !mHeard.empty(); }));
    EXPECT_EQ(mHeard, (std::vector<AbCompare::SceneRead>{AbCompare::SceneRead::kRead}));
    ASSERT_TRUE(mManager->Compare().Active());
    EXPECT_FALSE(mManager->Compare().Same());
    ASSERT_TRUE(mManager->Compare().Switch());
    Settle();
    EXPECT_EQ(mManager->WorkingProfile().channels[1].gain, trim - 3.0f) << "B is the slot";
}

// A snapshot chosen as B while a scene is still being read stays B: the read
// that ends after it is no longer wanted and tells no one.
TEST_F(AbSceneReadTest, ASnapshotChosenDuringTheReadStaysB) {
    mManager->Compare().TakeSnapshot();
    const int hidden = mUi.mLoadingHidden;
    ASSERT_TRUE(mManager->Compare().StartSceneRead(2));
    mManager->Compare().BeginWithSnapshot();
    ASSERT_TRUE(Pump([&] { return mUi.mLoadingHidden > hidden; }));
    Settle();
    EXPECT_TRUE(mHeard.empty());
    ASSERT_TRUE(mManager->Compare().Active());
    EXPECT_TRUE(mManager->Compare().Same()) << "B is the snapshot of this very tune";
}

// With the amplifier gone a switch sends nothing and ends the compare on what
// the amplifier last played.
TEST_F(AbSceneReadTest, ASwitchAfterTheAmplifierWentEndsTheCompareAndChangesNothing) {
    const float trim = mManager->WorkingProfile().channels[1].gain;
    ASSERT_TRUE(mManager->Compare().StartSceneRead(2));
    ASSERT_TRUE(Pump([&] { return !mHeard.empty(); }));
    mDemo.amplifier->Unplug();
    mManager->Device().DevicePlugOut(mPath);  // as the system reports it
    ASSERT_TRUE(Pump([&] { return !mManager->Context().IsSynchronised(); }));
    EXPECT_FALSE(mManager->Compare().Switch());
    EXPECT_FALSE(mManager->Compare().Active());
    EXPECT_EQ(mManager->WorkingProfile().channels[1].gain, trim);
}

}  // namespace
