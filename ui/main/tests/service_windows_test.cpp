// The service windows through the running program: the preference window
// from the option menu, the DSP memory window from the debug button and the
// power-off delay window, each control down to what the amplifier received
// and holds; the closing paths, the system close among them; and a pulled
// cable while the memory window is open.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSlider>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/settings.h"
#include "device/mcu_subcommands.h"
#include "device/packet.h"
#include "main_window_fixture.h"
#include "modal_script.h"
#include "testkit/sent_frames.h"
#include "ui/dialogs/memory_window.h"
#include "ui/dialogs/poweroff_delay_window.h"
#include "ui/dialogs/preference_window.h"

namespace ui {
namespace {

using testing::WaitFor;

// The profile's source index plus 81; the tests expect a working-profile source of 7 when the
// amplifier reports kUdpCode.
constexpr uint8_t kUdpCode = 81 + 7;
// Likewise for source 8, which the profile shows once SCP is chosen.
constexpr uint8_t kScpCode = 81 + 8;

// Each test runs in a temporary folder of its own, holding the debug marker file, and talks to the
// demo amplifier through the running main window. Dialogs are driven through a ModalScript: the
// steps are handed over with Play before the call that opens the window, and PlayedAll is checked
// afterwards.
class ServiceWindowsTest : public testing::MainWindowTest {
protected:
    using Step = testing::ModalScript::Step;

    // The debug button is shown only with the marker file in the current
    // directory: each test runs in a folder of its own.
    void SetUp() override {
        // Kept so TearDown can return to it before the folder is deleted.
        mOldDirectory = std::filesystem::current_path();
        // The process id in the folder name keeps test processes that run side by side out of each
        // other's folders.
        mDirectory = std::filesystem::temp_directory_path() /
                     ("tq_service_windows_" + std::to_string(::getpid()));
        // create_directories does not fail if the folder is left over from an earlier run with the
        // same id.
        std::filesystem::create_directories(mDirectory);
        std::filesystem::current_path(mDirectory);
        // An empty file is enough: the tests rely only on the marker existing, and deleting it
        // hides the debug button.
        std::ofstream(app::kDebugMarker) << "";
        // Both kept memory-window values start at 0, so a fresh memory window shows 0x00000000.
        // The check that nothing is kept after a refused entry relies on this 0.
        app::WriteSetting("config", "mem_addr", "0");
        app::WriteSetting("config", "mem_data", "0");
        // Called last so the window the base fixture builds already finds the marker and these
        // settings.
        MainWindowTest::SetUp();
    }
    void TearDown() override {
        // The base teardown runs first, so the window is gone before its folder is changed away
        // from and removed.
        MainWindowTest::TearDown();
        std::filesystem::current_path(mOldDirectory);
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(mDirectory, ignored);
    }
    // Connects and waits for the first sync, then makes the main window active so key and focus
    // events reach it. It also clears the amplifier's received reports, so later checks count only
    // what the test itself causes.
    void Start() {
        ASSERT_TRUE(StartAndSync());
        QApplication::setActiveWindow(mWindow->Widget());
        mDemo.amplifier->ClearReceived();
    }

    // The topmost modal toolkit window.
    static toolkit::Window* TopModal() { return testing::TopModalWindow(); }
    // Each step pairs a window name, such as "prefwnd", with what to do while that window is open.
    void Play(std::vector<Step> steps) { mScript.Play(std::move(steps)); }
    bool PlayedAll() { return mScript.PlayedAll(); }

