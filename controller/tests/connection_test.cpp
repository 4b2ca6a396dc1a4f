// Connecting to the amplifier, the first synchronisation, device names and
// nicknames, faults on the way in.
#include <gtest/gtest.h>

#include "app/settings.h"
#include "controller/core/controller_messages.h"
#include "controller_fixture.h"
#include "device/dsp_subcommands.h"
#include "device/packet.h"
#include "model/device_names.h"
#include "model/units.h"

namespace {

using test_support::ControllerTest;

// Uses the fixture's demo amplifier, whose firmware reports model 94 and version 1.32. Every value
// checked below was read from that device during ConnectAndSync, not set by the test.
TEST_F(ControllerTest, ConnectingReadsTheWholeDeviceStateIntoProfileAndView) {
    ASSERT_TRUE(ConnectAndSync());
    const model::Profile& profile = mManager->WorkingProfile();

    EXPECT_EQ(profile.deviceModel, 94);
    EXPECT_EQ(profile.fwMainVersion, 1);
    EXPECT_EQ(profile.fwSlaveVersion, 32);
    // The demo tune: rear and centre 3 dB down, fronts 1.25 ms late, a dip
    // at band 13 of the fronts, the volume at -12 dB.
    EXPECT_FLOAT_EQ(profile.channels[4].gain, -3.0f);
    EXPECT_FLOAT_EQ(profile.channels[0].gain, 0.0f);
    EXPECT_NEAR(profile.channels[0].delay, 1.25f, 1e-4);
    EXPECT_NEAR(profile.channels[9].delay, 2.0f, 1e-4);
    EXPECT_FLOAT_EQ(profile.eqArray(0)[13].eqGain, -3.0f);
    EXPECT_FLOAT_EQ(profile.eqArray(0)[4].eqGain, 2.5f);
    EXPECT_FALSE(profile.channels[0].bypass);
    EXPECT_EQ(profile.mainVolume, 14);  // 10^((-12 + 60) / 41.25) = 14.6
    const virtual_device::AmplifierState amp = Amp();
    // Each of the 10 outputs must mirror the virtual amplifier's own state: its output type and
    // its high-pass crossover frequency.
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(profile.outputs[c], amp.channels[c].type) << "output " << c;
        EXPECT_EQ(profile.channels[c].crossover.hp.fs, amp.channels[c].highPass.frequency);
    }
    // Bits 0 and 1 are set, so exactly scenes 0 and 1 are marked valid; their names are checked
    // next.
    EXPECT_EQ(mManager->Scenes().SceneValidMask(), 0x0003u);
    EXPECT_EQ(mManager->Scenes().SceneName(0), u"Daily");
    EXPECT_EQ(mManager->Scenes().SceneName(1), u"Bass Boost");  // a slot keeps the whole name

    EXPECT_EQ(mPage.Get("edit_ch_volume_4").Text(), "-3dB");
    // The slider counts tenths of a decibel: the -3 dB trim of output 4 sits at -30, just as a
    // slider value of -70 later gives -7 dB.
    EXPECT_EQ(mPage.Get("slider_ch_volume_4").Value(), -30);
    EXPECT_EQ(mPage.Get("edit_ch_delay_0").Text(), model::formatDelayText(0, 1.25f));
    EXPECT_EQ(mPage.Get("slider_main_volume").Value(), 14);
    // The button text is a ${...} key, not the final text. Messages in mUi use the same form, with
    // two parts joined by "|".
    EXPECT_EQ(mPage.Get("btnConnect").Text(), "${btn_connected}");
    EXPECT_TRUE(mPage.Get("btnConnect").Selected());
    EXPECT_EQ(mPage.Get("btnConnect").TextColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(mManager->Link().IsCmdCtrlEnabled());
    // One loading overlay covers the whole connection, and the empty message list shows that
    // neither the version check nor the read had anything to report.
    EXPECT_EQ(mUi.mLoadingShown, 1);
    EXPECT_TRUE(mUi.mMessages.empty());
}

// The initial read only asks the amplifier: not a single set frame may be sent back, while the
// parameter-by-parameter read takes more than 100 get frames.
TEST_F(ControllerTest, TheFirstSynchronisationSendsNothingBack) {
    ASSERT_TRUE(ConnectAndSync());
    Settle();
    EXPECT_TRUE(DspFrames(device::OP_SET).empty());
    EXPECT_GT(DspFrames(device::OP_GET).size(), 100u);
}

TEST_F(ControllerTest, ClickingConnectWhileConnectedDisconnects) {
    ASSERT_TRUE(ConnectAndSync());
    // Passing true marks a click by the user; with the link already open, it closes the link
    // instead of connecting again.
    mManager->Device().ConnectDevice(true);
    EXPECT_FALSE(mManager->Link().IsConnected());
    EXPECT_EQ(mPage.Get("btnConnect").Text(), "${btn_disconnected}");
    EXPECT_EQ(mPage.Get("btnConnect").TextColor(), 0xFFFF0000u);
    // -1 is what the working profile holds once no device is known.
    EXPECT_EQ(mManager->WorkingProfile().deviceModel, -1);
    // The amplifier was told that the PC lets go.
    auto reports = mDemo.amplifier->ReceivedReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back()[5], 0x1F);
    EXPECT_EQ(reports.back()[7], 0x00);
}

