// The settings file keeps what the user names: a name or serial that holds
// line breaks never adds a section or a key of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/settings.h"
#include "controller_fixture.h"

namespace {

using test_support::ControllerTest;

TEST_F(ControllerTest, ASerialWithLineBreaksAddsNoSectionOrKeyWhenRenamed) {
    auto odd = virtual_device::MakeDemoAmplifier(L"X\n[other]\nkey=1");
    mBackend->Add(odd.amplifier);
    mManager->Device().UpdateDeviceList();
    ASSERT_EQ(mManager->Device().DeviceNames().size(), 2u);
    mPage.Get("btn_devices").SelectItem(1, false);
    mManager->Device().SetDevice();
    Settle();
    mManager->Device().EditDeviceName();
    mPage.Get("edit_device_name").SetText("Blue van");
    mManager->Device().CommitDeviceName();
    Settle();

    std::ifstream in(app::SettingsFilePath());
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("Blue van"), std::string::npos) << text;
    EXPECT_EQ(text.find("[other]"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nkey=1"), std::string::npos) << text;
    EXPECT_EQ(app::ReadSettingString("other", "key", "none"), "none");
}

}  // namespace
