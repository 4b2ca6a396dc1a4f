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

}  // namespace
