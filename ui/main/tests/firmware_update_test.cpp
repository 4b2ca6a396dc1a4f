// The firmware update windows through the running program: the manual
// window from the option menu with its file dialog, a refused file, its
// progress; the forced update's question with both versions and its window
// with the images the program carries; and the device read again afterwards.
#include <fstream>

#include "firmware/test_images.h"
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
               const std::string refused = T("${load_fw_fail}") + " " + T("${fw_refused_name}");
               ASSERT_TRUE(WaitFor([&] { return Shown(window, "update_tips") == refused; }, 10000))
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

// A file built for another model: the window says so, with both models,
// and the amplifier is sent nothing.
TEST_F(FirmwareWindowsTest, TheManualWindowSaysWhichModelAFileIsFor) {
    Start();
    const std::string image = WriteFile(
        "VTA33004KM_MCU_UPG.bin",
        firmware::MakeTestImage({firmware::FW_PART_MCU, 0xCE, firmware::kMcuImageFileSize}));
    mWindow->SetFileChooser([&](const controller::FileDialogRequest&) { return image; });
    mDemo.amplifier->ClearReceived();
    std::string shown;
    Play({{kUpdateWindowTitle, [&](toolkit::Window& window) {
               Press(window, "file_btn");
               Press(window, "update_btn");
               EXPECT_TRUE(WaitFor([&] { return Enabled(window, "update_btn"); }, 10000));
               shown = Shown(window, "update_tips");
               Press(window, "cancel_btn");
               CloseIfOpen(window);
           }}});
    ChooseOption("option_item_firmware_upgrade");
    ASSERT_TRUE(PlayedAll());
    EXPECT_EQ(shown,
              "The firmware file could not be loaded. The file is for model 206 (0xCE); this "
              "amplifier is model 94 (0x5E).");
    EXPECT_TRUE(UpgradeFrames(*mDemo.amplifier).empty());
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
// versions; the window shows the two images, written to a folder of their
// own in the temporary folder that only this user can enter and that goes
// with the window.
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
               const std::filesystem::path mcu = Shown(window, "mcu_file");
               const std::filesystem::path flash = Shown(window, "flash_file");
               EXPECT_EQ(mcu.filename(), "MCU_UPG.bin");
               EXPECT_EQ(flash.parent_path() / "MCU_UPG.bin", mcu);
               EXPECT_EQ(mcu.parent_path().parent_path(), mDirectory / "tmp");
               EXPECT_EQ(std::filesystem::status(mcu.parent_path()).permissions(),
                         std::filesystem::perms::owner_all);
               EXPECT_TRUE(std::filesystem::is_regular_file(mcu));
               EXPECT_TRUE(std::filesystem::is_regular_file(flash));
               EXPECT_TRUE(window.Find("check_box_facotry")->Visible());
               EXPECT_TRUE(mWindow->Manager().Firmware().IsForceUpdatePending());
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
    EXPECT_FALSE(mWindow->Manager().Firmware().IsForceUpdatePending());
    ASSERT_TRUE(WaitFor([&] { return Synchronised(); }));
    EXPECT_TRUE(UpgradeFrames(*mOldAmplifier).empty()) << "cancelled before anything was sent";
    EXPECT_TRUE(std::filesystem::is_empty(mDirectory / "tmp")) << "the images' folder is gone";
}

// The forced update sends an image only as the program wrote it: a file put
// in its place while the window waits is refused and nothing is sent.
TEST_F(FirmwareWindowsTest, TheForcedUpdateRefusesAnImageChangedAfterItWasWritten) {
    UseAmplifierWithFirmware(1, 20);
    std::string shown;
    Play({{"msgwnd", [&](toolkit::Window& box) { Press(box, "confirm_btn"); }},
          {kUpdateWindowTitle, [&](toolkit::Window& window) {
               const std::filesystem::path mcu = Shown(window, "mcu_file");
               std::filesystem::remove(mcu);
               WriteFile(mcu,
                         firmware::MakeTestImage({firmware::FW_PART_MCU, firmware::kTestImageModel,
                                                  firmware::kMcuImageFileSize, 7, 1, 40}));
               Press(window, "update_btn");
               EXPECT_TRUE(WaitFor([&] { return Enabled(window, "update_btn"); }, 10000));
               shown = Shown(window, "update_tips");
               Press(window, "cancel_btn");
               CloseIfOpen(window);
           }}});
    Start();
    ASSERT_TRUE(PlayedAll());
    EXPECT_EQ(shown,
              "The firmware file could not be loaded. The file changed after the program wrote "
              "it.");
    EXPECT_TRUE(UpgradeFrames(*mOldAmplifier).empty());
}

}  // namespace
}  // namespace ui