    // ---- acting as the user does ----
    void Click(const std::string& name) {
        // Looks the control up on the main window. Processing events afterwards lets the click's
        // queued effects run before the test checks anything.
        auto* button = qobject_cast<QAbstractButton*>(Control(name).Widget());
        ASSERT_NE(button, nullptr) << name;
        button->click();
        QApplication::processEvents();
    }
    // Finds a button inside a dialog that the script is driving; the message names both window and
    // control when it is missing.
    static void Press(toolkit::Window& window, const char* name) {
        toolkit::Control* control = window.Find(name);
        auto* button =
            control != nullptr ? qobject_cast<QAbstractButton*>(control->Widget()) : nullptr;
        ASSERT_NE(button, nullptr) << window.Title() << " " << name;
        button->click();
    }
    // Replaces the edit's whole text: select-all followed by del empties it first. Return is
    // optional, so a test can leave a value typed but uncommitted, for a later confirm or cancel
    // to settle.
    static void Type(toolkit::Window& window, const char* edit, const std::string& text,
                     bool pressReturn = false) {
        toolkit::Control* control = window.Find(edit);
        auto* line = control != nullptr ? qobject_cast<QLineEdit*>(control->Widget()) : nullptr;
        ASSERT_NE(line, nullptr) << edit;
        line->setFocus();
        line->selectAll();
        line->del();
        QTest::keyClicks(line, QString::fromStdString(text));
        if (pressReturn) {
            QTest::keyClick(line, Qt::Key_Return);
        }
    }
    // A missing control reads as "?", so a comparison fails visibly instead of matching an
    // expected empty text.
    static std::string Text(toolkit::Window& window, const char* name) {
        toolkit::Control* control = window.Find(name);
        return control != nullptr ? control->Text() : "?";
    }
    // False when the control is missing or is not a button.
    static bool Checked(toolkit::Window& window, const char* name) {
        toolkit::Control* control = window.Find(name);
        auto* button =
            control != nullptr ? qobject_cast<QAbstractButton*>(control->Widget()) : nullptr;
        return button != nullptr && button->isChecked();
    }
    // The label's text as the user reads it, empty when it is not shown.
    static std::string Problem(toolkit::Window& window, const char* label) {
        // A label that exists but is hidden reads as empty, so a message that is set but not shown
        // counts as no problem. A control that is not a label reads as "?".
        toolkit::Control* control = window.Find(label);
        if (control == nullptr || !control->Visible()) {
            return "";
        }
        auto* text = qobject_cast<QLabel*>(control->Widget());
        return text != nullptr ? text->text().toStdString() : "?";
    }
    // The entry must be present and enabled before it is activated. Any dialog it opens is handled
    // by steps already queued with Play.
    void ChooseOption(const char* item) {
        Click("btn_option");
        toolkit::PopupMenu* menu = mWindow->OpenMenu();
        ASSERT_TRUE(menu != nullptr && menu->IsOpen());
        toolkit::ControlHandle* entry = menu->FindItem(item);
        ASSERT_NE(entry, nullptr) << item;
        ASSERT_TRUE(entry->Enabled()) << item << " is offered";
        entry->Activate();
        menu->CloseMenu();
        QApplication::processEvents();
    }
    // Waits up to 5000 ms for the link's command queue to drain; false on timeout.
    bool WaitIdle() {
        return WaitFor([&] { return mWindow->Manager().Link().IsCmdQueueIdle(); }, 5000);
    }
    // Idle runs first, so a send still pending is counted rather than missed.
    bool NothingSent() {
        Idle();
        return mDemo.amplifier->ReceivedReports().empty();
    }
    // Every memory read the amplifier received, by address.
    std::vector<uint32_t> MemoryReads() {
        // Picks out DSP GET reports with subcommand 0x42 and rebuilds the address from bytes 7 to
        // 10, low byte first. For example, bytes 0a 00 00 00 give 10.
        std::vector<uint32_t> addresses;
        for (const auto& report : mDemo.amplifier->ReceivedReports()) {
            if (report[4] == device::CMD_DSP && report[5] == 0x42 && report[6] == device::OP_GET) {
                // The top byte is widened to uint32_t before it is shifted by 24, so a byte of
                // 0xff lands in bit 31 without a signed int shift.
                addresses.push_back(
                    static_cast<uint32_t>(report[7] | report[8] << 8 | report[9] << 16) |
                    static_cast<uint32_t>(report[10]) << 24);
            }
        }
        return addresses;
    }
    // The main window is still visible, still connected, and its on-closed callback (set by the
    // close tests) has not fired.
    bool ProgramGoesOn() {
        return mWindow->Widget()->isVisible() && mWindow->Manager().Link().IsConnected() &&
               !mClosed;
    }
    // Translates a "${key}" text, so a shown message can be compared with the expected
    // translation.
    std::string T(const char* key) { return toolkit::Translate(key); }

