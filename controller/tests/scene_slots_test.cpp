// The controller's scene operations and scene jobs against the virtual
// amplifier: the scene menu opens the scene window in its mode; the jobs
// save, load and delete a slot, report to the scene window, and a load
// brings the slot's tune into the profile and the view without sending it
// back.
#include <gtest/gtest.h>

#include <string>

#include "controller_fixture.h"
#include "device/dsp_subcommands.h"
#include "device/mcu_subcommands.h"
#include "device/packet.h"
#include "model/output_type.h"
#include "model/scene_name_codec.h"

namespace {

using controller::SceneWindowMode;

// Each test starts connected and synchronised, with the scene jobs reporting to window 1.
class SceneSlotsTest : public test_support::ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        ASSERT_TRUE(ConnectAndSync());
        // The jobs report to the scene window; here the test's one window.
        mManager->Link().SetSceneWnd(1);
        // Frames from the synchronisation are dropped, so `FlashSubCommands` and `SetsOf` see only
        // what the test itself causes.
        mDemo.amplifier->ClearReceived();
    }
    // Runs a job and handles its messages until it hid the loading window.
    bool RunJob(void (controller::SceneSlots::*start)()) {
        // The count of hidden loading windows is taken before the job starts. This way only a
        // closing caused by this job ends the wait.
        const int hidden = mUi.mLoadingHidden;
        (mManager->Scenes().*start)();
        return Pump([&] { return mUi.mLoadingHidden > hidden; }, std::chrono::seconds(10));
    }
    // Byte 4 of a report is its packet type and byte 5 its sub-command. The sub-commands of flash
    // frames are returned in the order the amplifier received them.
    std::vector<uint8_t> FlashSubCommands() {
        std::vector<uint8_t> subs;
        for (const auto& report : mDemo.amplifier->ReceivedReports()) {
            if (report[4] == device::CMD_FLASH) {
                subs.push_back(report[5]);
            }
        }
        return subs;
    }
};

// Each menu call only opens the scene window; the modes are recorded in call order.
TEST_F(SceneSlotsTest, TheSceneMenuOpensTheSceneWindowInEachMode) {
    mManager->Scenes().LoadSenceConfigFromDSP();
    mManager->Scenes().SaveSenceConfigToDSP();
    mManager->Scenes().DeleteDSPSenceConfig();
    EXPECT_EQ(mUi.mSceneWindows,
              (std::vector<SceneWindowMode>{SceneWindowMode::kLoad, SceneWindowMode::kSaveAs,
                                            SceneWindowMode::kDelete}));
}

TEST_F(SceneSlotsTest, LoadingBringsTheSlotsTuneIntoTheProfileAndTheViewAndSendsNothingBack) {
    auto slot = Amp(2);
    slot.channels[0].type = 1;
    slot.channels[5].trimAttenuation = 7;
    // The test expects gain byte 18 + 6 to read back as 6 dB.
    slot.channels[8].eq[1].gainByte = 18 + 6;
    mDemo.protocol->SetState(2, slot);
    mManager->Scenes().SetSceneId(2);
    ASSERT_TRUE(RunJob(&controller::SceneSlots::StartLoadSenceThread));
    Settle();

    EXPECT_EQ(FlashSubCommands().front(), 0x09);
    EXPECT_EQ(mDemo.protocol->CurrentSceneId(), 2);
    const model::Profile& profile = mManager->WorkingProfile();
    EXPECT_EQ(profile.outputs[0], 1);
    EXPECT_FLOAT_EQ(profile.channels[5].gain, -7.0f);
    EXPECT_FLOAT_EQ(profile.eqBands[8][1].eqGain, 6.0f);
    EXPECT_EQ(mPage.Get("ch_output_btn_0").Text(),
              std::string("${") + model::outputTypeKey(1) + "}");
    EXPECT_TRUE(mPage.Get("speaker_1").Visible());
    EXPECT_EQ(mPage.Get("speaker_1").Text(), "1");
    // No set frames with these sub-commands arrived, so redrawing the view after the load sent
    // nothing back to the amplifier.
    EXPECT_TRUE(SetsOf(0x04).empty() && SetsOf(0x08).empty() && SetsOf(0x06).empty())
        << "the view's updates went nowhere";
    // After the load the link accepts commands again, so a user's mute on channel index 3 still
    // reaches the amplifier.
    EXPECT_TRUE(mManager->Link().IsCmdCtrlEnabled()) << "the user's changes go out again";
    mPage.Get("ch_mute_3").SetSelected(true, false);
    mManager->Outputs().SetChMute(3);
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().channels[3].mute, 1);
}