TEST_F(ControllerTest, WithoutADeviceOnlyAUserConnectTellsTheUser) {
    mDemo.amplifier->Unplug();
    mManager->Device().UpdateDeviceList();
    mManager->Device().SelectFirstDevice();
    // With the only amplifier unplugged, the list is empty and nothing is selected.
    EXPECT_TRUE(mManager->Device().SelectedPath().empty());
    // An automatic attempt (false) fails silently; only the user's click that follows produces
    // exactly one message.
    mManager->Device().ConnectDevice(false);
    EXPECT_TRUE(mUi.mMessages.empty());
    mManager->Device().ConnectDevice(true);
    ASSERT_EQ(mUi.mMessages.size(), 1u);
    EXPECT_EQ(mUi.mMessages[0], "${tips}|${device_connect_fail}");
    EXPECT_EQ(mPage.Get("btnConnect").Text(), "${btn_disconnected}");
}

TEST_F(ControllerTest, ADeviceInUpgradeModeIsNotReadParameterByParameter) {
    // Puts the virtual protocol out of its normal mode, so the handshake reports a device that
    // cannot be read.
    mDemo.protocol->SetNormalMode(false);
    mManager->Device().UpdateDeviceList();
    mManager->Device().SelectFirstDevice();
    mManager->Device().ConnectDevice(false);
    // The attempt ends by hiding the loading overlay; the wait is capped at 5 s.
    ASSERT_TRUE(Pump([&] { return mUi.mLoadingHidden > 0; }, std::chrono::seconds(5)));
    Settle();
    EXPECT_TRUE(DspFrames(device::OP_GET).empty());
    ASSERT_FALSE(mUi.mMessages.empty());
    EXPECT_EQ(mUi.mMessages[0], "${tips}|${device_status_unnormal}");
    EXPECT_FALSE(mManager->Context().IsSynchronised());
}

TEST_F(ControllerTest, ANeverAnsweredHandshakeFailsTheConnection) {
    mDemo.amplifier->DropAnswers(2);  // PC_Connect (never answered) and the handshake
    mManager->Device().UpdateDeviceList();
    mManager->Device().SelectFirstDevice();
    mManager->Device().ConnectDevice(false);
    // The link waits its full 10 s for the answer, on the worker thread.
    ASSERT_TRUE(Pump([&] { return !mUi.mMessages.empty(); }, std::chrono::seconds(20)));
    Settle();
    EXPECT_EQ(mUi.mMessages[0], "${tips}|${device_connect_fail}");
    EXPECT_FALSE(mManager->Link().IsConnected());
    // After a failed handshake the profile keeps -1 and no parameter is requested.
    EXPECT_EQ(mManager->WorkingProfile().deviceModel, -1);
    EXPECT_TRUE(DspFrames(device::OP_GET).empty());
}

