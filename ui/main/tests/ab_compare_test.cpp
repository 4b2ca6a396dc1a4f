// The A/B compare through the running main window: a snapshot or a file as
// B, each switch sending the amplifier only what differs, and leaving on B
// as one step that undo takes back.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "device/dsp_subcommands.h"
#include "device/packet.h"
#include "dialog_driving.h"
#include "main_window_fixture.h"
#include "model/filter_import_summary.h"
#include "model/profile_file.h"
#include "toolkit/popup_menu.h"

namespace ui {
namespace {

using testing::MainWindowTest;
using testing::WaitFor;
using namespace testing::dialog;

class AbCompareTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        StartActive();
        Idle();
    }
    // The first output's trim and one of its bands (two steps up), as the
    // user does.
    void TuneTwoSettings() {
        const float band = mWindow->Manager().WorkingProfile().eqArray(0)[3].eqGain;
        TypeAndEnter("edit_ch_volume_0", "-9");
        QLineEdit* gain = Edit("eq_gain_3");
        gain->setFocus();
        QTest::keyClick(gain, Qt::Key_Up);
        QTest::keyClick(gain, Qt::Key_Up);
        Idle();
        ASSERT_EQ(Gain(), -9.0f);
        ASSERT_NEAR(mWindow->Manager().WorkingProfile().eqArray(0)[3].eqGain, band + 0.2f, 1e-4);
    }
    float Gain() { return mWindow->Manager().WorkingProfile().channels[0].gain; }
    void InAbWindow(const std::function<void(toolkit::Window&)>& act) {
        EXPECT_TRUE(testing::InModalWindow(
            "abcomparewnd", [&] { ChooseFromMenu("btn_scene", "scene_item_ab_compare"); }, act));
        Idle();
    }
    // Every DSP set frame the amplifier received.
    size_t AllSets() {
        size_t sets = 0;
        for (const auto& report : mDemo.amplifier->ReceivedReports()) {
            sets +=
                report.size() > 6 && report[4] == device::CMD_DSP && report[6] == device::OP_SET;
        }
        return sets;
    }
    // Presses the window's switch key and waits until what it sent arrived.
    // Space as the user presses it: once the window is active again after
    // the loading window that a scene read shows.
    void PressSwitchKey(toolkit::Window& window) {
        ASSERT_TRUE(WaitFor([&] { return window.Widget()->isActiveWindow(); }, 5000));
        mDemo.amplifier->ClearReceived();
        QTest::keyClick(window.Widget(), Qt::Key_Space);
        Idle();
    }
    std::string Playing(toolkit::Window& window) {
        return toolkit::Translate(window.Find("ab_playing")->Text());
    }
};

TEST_F(AbCompareTest, SwitchingSendsOnlyTheDifferenceAndLeavingOnBIsOneUndoStep) {
    const virtual_device::AmplifierState snapshot = Amp();
    ChooseFromMenu("btn_scene", "scene_item_ab_snapshot");
    TuneTwoSettings();
    const virtual_device::AmplifierState tuned = Amp();
    ASSERT_FALSE(tuned == snapshot);
    InAbWindow([&](toolkit::Window& window) {
        EXPECT_TRUE(window.Find("ab_play_a")->Selected()) << "A plays first";
        PressSwitchKey(window);
        EXPECT_EQ(SetsOf(device::DSP_TRIM_CH), 1u);
        EXPECT_EQ(SetsOf(device::DSP_EQ_CH), 1u);
        EXPECT_EQ(AllSets(), 2u) << "one trim and one band, nothing else";
        EXPECT_TRUE(Amp() == snapshot);
        EXPECT_TRUE(window.Find("ab_play_b")->Selected());
        EXPECT_NE(Playing(window).find("B"), std::string::npos) << Playing(window);
        PressSwitchKey(window);
        EXPECT_EQ(AllSets(), 2u);
        EXPECT_TRUE(Amp() == tuned);
        EXPECT_NE(Playing(window).find("A"), std::string::npos) << Playing(window);
        PressSwitchKey(window);
        Click(window, "ab_keep_b");
    });
    EXPECT_TRUE(Amp() == snapshot);
    EXPECT_NE(Gain(), -9.0f);
    mDemo.amplifier->ClearReceived();
    Click(*mWindow, "btn_undo");
    Idle();
    EXPECT_TRUE(Amp() == tuned) << "one undo brings A back";
    EXPECT_EQ(AllSets(), 2u);
    EXPECT_EQ(Gain(), -9.0f);
}