    std::filesystem::path mOldDirectory;
    std::filesystem::path mDirectory;
    testing::ModalScript mScript;
    // Set only by the SetOnClosed callbacks of the system-close tests.
    bool mClosed = false;
};

// ---- the preference window ----

TEST_F(ServiceWindowsTest, ThePreferenceWindowShowsTheOptionsAndOpeningItSendsNothing) {
    Start();
    bool seen = false;
    // The callback runs while the window is open, so its checks see the window's initial state.
    Play({{"prefwnd", [&](toolkit::Window& pref) {
               seen = true;
               EXPECT_FALSE(Checked(pref, "ch_link_phase"));
               EXPECT_FALSE(Checked(pref, "ch_link_mute"));
               // The amplifier reports its socket serving SCP (the pin's 0).
               ASSERT_EQ(mDemo.protocol->Mcu().usbPowerOption, 0);
               EXPECT_FALSE(Checked(pref, "ch_usb_udp"));
               EXPECT_TRUE(Checked(pref, "ch_usb_scp"));
               // Checked inside the window, before confirm, to separate opening from closing; the
               // final check covers the confirm as well.
               EXPECT_TRUE(NothingSent()) << "opening the window sends nothing";
               Press(pref, "confirm_btn");
           }}});
    ChooseOption("option_item_preference");
    ASSERT_TRUE(PlayedAll());
    EXPECT_TRUE(seen);
    EXPECT_TRUE(mDemo.amplifier->ReceivedReports().empty());
}

TEST_F(ServiceWindowsTest, LinkedOutputsFollowMuteAndPhaseOnlyWhenChosen) {
    Start();
    // Two synchronise clicks put outputs 2 and 5 in one link group, as the check on linkGroup[5]
    // below shows.
    Click("ch_synchronize_2");
    Click("ch_synchronize_5");
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(mWindow->Manager().WorkingProfile().linkGroup[5], 1);
    // Cleared so the frames that set up the link are not counted against what follows.
    mDemo.amplifier->ClearReceived();

    Play({{"prefwnd", [&](toolkit::Window& pref) {
               Press(pref, "ch_link_mute");
               // Only the program's rules change; the amplifier hears nothing.
               EXPECT_TRUE(NothingSent()) << "the link options are not sent";
               Press(pref, "closebtn");
           }}});
    ChooseOption("option_item_preference");
    ASSERT_TRUE(PlayedAll());
    EXPECT_TRUE(mWindow->Manager().Rules().LinksMute());
    EXPECT_FALSE(mWindow->Manager().Rules().LinksPhase());

    // With mute linked and phase not, muting output 2 reaches output 5, but reversing its phase
    // does not.
    Click("ch_mute_2");
    Click("ch_phase_2");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Amp().channels[2].mute, 1);
    EXPECT_EQ(Amp().channels[5].mute, 1) << "mute is copied to the group";
    EXPECT_EQ(Amp().channels[2].phase, 1);
    EXPECT_EQ(Amp().channels[5].phase, 0) << "phase is not copied";
    EXPECT_EQ(Amp().channels[4].mute, 0) << "outside the group";

    // The window shows what was chosen; now phase on, mute off.
    Play({{"prefwnd", [&](toolkit::Window& pref) {
               EXPECT_TRUE(Checked(pref, "ch_link_mute"));
               EXPECT_FALSE(Checked(pref, "ch_link_phase"));
               Press(pref, "ch_link_mute");
               Press(pref, "ch_link_phase");
               Press(pref, "confirm_btn");
           }}});
    // Now phase is linked and mute is not.
    ChooseOption("option_item_preference");
    ASSERT_TRUE(PlayedAll());
    // Output 5's phase goes 0 → 1, matching output 2's 1, then back to 0, which output 2 follows.
    // Unmuting output 5 takes it from 1 to 0 while output 2 stays muted at 1.
    Click("ch_phase_5");  // output 5 to reversed phase: output 2 already is
    Click("ch_phase_5");  // and back to positive, which output 2 now follows
    Click("ch_mute_5");   // output 5 unmuted alone
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Amp().channels[5].phase, 0);
    EXPECT_EQ(Amp().channels[2].phase, 0) << "phase is copied to the group";
    EXPECT_EQ(Amp().channels[5].mute, 0);
    EXPECT_EQ(Amp().channels[2].mute, 1) << "mute is no longer copied";
}

