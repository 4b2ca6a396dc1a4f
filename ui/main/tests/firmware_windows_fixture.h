// The firmware update windows through the running program, in a folder of
// the test's own that is also its temporary folder, optionally against an
// amplifier with older firmware whose restarts take a moment only.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "controller/core/controller_messages.h"
#include "device/packet.h"
#include "main_window_fixture.h"
#include "modal_script.h"

namespace ui {

constexpr const char* kUpdateWindowTitle = "updatefwwnd";

class FirmwareWindowsTest : public testing::MainWindowTest {
protected:
    static constexpr int kRestartMs = 200;
    static constexpr int kWatchdogMs = 240000;
    static constexpr int kWatchdogRepeatMs = 2000;
    using Step = testing::ModalScript::Step;

    // Each test runs in a folder of its own, which is also its temporary
    // folder, so the images written there are the test's.
    void SetUp() override {
        // Kept so TearDown can go back to it, since the current folder belongs to the whole
        // process and every later test would otherwise start inside a deleted folder.
        mOldDirectory = std::filesystem::current_path();
        // The folder is named after the process id, for example tq_fw_windows_4321 under the
        // system's temporary folder for process 4321. Tests in one process therefore reuse one
        // name, and it starts empty only because TearDown removes it.
        mDirectory = std::filesystem::temp_directory_path() /
                     ("tq_fw_windows_" + std::to_string(::getpid()));
        // Creates the test's folder and its tmp subfolder in one call, and does not fail when they
        // already exist.
        std::filesystem::create_directories(mDirectory / "tmp");
        std::filesystem::current_path(mDirectory);
        // Records whether TMPDIR was set at all, not just its value, so TearDown can tell an unset
        // variable from an empty one and put back exactly what was there.
        const char* old = std::getenv("TMPDIR");
        mHadTemp = old != nullptr;
        mOldTemp = mHadTemp ? old : "";
        ::setenv("TMPDIR", (mDirectory / "tmp").c_str(), 1);
        // TMPDIR and the current folder are changed before the base SetUp runs, so whatever the
        // program does while starting already uses the test's folders.
        MainWindowTest::SetUp();
        // A window that a failed step left open would hold the test in its
        // modal loop for good: end it, and every one after it, as a failure.
        QObject::connect(&mWatchdog, &QTimer::timeout, [this] {
            // A tick with nothing modal open changes nothing. The timer repeats, so it checks
            // again after the same interval.
            if (testing::TopModalWindow() == nullptr) {
                return;
            }
            ADD_FAILURE() << "a modal window outlived the test's patience";
            // Closes windows from the top down and pumps events after each close so that window's
            // modal loop can return before the next top window is looked up. The loop ends only
            // when no modal window is left.
            while (toolkit::Window* open = testing::TopModalWindow()) {
                open->Close(0);
                QApplication::processEvents();
            }
            // After the first rescue the checks come every 2000 ms rather than every 240000 ms, so
            // later windows left open are ended quickly.
            mWatchdog.start(kWatchdogRepeatMs);
        });
        mWatchdog.start(kWatchdogMs);
    }
    void TearDown() override {
        // Stopped first so that no tick can reach windows that the base teardown is about to
        // destroy.
        mWatchdog.stop();
        // Non-null only after UseAmplifierWithFirmware. The listener is cleared while the program
        // still exists, because this fixture's shared pointer keeps the amplifier alive past the
        // base teardown.
        if (mOldAmplifier) {
            mOldAmplifier->SetPlugListener(nullptr);
        }
        MainWindowTest::TearDown();
        // Puts back the earlier TMPDIR value, or removes the variable if it was unset before
        // SetUp.
        if (mHadTemp) {
            ::setenv("TMPDIR", mOldTemp.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
        // The folder is left before it is deleted. The error_code overload keeps a failed delete
        // from throwing out of the teardown.
        std::filesystem::current_path(mOldDirectory);
        std::error_code ignored;
        std::filesystem::remove_all(mDirectory, ignored);
    }

    // An amplifier with this firmware takes the demo one's place.
    void UseAmplifierWithFirmware(int major, int minor) {
        virtual_device::ProtocolOptions options;
        options.masterVersion = major;
        options.slaveVersion = minor;
        // Restarts of a moment, so that a whole update takes seconds.
        options.upgradeRebootMs = kRestartMs;
        options.rebootMs = kRestartMs;
        // The demo amplifier stops reporting and is unplugged before the new one is added and
        // announced, so the window is told of one amplifier at a time.
        mOldAmplifier = std::make_shared<virtual_device::VirtualAmplifier>(L"AMP-OLD");
        mOldProtocol = virtual_device::AmplifierProtocol::InstallOn(mOldAmplifier, options);
        mDemo.amplifier->SetPlugListener(nullptr);
        mDemo.amplifier->Unplug();
        mOldPath = mBackend->Add(mOldAmplifier);
        AnnounceVirtualPlugging(*mOldAmplifier, mOldPath, mWindow->Handle());
        firmware::UpgradeTimings timings;
        // The controller waits 2 × 200 = 400 ms for a reboot, twice as long as the virtual
        // amplifier takes to restart.
        timings.rebootWaitMs = kRestartMs * 2;
        mWindow->Manager().Firmware().SetUpgradeTimings(timings);
    }

    void Start() {
        // If the sync fails, the assertion returns from Start before the window is made active.
        ASSERT_TRUE(StartAndSync());
        QApplication::setActiveWindow(mWindow->Widget());
    }
    // Ends the window with code 0, but only while its modal loop runs; otherwise it does nothing.
    static void CloseIfOpen(toolkit::Window& window) {
        if (window.IsRunningModal()) {
            window.Close(0);
        }
    }
    void Play(std::vector<Step> steps) { mScript.Play(std::move(steps)); }
    bool PlayedAll(int ms = 25000) { return mScript.PlayedAll(ms); }

    // Clicks the main window's option button, then activates the named entry of the popup menu the
    // window opened, failing if the entry is missing or disabled. A failed assertion returns early
    // and leaves the menu open.
    void ChooseOption(const char* item) {
        auto* button = qobject_cast<QAbstractButton*>(Control("btn_option").Widget());
        ASSERT_NE(button, nullptr);
        button->click();
        QApplication::processEvents();
        toolkit::PopupMenu* menu = mWindow->OpenMenu();
        ASSERT_TRUE(menu != nullptr && menu->IsOpen());
        toolkit::ControlHandle* entry = menu->FindItem(item);
        ASSERT_NE(entry, nullptr) << item;
        ASSERT_TRUE(entry->Enabled()) << item << " is offered";
        entry->Activate();
        menu->CloseMenu();
        QApplication::processEvents();
    }
    // Fails with the window's class and the control name when the control is missing, is not a
    // button, or is disabled. The click itself processes no pending events.
    static void Press(toolkit::Window& window, const char* name) {
        toolkit::Control* control = window.Find(name);
        auto* button =
            control != nullptr ? qobject_cast<QAbstractButton*>(control->Widget()) : nullptr;
        ASSERT_NE(button, nullptr) << window.ClassName() << " " << name;
        ASSERT_TRUE(button->isEnabled()) << window.ClassName() << " " << name;
        button->click();
    }
    // The text as the user reads it.
    static std::string Shown(toolkit::Window& window, const char* name) {
        toolkit::Control* control = window.Find(name);
        auto* label = control != nullptr ? qobject_cast<QLabel*>(control->Widget()) : nullptr;
        if (label != nullptr) {
            return label->text().toStdString();
        }
        return control != nullptr ? toolkit::Translate(control->Text()) : "?";
    }
    // Returns -1 when the control is missing or is not a progress bar.
    static int Bar(toolkit::Window& window, const char* name) {
        toolkit::Control* control = window.Find(name);
        auto* bar = control != nullptr ? qobject_cast<QProgressBar*>(control->Widget()) : nullptr;
        return bar != nullptr ? bar->value() : -1;
    }
    // Returns false for a missing control and for one with no widget.
    static bool Enabled(toolkit::Window& window, const char* name) {
        toolkit::Control* control = window.Find(name);
        return control != nullptr && control->Widget() != nullptr && control->Widget()->isEnabled();
    }
    static std::string T(const char* key) { return toolkit::Translate(key); }
    // Every upgrade command the amplifier received (enter, start, blocks,
    // finish of either target).
    std::vector<std::vector<uint8_t>> UpgradeFrames(virtual_device::VirtualAmplifier& amplifier) {
        std::vector<std::vector<uint8_t>> frames;
        for (const auto& report : amplifier.ReceivedReports()) {
            const bool mcu = report[4] == device::CMD_MCU &&
                             (report[5] <= 0x04 || (report[5] >= 0xA0 && report[5] <= 0xA3));
            const bool flash =
                report[4] == device::CMD_FLASH && report[5] >= 0x02 && report[5] <= 0x05;
            if ((mcu || flash) && report[6] == device::OP_SET) {
                frames.push_back(report);
            }
        }
        return frames;
    }
    // A file of these bytes; a bare name lands in the test's folder.
    std::string WriteFile(const std::filesystem::path& name, std::span<const uint8_t> bytes) {
        const std::filesystem::path path = mDirectory / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    // True only when the context is synchronised, no loading view is shown and command control is
    // enabled.
    bool Synchronised() {
        return mWindow->Manager().Context().IsSynchronised() && !mWindow->IsLoadingShown() &&
               mWindow->Manager().Link().IsCmdCtrlEnabled();
    }

    std::filesystem::path mOldDirectory;
    std::filesystem::path mDirectory;
    std::string mOldTemp;
    bool mHadTemp = false;
    // Null until UseAmplifierWithFirmware replaces the demo amplifier.
    std::shared_ptr<virtual_device::VirtualAmplifier> mOldAmplifier;
    std::shared_ptr<virtual_device::AmplifierProtocol> mOldProtocol;
    // The path the backend gave the replacement amplifier, used to announce it to the window.
    std::string mOldPath;
    testing::ModalScript mScript;
    QTimer mWatchdog;
};

// Names of the update window's five controls.
constexpr const char* kFiveControls[] = {"closebtn", "cancel_btn", "file_btn", "update_btn",
                                         "file_path_edt"};

}  // namespace ui