TEST_F(AbCompareTest, LeavingOnAChangesNothingAndATuneLikeAIsSaidToBeTheSame) {
    ChooseFromMenu("btn_scene", "scene_item_ab_snapshot");
    Click(*mWindow, "btn_scene");
    toolkit::PopupMenu* menu = mWindow->OpenMenu();
    ASSERT_NE(menu, nullptr);
    const std::string item = toolkit::Translate(menu->FindItem("scene_item_ab_compare")->Text());
    menu->CloseMenu();
    EXPECT_NE(item.find(mWindow->Manager().Compare().SnapshotTime()), std::string::npos)
        << "the menu names the snapshot's time: " << item;
    const bool couldUndo = mWindow->Manager().Tuning().CanUndo();
    mDemo.amplifier->ClearReceived();
    InAbWindow([&](toolkit::Window& window) {
        EXPECT_EQ(toolkit::Translate(window.Find("ab_status")->Text()),
                  toolkit::Translate("${ui_ab_same}"));
        PressSwitchKey(window);
        PressSwitchKey(window);
        Click(window, "ab_keep_a");
    });
    EXPECT_EQ(AllSets(), 0u);
    EXPECT_EQ(mWindow->Manager().Tuning().CanUndo(), couldUndo);
}

// The cable pulled while B plays: the window closes and says so, and the
// working tune is B, the tune the amplifier last received; undo still
// brings A back.
TEST_F(AbCompareTest, APulledCableEndsTheCompareKeepingWhatTheAmplifierLastReceived) {
    ChooseFromMenu("btn_scene", "scene_item_ab_snapshot");
    const float snapshotTrim = Gain();
    TuneTwoSettings();
    testing::BoxAnswerer boxes(mWindow.get());
    boxes.Expect(1, {}, testing::AMessageBoxIsUp);  // the unplug notice
    boxes.Expect(1, {}, testing::AMessageBoxIsUp);  // the window's word
    InAbWindow([&](toolkit::Window& window) {
        PressSwitchKey(window);
        mDemo.amplifier->Unplug();
        EXPECT_TRUE(WaitFor([&] { return !mWindow->Manager().Compare().Active(); }, 5000))
            << "the compare ends";
    });
    ASSERT_TRUE(WaitFor([&] { return boxes.Answered(2); }, 5000));
    EXPECT_TRUE(boxes.Saw(toolkit::Translate("${ui_ab_link_lost}")));
    EXPECT_EQ(Gain(), snapshotTrim);
    EXPECT_TRUE(mWindow->Manager().Tuning().CanUndo());
}

// Scene 2 stored in the amplifier differs from the working tune in output
// 2's trim.
class AbCompareSceneTest : public AbCompareTest {
protected:
    void SetUp() override {
        virtual_device::AmplifierState slot = Amp();
        slot.channels[1].trimAttenuation =
            static_cast<uint8_t>(slot.channels[1].trimAttenuation + 3);
        mDemo.protocol->SetState(2, slot);
        mDemo.protocol->SetName(2, "Club");
        mDemo.protocol->SetValidMask(1u << 1);
        AbCompareTest::SetUp();
        mWindow->Manager().Jobs().SetJobWaits({0, 0, 20});
    }
};

TEST_F(AbCompareSceneTest, AStoredSceneAsBIsReadAndSendsOnlyItsDifference) {
    const virtual_device::AmplifierState before = Amp();
    InAbWindow([&](toolkit::Window& window) {
        toolkit::Control* scenes = window.Find("ab_b_scene");
        ASSERT_EQ(scenes->ItemCount(), 2) << "the slot that holds a scene";
        EXPECT_NE(scenes->ItemText(1).find("Club"), std::string::npos) << scenes->ItemText(1);
        scenes->SelectItem(1, true);
        ASSERT_TRUE(WaitFor([&] { return window.Find("ab_switch")->Enabled(); }, 5000));
        Idle();
        PressSwitchKey(window);
        EXPECT_EQ(SetsOf(device::DSP_TRIM_CH), 1u);
        EXPECT_EQ(AllSets(), 1u) << "one trim, nothing else";
        EXPECT_EQ(Amp().channels[1].trimAttenuation, before.channels[1].trimAttenuation + 3);
        PressSwitchKey(window);
        EXPECT_TRUE(Amp() == before);
        Click(window, "ab_keep_a");
    });
}

// Outputs 7 and 8 are bridged on the amplifier; in scene 2 they are not, and
// output 8 has a type and a trim of its own.
class AbCompareBridgedSceneTest : public AbCompareTest {
protected:
    void SetUp() override {
        virtual_device::AmplifierState working = Amp();
        virtual_device::AmplifierState slot = working;
        slot.channels[7].type = static_cast<uint8_t>(working.channels[6].type == 9 ? 12 : 9);
        slot.channels[7].trimAttenuation = 7;
        mDemo.protocol->SetState(2, slot);
        mDemo.protocol->SetName(2, "Split");
        mDemo.protocol->SetValidMask(1u << 1);
        working.bridgeCount = 5;
        working.bridges[3] = 1;
        working.channels[7] = working.channels[6];
        mDemo.protocol->SetState(0, working);
        AbCompareTest::SetUp();
        mWindow->Manager().Jobs().SetJobWaits({0, 0, 20});
    }
};