TEST_F(ServiceWindowsTest, ChoosingScpMovesTheUsbAudioSourceToScpAndBack) {
    // The amplifier state and the MCU pin are set before Start, so the program reads them when it
    // connects.
    auto state = Amp();
    state.sourceCode = kUdpCode;
    mDemo.protocol->SetState(0, state);
    // The socket serves USB audio (the pin's 1) when the program connects.
    auto mcu = mDemo.protocol->Mcu();
    mcu.usbPowerOption = 1;
    mDemo.protocol->SetMcu(mcu);
    Start();
    ASSERT_EQ(mWindow->Manager().WorkingProfile().source, 7);

    Play({{"prefwnd", [&](toolkit::Window& pref) {
               Press(pref, "ch_usb_scp");
               // The click sends commands; waiting here lets the pin and the source be checked
               // while the window is still open.
               ASSERT_TRUE(WaitIdle());
               EXPECT_FALSE(Checked(pref, "ch_usb_udp")) << "one mode at a time";
               EXPECT_EQ(mDemo.protocol->Mcu().usbPowerOption, 0) << "SCP: pin 0";
               EXPECT_EQ(Amp().sourceCode, kScpCode);
               Press(pref, "closebtn");
           }}});
    ChooseOption("option_item_preference");
    ASSERT_TRUE(PlayedAll());
    EXPECT_TRUE(mWindow->Manager().Inputs().UsbModeIsScp());
    EXPECT_EQ(mWindow->Manager().WorkingProfile().source, 8);

    Play({{"prefwnd", [&](toolkit::Window& pref) {
               EXPECT_TRUE(Checked(pref, "ch_usb_scp"));
               Press(pref, "ch_usb_udp");
               ASSERT_TRUE(WaitIdle());
               EXPECT_EQ(mDemo.protocol->Mcu().usbPowerOption, 1) << "USB audio: pin 1";
               EXPECT_EQ(Amp().sourceCode, kUdpCode);
               Press(pref, "confirm_btn");
           }}});
    ChooseOption("option_item_preference");
    ASSERT_TRUE(PlayedAll());
    EXPECT_FALSE(mWindow->Manager().Inputs().UsbModeIsScp());
}

// The two modes are radio buttons: one click switches one on and the other
// off, and the amplifier is told the new mode once.
TEST_F(ServiceWindowsTest, OneClickOnAUsbModeSendsItOnce) {
    Start();
    Play({{"prefwnd", [&](toolkit::Window& pref) {
               // Clicks whichever mode is off, so the test holds whatever mode the amplifier
               // starts in.
               Press(pref, Checked(pref, "ch_usb_scp") ? "ch_usb_udp" : "ch_usb_scp");
               Press(pref, "closebtn");
           }}});
    ChooseOption("option_item_preference");
    ASSERT_TRUE(PlayedAll());
    Idle();
    // Exactly one MCU USB-power-pin SET frame, even though two radio buttons change state.
    EXPECT_EQ(testkit::SentFramesOf(*mDemo.amplifier, device::CMD_MCU, device::MCU_USB_POWER_PIN,
                                    device::OP_SET)
                  .size(),
              1u);
}

TEST_F(ServiceWindowsTest, TheSystemCloseOfThePreferenceWindowClosesOnlyIt) {
    Start();
    mWindow->SetOnClosed([this] { mClosed = true; });
    // close() on the widget stands in for the window system's close.
    Play({{"prefwnd", [](toolkit::Window& pref) { pref.Widget()->close(); }}});
    // Opened directly rather than through the menu. The call returns the window's result only once
    // the window has closed.
    const int code = ui::OpenPreferenceWindow(mWindow.get(), mWindow->Manager());
    ASSERT_TRUE(PlayedAll());
    EXPECT_EQ(code, 1) << "as its close button";
    EXPECT_TRUE(ProgramGoesOn());

    // Through the menu, the same.
    Play({{"prefwnd", [](toolkit::Window& pref) { pref.Widget()->close(); }}});
    ChooseOption("option_item_preference");
    ASSERT_TRUE(PlayedAll());
    EXPECT_TRUE(ProgramGoesOn());
}

// ---- the memory window ----

TEST_F(ServiceWindowsTest, TheDebugButtonIsShownOnlyWithItsMarkerFile) {
    Start();
    EXPECT_TRUE(Control("btn_debug").Visible());
    // It takes no other button's place: the noise gate stays in reach.
    QWidget* debug = Control("btn_debug").Widget();
    QWidget* gate = Control("win_btn_noise_gate").Widget();
    EXPECT_TRUE(gate->isVisible());
    // Both rectangles are mapped into main-window coordinates, so they compare in one frame even
    // if the buttons have different parents.
    const QRect debugArea(debug->mapTo(mWindow->Widget(), QPoint()), debug->size());
    const QRect gateArea(gate->mapTo(mWindow->Widget(), QPoint()), gate->size());
    EXPECT_FALSE(debugArea.intersects(gateArea));
    EXPECT_TRUE(testing::OverlappingControls(*mWindow).empty());
    // A new window is built after the marker is removed, because the button's visibility is
    // settled when the window is made.
    CloseWindow();
    std::filesystem::remove(app::kDebugMarker);
    MakeWindow();
    ASSERT_TRUE(StartAndSync());
    EXPECT_FALSE(Control("btn_debug").Visible());
}