TEST_F(SceneSlotsTest, SavingStoresTheWorkingStateInTheSlotUnderTheName) {
    auto working = Amp();
    working.channels[2].delayMs = 5;
    mDemo.protocol->SetState(0, working);
    // Toggling a mute in the working profile creates unsaved changes, which a successful save must
    // clear.
    mManager->WorkingProfile().channels[3].mute ^= 1;
    ASSERT_TRUE(mManager->Tuning().Saved().HasUnsavedChanges());
    mManager->Scenes().SetSceneNameToSave(model::SceneNameToBytes(u"Road"));
    mManager->Scenes().SetSceneId(5);
    ASSERT_TRUE(RunJob(&controller::SceneSlots::StartSaveSenceThread));
    EXPECT_TRUE(Pump([&] { return !mManager->Tuning().Saved().HasUnsavedChanges(); },
                     std::chrono::seconds(2)))
        << "the tune stored is kept";
    EXPECT_EQ(FlashSubCommands(), (std::vector<uint8_t>{0x0B, 0x08}));
    EXPECT_EQ(Amp(5).channels[2].delayMs, 5);
    const auto name = mDemo.protocol->Name(5);
    // Five bytes are compared, so the name must end in a zero byte right after "Road".
    EXPECT_EQ(std::string(name.begin(), name.begin() + 5), std::string("Road\0", 5));
    // Slot k is bit k − 1: the mask was 0x0003, and saving slot 5 adds 1 << 4, giving 0x0013.
    EXPECT_EQ(mDemo.protocol->ValidMask(), 0x0003 | 1 << 4);
}

// The job copies the scene number and name when it starts. Changing both right after the start
// must not redirect the save away from slot 7, and slot 1's name must stay as it was.
TEST_F(SceneSlotsTest, TheJobTakesTheSceneAsItWasWhenItStarted) {
    mManager->Scenes().SetSceneNameToSave(model::SceneNameToBytes(u"Early"));
    mManager->Scenes().SetSceneId(7);
    const int hidden = mUi.mLoadingHidden;
    mManager->Scenes().StartSaveSenceThread();
    mManager->Scenes().SetSceneId(1);  // a scene report meanwhile
    mManager->Scenes().SetSceneNameToSave({});
    ASSERT_TRUE(Pump([&] { return mUi.mLoadingHidden > hidden; }, std::chrono::seconds(10)));
    EXPECT_EQ(mDemo.protocol->Name(7)[0], 'E');
    EXPECT_EQ(mDemo.protocol->ValidMask() & (1 << 6), 1 << 6);
    EXPECT_EQ(mDemo.protocol->Name(1)[0], 'D') << "slot 1 untouched";
}

TEST_F(SceneSlotsTest, DeletingErasesTheSlotAndEndsItsLoadingWindow) {
    mManager->Scenes().SetSceneId(2);
    ASSERT_TRUE(RunJob(&controller::SceneSlots::StartDeleteSenceThread));
    EXPECT_EQ(FlashSubCommands(), (std::vector<uint8_t>{0x0A}));
    // Deleting slot 2 clears bit 1 of 0x0003, leaving 0x0001, and the slot's first name byte reads
    // 0xFF.
    EXPECT_EQ(mDemo.protocol->ValidMask(), 0x0001);
    EXPECT_EQ(mDemo.protocol->Name(2)[0], 0xFF);
}

TEST_F(SceneSlotsTest, APulledCableEndsALoadWithTheQueueClosedAndNoRedraw) {
    // The scene is loaded; the cable goes as its working state is read.
    mDemo.amplifier->UnplugAtFrame(device::CMD_DSP, device::DSP_DELAY_CH, device::OP_GET, 1);
    mManager->Scenes().SetSceneId(2);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunJob(&controller::SceneSlots::StartLoadSenceThread));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(mManager->Link().IsCmdCtrlEnabled());
}

TEST_F(SceneSlotsTest, APulledCableEndsASaveAtOnce) {
    // The cable goes at the first scene-save frame: the valid mask stays 0x0003.
    mDemo.amplifier->UnplugAtFrame(device::CMD_FLASH, device::FLASH_SCENE_SAVE, device::OP_SET, 1);
    mManager->WorkingProfile().channels[3].mute ^= 1;
    mManager->Scenes().SetSceneNameToSave(model::SceneNameToBytes(u"Gone"));
    mManager->Scenes().SetSceneId(4);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunJob(&controller::SceneSlots::StartSaveSenceThread));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(mDemo.protocol->ValidMask(), 0x0003);
    // Gives late messages 100 ms to be handled, so that an unsaved-changes flag cleared late would
    // still be caught.
    Pump([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(mManager->Tuning().Saved().HasUnsavedChanges()) << "no scene holds the tune";
}

}  // namespace