// The bridges stay as the amplifier holds them: in B the bridged pair plays
// as one output, as the page shows it, and no bridge frame goes.
TEST_F(AbCompareBridgedSceneTest, ABridgedPairStaysOneOutputInASceneThatSplitsIt) {
    const model::Profile& profile = mWindow->Manager().WorkingProfile();
    ASSERT_EQ(profile.bridgeOutputs[3], 1);
    InAbWindow([&](toolkit::Window& window) {
        window.Find("ab_b_scene")->SelectItem(1, true);
        ASSERT_TRUE(WaitFor([&] { return window.Find("ab_switch")->Enabled(); }, 5000));
        Idle();
        EXPECT_EQ(toolkit::Translate(window.Find("ab_status")->Text()),
                  model::FillInValues(toolkit::Translate("${ui_ab_bridges_kept}"), {"CH8"}))
            << "the window says the pair stays bridged";
        EXPECT_EQ(toolkit::Translate(window.Find("ab_status")->Text()).find("${"),
                  std::string::npos);
        testing::ExpectEverythingFits(window, "A/B compare, a bridged pair kept");
        testing::SaveScreenshot(window, "ab_compare_bridges_kept");
        PressSwitchKey(window);
        EXPECT_EQ(SetsOf(device::DSP_OUPUT_BRIDGE), 0u);
        EXPECT_EQ(Amp().bridges[3], 1);
        EXPECT_EQ(Amp().channels[7].type, Amp().channels[6].type);
        EXPECT_EQ(Amp().channels[7].trimAttenuation, Amp().channels[6].trimAttenuation);
        EXPECT_EQ(profile.outputs[7], profile.outputs[6]);
        EXPECT_TRUE(Control("ch_bridge_3").Selected());
        Click(window, "ab_keep_b");
    });
    EXPECT_EQ(Amp().channels[7].type, Amp().channels[6].type);
    EXPECT_EQ(profile.outputs[7], profile.outputs[6]);
}

class AbCompareFileTest : public AbCompareTest {
protected:
    void SetUp() override {
        AbCompareTest::SetUp();
        mWindow->SetFileChooser([this](const controller::FileDialogRequest&) { return mFile; });
    }
    QTemporaryDir mFolder;
    std::string mFile = mFolder.filePath("b.spf").toStdString();
};

// B from a file differing in output 2's delay; closing the window on B keeps it.
TEST_F(AbCompareFileTest, AFileAsBSendsOnlyItsDifferenceAndClosingOnBKeepsIt) {
    auto b = std::make_unique<model::Profile>(mWindow->Manager().WorkingProfile());
    b->channels[2].delay += 1.0f;
    const int shown = b->currOutChannel;
    b->currOutChannel = shown == 5 ? 6 : 5;  // the file was saved on another output
    ASSERT_TRUE(model::ProfileFile().writeSceneProfile(*b, mFile, false));
    const virtual_device::AmplifierState before = Amp();
    InAbWindow([&](toolkit::Window& window) {
        EXPECT_FALSE(window.Find("ab_switch")->Enabled()) << "no B chosen yet";
        Click(window, "ab_b_file");
        PressSwitchKey(window);
        EXPECT_EQ(SetsOf(device::DSP_DELAY_CH), 1u);
        EXPECT_EQ(AllSets(), 1u) << "one delay, nothing else";
        EXPECT_EQ(mWindow->Manager().WorkingProfile().currOutChannel, shown)
            << "B plays; the output shown stays";
        Click(window, "closebtn");
    });
    EXPECT_EQ(Amp().channels[2].delayMs, before.channels[2].delayMs + 1);
    Click(*mWindow, "btn_undo");
    Idle();
    EXPECT_TRUE(Amp() == before);
}

TEST_F(AbCompareFileTest, ABadFileIsRefusedWithTheReadersMessageAndNothingChanges) {
    QFile bad(QString::fromStdString(mFile));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a profile");
    bad.close();
    mDemo.amplifier->ClearReceived();
    InAbWindow([&](toolkit::Window& window) {
        testing::BoxAnswerer boxes(mWindow.get());
        boxes.Expect(1, {}, testing::AMessageBoxIsUp);
        Click(window, "ab_b_file");
        ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }, 5000));
        EXPECT_TRUE(boxes.Saw(toolkit::Translate("${profile_damaged}")) ||
                    boxes.Saw(toolkit::Translate("${profile_load_error}")));
        EXPECT_FALSE(window.Find("ab_switch")->Enabled());
        Click(window, "closebtn");
    });
    EXPECT_EQ(AllSets(), 0u);
}

}  // namespace
}  // namespace ui