TEST_F(ServiceWindowsTest, ReadingAnAddressShowsTheAmplifiersWordAndKeepsTheAddress) {
    Start();
    Play({{"memwrwnd", [&](toolkit::Window& mem) {
               EXPECT_EQ(Text(mem, "addr_edit"), "0x00000000");
               // A word first, at 8; address 10 falls in it.
               Type(mem, "addr_edit", "8");
               Type(mem, "data_edit", "0x1234abcd");
               Press(mem, "write_btn");
               ASSERT_TRUE(WaitIdle());
               EXPECT_EQ(mDemo.protocol->Memory(8), 0x1234ABCDu);
               EXPECT_EQ(Text(mem, "data_edit"), "0x1234abcd");
               EXPECT_EQ(app::ReadSettingInt("config", "mem_data", 0), 0x1234ABCD);

               // The data field is emptied first, so the word shown afterwards can only have come
               // from the amplifier's answer.
               Type(mem, "data_edit", "0");
               Type(mem, "addr_edit", "10");
               Press(mem, "read_btn");
               EXPECT_EQ(Text(mem, "addr_edit"), "0x0000000a");
               // The address is kept as soon as the read is pressed, before the answer arrives.
               EXPECT_EQ(app::ReadSettingInt("config", "mem_addr", 0), 10);
               EXPECT_TRUE(WaitFor([&] { return Text(mem, "data_edit") == "0x1234abcd"; }, 5000))
                   << "the amplifier's answer shows: " << Text(mem, "data_edit");
               EXPECT_EQ(Text(mem, "addr_edit"), "0x0000000a");
               EXPECT_EQ(MemoryReads(), std::vector<uint32_t>{10});

               // The largest address: shown in lower case, kept as -1.
               Type(mem, "addr_edit", "0xFFFFFFFF");
               Press(mem, "read_btn");
               EXPECT_EQ(Text(mem, "addr_edit"), "0xffffffff");
               EXPECT_EQ(app::ReadSettingInt("config", "mem_addr", 0), -1);
               EXPECT_TRUE(WaitFor([&] { return Text(mem, "data_edit") == "0x00000000"; }, 5000))
                   << "nothing lives above the memory";
               Press(mem, "closebtn");
           }}});
    Click("btn_debug");
    ASSERT_TRUE(PlayedAll());
    // After closing, the link holds no memory window to hand reports to.
    EXPECT_EQ(mWindow->Manager().Link().MemWnd(), platform::kNoWindow)
        << "a closed window no longer takes memory reports";

    // Opened again, it shows what was kept.
    Play({{"memwrwnd", [&](toolkit::Window& mem) {
               EXPECT_EQ(Text(mem, "addr_edit"), "0xffffffff");
               EXPECT_EQ(Text(mem, "data_edit"), "0x00000000");
               EXPECT_EQ(Problem(mem, "mem_problem"), "");
               mem.Widget()->close();
           }}});
    Click("btn_debug");
    ASSERT_TRUE(PlayedAll());
}

