// The firmware update windows through the running program: the manual
// window from the option menu with its file dialog, a refused file, its
// progress; the forced update's question with both versions and its window
// with the images the program carries; and the device read again afterwards.
#include <fstream>

#include "firmware_windows_fixture.h"

namespace ui {
namespace {

using testing::WaitFor;

// Update before any file was chosen: the window says so and sends nothing.
TEST_F(FirmwareWindowsTest, TheManualWindowAsksForAFileBeforeItUpdates) {
    Start();
    mDemo.amplifier->ClearReceived();
    bool seen = false;
    Play({{kUpdateWindowTitle, [&](toolkit::Window& window) {
               seen = true;
               Press(window, "update_btn");
               EXPECT_EQ(Shown(window, "update_tips"), T("${update_no_file}"));
               for (const char* name : kFiveControls) {
                   EXPECT_TRUE(Enabled(window, name)) << name;
               }
               Press(window, "cancel_btn");
               CloseIfOpen(window);
           }}});
    ChooseOption("option_item_firmware_upgrade");
    ASSERT_TRUE(PlayedAll());
    EXPECT_TRUE(seen);
    EXPECT_TRUE(UpgradeFrames(*mDemo.amplifier).empty());
    EXPECT_TRUE(mWindow->Manager().Link().IsCmdCtrlEnabled()) << "nothing started, nothing to undo";
}

// The file dialog lists every file under the model's accepted names; a file
// the upgrade does not accept is refused at once, nothing reaches the
// amplifier and the window is usable again.
TEST_F(FirmwareWindowsTest, TheManualWindowRefusesAFileTheUpgradeDoesNotAccept) {
    Start();
    const std::string notes = (mDirectory / "notes.txt").string();
    std::ofstream(notes) << "not firmware";
    std::vector<controller::FileDialogRequest> requests;
    mWindow->SetFileChooser([&](const controller::FileDialogRequest& request) {
        requests.push_back(request);
        return notes;
    });
    mDemo.amplifier->ClearReceived();
    bool seen = false;
    Play({{kUpdateWindowTitle, [&](toolkit::Window& window) {
               seen = true;
               EXPECT_EQ(window.ClassName(), "UpdateFwWnd");
               EXPECT_TRUE(window.Find("file_path_edt")->Text().empty());
               Press(window, "file_btn");
               EXPECT_EQ(window.Find("file_path_edt")->Text(), notes);
               Press(window, "update_btn");
               ASSERT_TRUE(WaitFor(
                   [&] { return Shown(window, "update_tips") == T("${load_fw_fail}"); }, 10000))
                   << Shown(window, "update_tips");
               for (const char* name : kFiveControls) {
                   EXPECT_TRUE(Enabled(window, name)) << name;
               }
               Press(window, "cancel_btn");
               CloseIfOpen(window);
           }}});
    ChooseOption("option_item_firmware_upgrade");
    ASSERT_TRUE(PlayedAll());
    EXPECT_TRUE(seen);
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].filters.size(), 1u);
    EXPECT_EQ(requests[0].filters[0].first, "VTA33004KM_MCU_UPG.bin,VTA33004KM_FLASH_UPG.bin");
    EXPECT_EQ(requests[0].filters[0].second, "") << "no pattern: every file is listed";
    EXPECT_FALSE(requests[0].save);
    EXPECT_TRUE(UpgradeFrames(*mDemo.amplifier).empty());
    // The refused start left the command queue disabled: the amplifier is
    // read again, and the main page sends again.
    ASSERT_TRUE(WaitFor([&] { return Synchronised(); }));
    EXPECT_TRUE(mWindow->Manager().Link().IsConnected());
}

TEST_F(FirmwareWindowsTest, TheManualWindowShowsTheProgressAsAPercentAndABar) {
    Start();
    Play({{kUpdateWindowTitle, [&](toolkit::Window& window) {
               platform::PostMessage(window.Handle(), controller::WM_UPG_PROGRESS, 42, 0);
               EXPECT_TRUE(WaitFor([&] { return Bar(window, "progress") == 42; }, 5000));
               EXPECT_EQ(Shown(window, "update_tips"), "42%");
               platform::PostMessage(window.Handle(), controller::WM_UPG_PROGRESS, 7, 0);
               EXPECT_TRUE(WaitFor([&] { return Bar(window, "progress") == 7; }, 5000));
               EXPECT_EQ(Shown(window, "update_tips"), "7%");
               Press(window, "closebtn");
               CloseIfOpen(window);
           }}});
    ChooseOption("option_item_firmware_upgrade");
    ASSERT_TRUE(PlayedAll());
}

// An amplifier older than the program's firmware: the question names both
// versions; the window shows the two images written to the temporary folder.
TEST_F(FirmwareWindowsTest, TheForcedUpdateAsksWithBothVersionsAndShowsTheImages) {
    UseAmplifierWithFirmware(1, 20);
    std::string question;
    bool windowSeen = false;
    Play({{"msgwnd",
           [&](toolkit::Window& box) {
               question = Shown(box, "MessageText");
               Press(box, "confirm_btn");
           }},
          {kUpdateWindowTitle, [&](toolkit::Window& window) {
               windowSeen = true;
               EXPECT_EQ(window.ClassName(), "ForceUpdateWnd");
               const std::string mcu = (mDirectory / "tmp" / "MCU_UPG.bin").string();
               const std::string flash = (mDirectory / "tmp" / "FLASH_UPG.bin").string();
               EXPECT_EQ(Shown(window, "mcu_file"), mcu);
               EXPECT_EQ(Shown(window, "flash_file"), flash);
               EXPECT_TRUE(std::filesystem::is_regular_file(mcu));
               EXPECT_TRUE(std::filesystem::is_regular_file(flash));
               EXPECT_TRUE(window.Find("check_box_facotry")->Visible());
               EXPECT_TRUE(mWindow->Manager().IsForceUpdatePending());
               for (const char* name : {"update_btn", "cancel_btn", "closebtn"}) {
                   EXPECT_TRUE(Enabled(window, name)) << name;
               }
               Press(window, "cancel_btn");
               CloseIfOpen(window);
           }}});
    Start();
    ASSERT_TRUE(PlayedAll());
    EXPECT_TRUE(windowSeen);
    EXPECT_NE(question.find("1.20"), std::string::npos) << question;
    EXPECT_NE(question.find("1.32"), std::string::npos) << question;
    EXPECT_FALSE(mWindow->Manager().IsForceUpdatePending());
    ASSERT_TRUE(WaitFor([&] { return Synchronised(); }));
    EXPECT_TRUE(UpgradeFrames(*mOldAmplifier).empty()) << "cancelled before anything was sent";
}

}  // namespace
}  // namespace ui
