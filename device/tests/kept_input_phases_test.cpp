// The input phases the amplifier cannot be asked for: the link follows what
// it writes (the phases, a scene saved, loaded or deleted, the factory
// default), reports them as a reply would, without a frame, and keeps them
// in the amplifier's section of the settings for the next session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "device/device_records.h"
#include "device/dsp_subcommands.h"
#include "device/window_messages.h"
#include "link_fixture.h"
#include "testkit/environment.h"
#include "testkit/temp_dir.h"

namespace {

using test_support::kMainWnd;
using test_support::LinkFixture;

constexpr uint8_t kLow = 4;
constexpr char kSection[] = "dev_0000abcd";

class KeptInputPhasesTest : public LinkFixture {
protected:
    void SetUp() override {
        testkit::SetEnv("XDG_CONFIG_HOME", (mDir.path() / "config").string());
        mLink.KeepInputPhasesIn(kSection);
    }
    void Invert(uint8_t scene, uint8_t input, uint8_t inverted) {
        const uint8_t phases[] = {inverted};
        ASSERT_TRUE(mLink.Input_Phase_Ctrl({scene, kLow, input, input}, phases, true));
    }
    // The phases of the low-level inputs 0..7 of `scene` as the link reports
    // them to the main window.
    std::vector<int> Reported(device::DeviceLink& link, uint8_t scene) {
        mMessages->Take();
        const size_t amplifierFramesBefore = mAmplifier->ReceivedReports().size();
        link.Report_Kept_Input_Phases({scene, kLow, 0, 7});
        EXPECT_EQ(mAmplifier->ReceivedReports().size(), amplifierFramesBefore) << "nothing asked";
        std::vector<platform::PostedMessage> messages = mMessages->Take();
        EXPECT_EQ(messages.size(), 1u);
        std::vector<int> phases;
        for (const platform::PostedMessage& m : messages) {
            const auto* r = test_support::RecordOf<device::InputChannelRecord>(m);
            if (m.target == kMainWnd && m.wParam == device::DSP_INPUT_CH_PHASE && r != nullptr &&
                r->scene == scene && r->source == kLow && r->first == 0 && r->last == 7) {
                phases.assign(r->values.begin(), r->values.begin() + 8);
            }
        }
        return phases;
    }

    testkit::TempDir mDir;
};

TEST_F(KeptInputPhasesTest, TheySetAndFollowTheScenesAndTheFactoryDefault) {
    EXPECT_EQ(Reported(mLink, 0), std::vector<int>(8, 0)) << "the factory's, never set";
    Invert(0, 2, 1);
    Invert(0, 5, 1);
    EXPECT_EQ(Reported(mLink, 0), (std::vector<int>{0, 0, 1, 0, 0, 1, 0, 0}));

    ASSERT_TRUE(mLink.SaveScene(3, 0));  // the slot takes the working state's
    Invert(0, 5, 0);
    ASSERT_TRUE(mLink.ReadScene(3, 0));  // and gives them back
    EXPECT_EQ(Reported(mLink, 0), (std::vector<int>{0, 0, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(mProtocol->State(0).sources[kLow].inputPhase[5], 1) << "as the amplifier has it";

    ASSERT_TRUE(mLink.SaveScene(4, 1));  // a whole configuration's slot: no phases were sent
    EXPECT_EQ(Reported(mLink, 4), std::vector<int>(8, 0));
    ASSERT_TRUE(mLink.DeleteScene(3));
    EXPECT_EQ(Reported(mLink, 3), std::vector<int>(8, 0));

    ASSERT_TRUE(mLink.SaveScene(6, 0));
    ASSERT_TRUE(mLink.MCU_Factory_Default_Ctrl());
    EXPECT_EQ(Reported(mLink, 0), std::vector<int>(8, 0));
    EXPECT_EQ(Reported(mLink, 6), std::vector<int>(8, 0));
}

// A new session of the program, with a link of its own, reports what the
// last one set on this amplifier; another amplifier reports its own.
TEST_F(KeptInputPhasesTest, TheyOutlastTheSessionWithTheAmplifier) {
    Invert(0, 1, 1);
    Invert(2, 7, 1);
    device::DeviceLink next(mBackend);
    next.SetMainWnd(kMainWnd);
    next.OpenHIDDevice("");
    next.KeepInputPhasesIn(kSection);
    EXPECT_EQ(Reported(next, 0), (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Reported(next, 2), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1}));
    next.KeepInputPhasesIn("dev_00001234");
    EXPECT_EQ(Reported(next, 0), std::vector<int>(8, 0));
}

}  // namespace