TEST_F(ServiceWindowsTest, TextThatNamesNoWordIsRefusedAndNothingIsSent) {
    Start();
    Play({{"memwrwnd", [&](toolkit::Window& mem) {
               // An empty string and a lone "0x" name no address; "0x100000000" needs more than 32
               // bits. "08" is refused, which fits a leading 0 meaning octal.
               for (const char* bad : {"12ab", "0x", "-1", "", "0x100000000", "08"}) {
                   Type(mem, "addr_edit", bad);
                   Press(mem, "read_btn");
                   EXPECT_EQ(Problem(mem, "mem_problem"), T("${mem_bad_address}")) << bad;
                   EXPECT_EQ(Text(mem, "addr_edit"), bad) << "left for the user to mend";
                   Press(mem, "write_btn");
                   EXPECT_EQ(Problem(mem, "mem_problem"), T("${mem_bad_address}")) << bad;
               }
               Type(mem, "addr_edit", "0x40");
               Type(mem, "data_edit", "5 words");
               Press(mem, "write_btn");
               EXPECT_EQ(Problem(mem, "mem_problem"), T("${mem_bad_data}"));
               EXPECT_TRUE(NothingSent());
               // A default of 7 tells a missing key apart: reading 0 means the value from SetUp
               // was left untouched.
               EXPECT_EQ(app::ReadSettingInt("config", "mem_addr", 7), 0) << "nothing kept";

               // Blanks around a word are fine, and the message goes.
               Type(mem, "addr_edit", " 0x40 ");
               // Read as octal 017, which is 15, so the field shows 0x0000000f.
               Type(mem, "data_edit", "017");
               Press(mem, "write_btn");
               ASSERT_TRUE(WaitIdle());
               EXPECT_EQ(Problem(mem, "mem_problem"), "");
               EXPECT_EQ(Text(mem, "addr_edit"), "0x00000040");
               EXPECT_EQ(Text(mem, "data_edit"), "0x0000000f");
               EXPECT_EQ(mDemo.protocol->Memory(0x40), 15u);
               Press(mem, "closebtn");
           }}});
    Click("btn_debug");
    ASSERT_TRUE(PlayedAll());
}

TEST_F(ServiceWindowsTest, TheSystemCloseOfTheMemoryWindowClosesOnlyIt) {
    Start();
    mWindow->SetOnClosed([this] { mClosed = true; });
    Play({{"memwrwnd", [](toolkit::Window& mem) { mem.Widget()->close(); }}});
    // The memory window reports 0 for the system close, while the preference window reports 1.
    const int code = ui::OpenMemoryWindow(mWindow.get(), mWindow->Manager().Link());
    ASSERT_TRUE(PlayedAll());
    EXPECT_EQ(code, 0) << "as its close button";
    EXPECT_TRUE(ProgramGoesOn());
    EXPECT_EQ(mWindow->Manager().Link().MemWnd(), platform::kNoWindow);
}

// A pulled cable closes the boxes over the main window, the memory window
// among them, and the main window tells the user; the window can still be
// opened without an amplifier, and a read then gets no answer.
TEST_F(ServiceWindowsTest, ACablePulledWhileTheMemoryWindowIsOpen) {
    Start();
    std::string notice;
    // The cable is pulled while the memory window is open. The next step then answers the message
    // box that the main window raises.
    Play({{"memwrwnd", [&](toolkit::Window&) { mDemo.amplifier->Unplug(); }},
          {"msgwnd", [&](toolkit::Window& box) {
               notice = Text(box, "MessageText");
               Press(box, "confirm_btn");
           }}});
    Click("btn_debug");
    ASSERT_TRUE(PlayedAll());
    char expected[256];
    // The expected notice is the translated template with "AMP-UI" filled in. The box's text is
    // translated before the comparison.
    std::snprintf(expected, sizeof expected, T("${device_plugout}").c_str(), "AMP-UI");
    EXPECT_EQ(toolkit::Translate(notice), expected);
    EXPECT_FALSE(mWindow->Manager().Link().IsConnected());
    EXPECT_EQ(mWindow->Manager().Link().MemWnd(), platform::kNoWindow);

    Play({{"memwrwnd", [&](toolkit::Window& mem) {
               mDemo.amplifier->ClearReceived();
               Type(mem, "addr_edit", "0x10");
               Type(mem, "data_edit", "7");
               Press(mem, "read_btn");
               Idle();
               // The address is still rewritten to eight hex digits. The data keeps the typed "7",
               // since no answer comes and nothing reaches the amplifier.
               EXPECT_EQ(Text(mem, "addr_edit"), "0x00000010") << "normalised";
               EXPECT_EQ(Text(mem, "data_edit"), "7") << "no answer came";
               EXPECT_EQ(Problem(mem, "mem_problem"), "");
               EXPECT_TRUE(mDemo.amplifier->ReceivedReports().empty());
               Press(mem, "closebtn");
           }}});
    Click("btn_debug");
    ASSERT_TRUE(PlayedAll());

    mDemo.amplifier->Plug();
    // Replugging must bring back the connection and a full sync, with the loading screen gone,
    // within 20000 ms.
    EXPECT_TRUE(WaitFor(
        [&] {
            return mWindow->Manager().Link().IsConnected() &&
                   mWindow->Manager().Context().IsSynchronised() && !mWindow->IsLoadingShown();
        },
        20000));
}