TEST_F(ControllerTest, AnOlderFirmwareAsksForTheForcedUpdateAndANewerOneTells) {
    virtual_device::ProtocolOptions older;
    // A slave version of 31 on a device otherwise like the demo gives firmware 1.31, below the
    // 1.32 the controller compares against, as the question's text shows.
    older.slaveVersion = 31;
    auto oldAmp = std::make_shared<virtual_device::VirtualAmplifier>(L"OLD");
    virtual_device::AmplifierProtocol::InstallOn(oldAmp, older);
    // Unplugging AMP-A leaves the new amplifier as the only device for ConnectAndSync to pick.
    mDemo.amplifier->Unplug();
    mBackend->Add(oldAmp);
    // The one queued answer declines the question, so no forced-update window opens.
    mUi.mAnswers = {false};  // the update is declined
    ASSERT_TRUE(ConnectAndSync());
    Settle();
    ASSERT_FALSE(mUi.mAsked.empty());
    EXPECT_EQ(mUi.mAsked.back(), "${tips}|device 1.31 older than 1.32, update?");
    EXPECT_TRUE(mUi.mForceUpdateWindows.empty());
    mManager->Device().DisconnectDevice();

    virtual_device::ProtocolOptions newer;
    // Version 2.0 is above 1.32, so the user is only told, by a message rather than a question.
    newer.masterVersion = 2;
    newer.slaveVersion = 0;
    auto newAmp = std::make_shared<virtual_device::VirtualAmplifier>(L"NEW");
    virtual_device::AmplifierProtocol::InstallOn(newAmp, newer);
    oldAmp->Unplug();
    mBackend->Add(newAmp);
    // Cleared so that the single message expected comes from this second connection.
    mUi.mMessages.clear();
    ASSERT_TRUE(ConnectAndSync());
    ASSERT_EQ(mUi.mMessages.size(), 1u);
    EXPECT_EQ(mUi.mMessages[0], "${tips}|device 2.0 newer than 1.32");
}

TEST_F(ControllerTest, PullingTheCableDuringTheSynchronisationNeitherCrashesNorHangs) {
    // The virtual amplifier vanishes when it receives a get frame for the channel delays, partway
    // through the read.
    mDemo.amplifier->UnplugAtFrame(device::CMD_DSP, device::DSP_DELAY_CH, device::OP_GET, 1);
    mManager->Device().UpdateDeviceList();
    mManager->Device().SelectFirstDevice();
    mManager->Device().ConnectDevice(false);
    // Waits up to 15 s for the interrupted read to give up and hide the overlay.
    ASSERT_TRUE(Pump([&] { return mUi.mLoadingHidden > 0; }, std::chrono::seconds(15)));
    // The controller learns of the removal through the plug-out notice for the connected path,
    // which drops the link and reports the device by name.
    mManager->Device().DevicePlugOut(mPath);
    Settle();
    EXPECT_FALSE(mManager->Link().IsConnected());
    EXPECT_FALSE(mManager->Context().IsSynchronised());
    ASSERT_FALSE(mUi.mMessages.empty());
    EXPECT_EQ(mUi.mMessages.back(), "${tips}|AMP-A was unplugged");

    // Plugged back in: connects again and shows the device's state.
    mDemo.amplifier->Plug();
    // Counting hides from here makes the wait below need a new, complete synchronisation, not the
    // one that already ended.
    const int hidden = mUi.mLoadingHidden;
    mManager->Device().DevicePlugin(mPath);
    ASSERT_TRUE(
        Pump([&] { return mManager->Context().IsSynchronised() && mUi.mLoadingHidden > hidden; }));
    // The -3 dB on output 4 comes from reading the demo tune again.
    EXPECT_FLOAT_EQ(mManager->WorkingProfile().channels[4].gain, -3.0f);
    EXPECT_EQ(mPage.Get("edit_ch_volume_4").Text(), "-3dB");
}

TEST_F(ControllerTest, UnpluggingADeviceThatIsNotConnectedOnlyRefreshesTheList) {
    // AMP-B is added beside AMP-A but never connected.
    auto other = virtual_device::MakeDemoAmplifier(L"AMP-B");
    std::string otherPath = mBackend->Add(other.amplifier);
    ASSERT_TRUE(ConnectAndSync());
    other.amplifier->Unplug();
    // Only the list is refreshed: one device is left, the link to AMP-A stays open and nothing is
    // said.
    mManager->Device().DevicePlugOut(otherPath);
    EXPECT_TRUE(mManager->Link().IsConnected());
    EXPECT_EQ(mManager->Device().DevicePaths().size(), 1u);
    EXPECT_TRUE(mUi.mMessages.empty());
}