// ---- the power-off delay window ----

TEST_F(ServiceWindowsTest, ThePowerOffDelayIsTypedSteppedAndDraggedWithinItsLimits) {
    Start();
    // This model's record leaves the window out of the advanced menu.
    Click("btn_advance");
    ASSERT_NE(mWindow->OpenMenu(), nullptr);
    // The item exists but is hidden, so the window is opened directly below.
    toolkit::ControlHandle* item = mWindow->OpenMenu()->FindItem("advance_item_poweroff_delay");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->Visible());
    mWindow->OpenMenu()->CloseMenu();

    // This window is registered under the name "msgwnd".
    Play({{"msgwnd", [&](toolkit::Window& delay) {
               EXPECT_EQ(Text(delay, "value_edt"), "0 ms");
               Type(delay, "value_edt", "250", true);
               ASSERT_TRUE(WaitIdle());
               EXPECT_EQ(mDemo.protocol->Mcu().powerOffDelayMs, 250);
               EXPECT_EQ(Text(delay, "value_edt"), "250 ms");
               EXPECT_EQ(delay.Find("slider_poweroff_delay")->Value(), 250);

               // 5000 is held at the upper limit of 1000. Down then steps to 999, and two Ups stop
               // at 1000 rather than reaching 1001.
               Type(delay, "value_edt", "5000", true);
               ASSERT_TRUE(WaitIdle());
               EXPECT_EQ(mDemo.protocol->Mcu().powerOffDelayMs, 1000) << "limited";
               auto* edit = qobject_cast<QLineEdit*>(delay.Find("value_edt")->Widget());
               QTest::keyClick(edit, Qt::Key_Down);
               ASSERT_TRUE(WaitIdle());
               EXPECT_EQ(mDemo.protocol->Mcu().powerOffDelayMs, 999);
               EXPECT_EQ(Text(delay, "value_edt"), "999 ms");
               QTest::keyClick(edit, Qt::Key_Up);
               QTest::keyClick(edit, Qt::Key_Up);
               ASSERT_TRUE(WaitIdle());
               EXPECT_EQ(mDemo.protocol->Mcu().powerOffDelayMs, 1000) << "no step above 1000";

               auto* slider = qobject_cast<QSlider*>(delay.Find("slider_poweroff_delay")->Widget());
               ASSERT_NE(slider, nullptr);
               // Moving the slider sends too, and the edit follows with "420 ms".
               slider->setValue(420);
               ASSERT_TRUE(WaitIdle());
               EXPECT_EQ(mDemo.protocol->Mcu().powerOffDelayMs, 420);
               EXPECT_EQ(Text(delay, "value_edt"), "420 ms");

               // Garbage sends nothing and shows the delay again.
               mDemo.amplifier->ClearReceived();
               Type(delay, "value_edt", "soon", true);
               EXPECT_TRUE(NothingSent());
               EXPECT_EQ(Text(delay, "value_edt"), "420 ms");
               EXPECT_EQ(Problem(delay, "value_problem"), T("${ui_poweroff_bad_value}"));

               // Typed without Return. Confirm applies it, and -5 ends up as 0, the lower limit.
               Type(delay, "value_edt", "-5");
               Press(delay, "confirm_btn");  // applies the edit, then closes
           }}});
    mWindow->OpenPowerOffDelayWindow();
    ASSERT_TRUE(PlayedAll());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(mDemo.protocol->Mcu().powerOffDelayMs, 0);
    EXPECT_EQ(mWindow->Manager().WorkingProfile().powerOffDelay, 0u);

    // Cancel leaves a typed value unsent.
    Play({{"msgwnd", [&](toolkit::Window& delay) {
               mDemo.amplifier->ClearReceived();
               // Typed without Return and then cancelled, so nothing is sent and the profile keeps
               // 0.
               Type(delay, "value_edt", "300");
               Press(delay, "cancel_btn");
           }}});
    mWindow->OpenPowerOffDelayWindow();
    ASSERT_TRUE(PlayedAll());
    EXPECT_TRUE(NothingSent());
    EXPECT_EQ(mWindow->Manager().WorkingProfile().powerOffDelay, 0u);
}

}  // namespace
}  // namespace ui