TEST_F(ControllerTest, SwitchingDevicesKeepsEachDevicesTuneForTheSession) {
    auto other = virtual_device::MakeDemoAmplifier(L"AMP-B");
    mBackend->Add(other.amplifier);
    ASSERT_TRUE(ConnectAndSync());
    ASSERT_EQ(mManager->Device().DeviceNames(), (std::vector<std::string>{"AMP-A", "AMP-B"}));
    mPage.Get("slider_ch_volume_2").SetValue(-70);
    // Applies the slider: -70 tenths makes output 2 of AMP-A -7 dB before the switch.
    mManager->Outputs().SetChVolumeSlider(2, false, false, true);

    mPage.Get("btn_devices").SelectItem(1, false);
    // SetDevice connects to the device chosen in btn_devices; two hides are expected by now, one
    // per connection.
    mManager->Device().SetDevice();
    ASSERT_TRUE(
        Pump([&] { return mManager->Context().IsSynchronised() && mUi.mLoadingHidden >= 2; }));
    EXPECT_EQ(mManager->Device().SelectedName(), "AMP-B");
    // Leaving AMP-A keeps its edited profile in a cache keyed by device name, while AMP-B is read
    // fresh at 0 dB.
    EXPECT_TRUE(mManager->Device().HasCachedProfile("AMP-A"));
    EXPECT_FLOAT_EQ(mManager->WorkingProfile().channels[2].gain, 0.0f);

    const size_t requestsBefore = DspFrames(device::OP_GET).size();
    mPage.Get("btn_devices").SelectItem(0, false);
    mManager->Device().SetDevice();
    ASSERT_TRUE(
        Pump([&] { return mManager->Context().IsSynchronised() && mUi.mLoadingHidden >= 3; }));
    // Back on A: shown from the kept tune, without reading the device.
    EXPECT_EQ(DspFrames(device::OP_GET).size(), requestsBefore);
    EXPECT_FLOAT_EQ(mManager->WorkingProfile().channels[2].gain, -7.0f);
    EXPECT_EQ(mPage.Get("edit_ch_volume_2").Text(), "-7dB");
}

TEST_F(ControllerTest, ABlankNicknameFallsBackToTheDeviceName) {
    mManager->Device().UpdateDeviceList();
    mManager->Device().SelectFirstDevice();
    // Editing swaps the device combo for an edit box filled with the selected device's name.
    mManager->Device().EditDeviceName();
    EXPECT_TRUE(mPage.Get("edit_device_name").Visible());
    EXPECT_FALSE(mPage.Get("btn_devices").Visible());
    EXPECT_EQ(mPage.Get("edit_device_name").Text(), "AMP-A");

    // Leading and trailing spaces are trimmed. The nickname is stored under the device's key, both
    // on its own and as "name|nickname".
    mPage.Get("edit_device_name").SetText("  Blue van  ");
    mManager->Device().CommitDeviceName();
    Settle();
    const std::string key = model::DeviceKeyOf("AMP-A");
    EXPECT_EQ(app::ReadSettingString("DeviceNickNames", key, ""), "Blue van");
    EXPECT_EQ(app::ReadSettingString("DeviceMappings", key, ""), "AMP-A|Blue van");
    EXPECT_EQ(mPage.Get("btn_devices").ItemText(0), "Blue van");
    EXPECT_FALSE(mPage.Get("edit_device_name").Visible());
    EXPECT_TRUE(mPage.Get("btn_devices").Visible());

    mManager->Device().EditDeviceName();
    // A nickname that is blank after trimming becomes the device name itself.
    mPage.Get("edit_device_name").SetText("   ");
    mManager->Device().CommitDeviceName();
    EXPECT_EQ(app::ReadSettingString("DeviceNickNames", key, ""), "AMP-A");
    // The list is read with the nicknames next time.
    mManager->Device().UpdateDeviceList();
    EXPECT_EQ(mManager->Device().DeviceNickNames()[0], "AMP-A");
}

}  // namespace
