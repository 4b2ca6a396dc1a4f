// Profile files and auto save through the running main window: the scene
// menu's file items with the file the test picks, the auto-save option and
// its minute timer and the slot buttons.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <QAbstractButton>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "modal_script.h"
#include "model/profile_file.h"
#include "testkit/temp_dir.h"
#include "toolkit/popup_menu.h"

namespace ui {
namespace {

using testing::MainWindowTest;
using testing::WaitFor;

class SceneFilesWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        mWindow->SetFileChooser([this](const controller::FileDialogRequest& request) {
            mRequests.push_back(request);
            return mChosen;
        });
        // Message boxes are answered as they open, and their texts kept.
        QObject::connect(&mCloser, &QTimer::timeout, [this] {
            for (toolkit::Window* window : toolkit::window_registry::All()) {
                if (window == mWindow.get() || !window->IsRunningModal() ||
                    window->ClassName() == "LoadingWnd") {
                    continue;
                }
                toolkit::Control* text = window->Find("MessageText");
                mBoxes.push_back(text != nullptr ? text->Text() : "");
                window->Close(1);
            }
        });
        mCloser.start(20);
    }
    void TearDown() override {
        mCloser.stop();
        MainWindowTest::TearDown();
    }
    bool Synchronised() {
        if (!StartAndSync()) {
            return false;
        }
        mWindow->Manager().Jobs().SetJobWaits({0, 0, 20});
        mWindow->Manager().AutoSaves().SetAutoSaveFolder((mDir.path() / "autoSave").string() + "/");
        return true;
    }
    void ClickMenuItem(const char* name) {
        toolkit::MenuClick click{name, "", ""};
        platform::PostMessage(mWindow->Handle(), toolkit::WM_MENU_CLICK, 0, 0,
                              platform::MakeRecord(click));
    }
    // Waits for a job behind the loading window: it opens, then closes.
    bool WaitForJob() {
        WaitFor([&] { return mWindow->IsLoadingShown(); }, 3000);
        return WaitFor([&] { return !mWindow->IsLoadingShown(); }, 20000) && WaitQueueIdle();
    }
    model::Profile Retuned(int seed) {
        model::Profile p = mWindow->Manager().WorkingProfile();
        for (int c = 0; c < 10; ++c) {
            p.channels[c].gain = -static_cast<float>((c + seed) % 20 + 1);
            p.channels[c].delay = static_cast<float>(c + seed) / 2.0f;
        }
        return p;
    }

    testkit::TempWorkingDir mDir;
    QTimer mCloser;
    std::string mChosen;
    std::vector<controller::FileDialogRequest> mRequests;
    std::vector<std::string> mBoxes;
};

TEST_F(SceneFilesWindowTest, TheSceneMenuLoadsASceneFileIntoTheAmplifierAndTheView) {
    ASSERT_TRUE(Synchronised());
    auto* sceneButton = qobject_cast<QAbstractButton*>(Control("btn_scene").Widget());
    ASSERT_NE(sceneButton, nullptr);
    sceneButton->click();
    ASSERT_NE(mWindow->OpenMenu(), nullptr);
    ASSERT_TRUE(mWindow->OpenMenu()->IsOpen());
    toolkit::ControlHandle* loadScene = mWindow->OpenMenu()->FindItem("scene_item_load_scene");
    ASSERT_NE(loadScene, nullptr);
    EXPECT_TRUE(loadScene->Enabled());  // a device is connected
    mWindow->OpenMenu()->CloseMenu();

    const model::Profile tune = Retuned(3);
    ASSERT_TRUE(model::ProfileFile().writeSceneProfile(tune, mDir.path() / "tune.spf", false));
    mChosen = (mDir.path() / "tune.spf").string();
    qobject_cast<QAbstractButton*>(Control("ch_mute_2").Widget())->click();
    ASSERT_TRUE(mWindow->Manager().Tuning().CanUndo());
    Idle();
    const virtual_device::AmplifierState beforeLoad = Amp();
    ClickMenuItem("scene_item_load_file");
    ASSERT_TRUE(WaitForJob());
    Idle();
    EXPECT_TRUE(mWindow->Manager().Tuning().CanUndo())
        << "the load is a step the user can take back";
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(Amp().channels[c].trimAttenuation, static_cast<int>(-tune.channels[c].gain));
        EXPECT_EQ(Amp().channels[c].delayMs * 1000 + Amp().channels[c].delayThousandths,
                  static_cast<int>(tune.channels[c].delay * 1000));
    }
    EXPECT_EQ(Control("edit_ch_volume_5").Text(),
              std::to_string(static_cast<int>(tune.channels[5].gain)) + "dB");
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_FALSE(mRequests[0].save);
    EXPECT_TRUE(mBoxes.empty());

    mWindow->Manager().Tuning().Undo();
    ASSERT_TRUE(WaitForJob());
    Idle();
    EXPECT_TRUE(Amp().channels == beforeLoad.channels) << "undo brings back the tune of before";
}

TEST_F(SceneFilesWindowTest, SavingAWholeConfigurationWritesTheAmplifiersScenes) {
    ASSERT_TRUE(Synchronised());
    for (int k = 1; k <= 10; ++k) {
        virtual_device::AmplifierState slot = Amp();
        slot.channels[1].trimAttenuation = static_cast<uint8_t>(k + 2);
        mDemo.protocol->SetState(k, slot);
        mDemo.protocol->SetName(k, "Slot" + std::to_string(k));
    }
    mChosen = (mDir.path() / "all.wpf").string();
    ClickMenuItem("scene_item_save_whole");
    ASSERT_TRUE(WaitForJob());
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0], "${profile_save_ok}");
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_TRUE(mRequests[0].save);
    EXPECT_EQ(mRequests[0].defaultExtension, "wpf");

    model::Profile live;
    std::vector<model::Profile> scenes(10);
    std::vector<model::SceneName> names(10);
    ASSERT_TRUE(model::ProfileFile().readWholeConfig(
        mDir.path() / "all.wpf", live, std::span<model::Profile, 10>(scenes.data(), 10),
        std::span<model::SceneName, 10>(names.data(), 10)));
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(scenes[static_cast<size_t>(k - 1)].channels[1].gain, -static_cast<float>(k + 2));
        const std::string name = "Slot" + std::to_string(k);
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(names[static_cast<size_t>(k - 1)].data())),
            name);
    }

    // Loading it back puts every scene into the amplifier's slots.
    for (int k = 1; k <= 10; ++k) {
        mDemo.protocol->SetState(k, Amp());
    }
    ClickMenuItem("scene_item_load_whole");
    ASSERT_TRUE(WaitForJob());
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(mDemo.protocol->State(k).channels[1].trimAttenuation, k + 2) << "scene " << k;
    }
}

TEST_F(SceneFilesWindowTest, ABadSceneFileIsRefusedAndTheViewStays) {
    ASSERT_TRUE(Synchronised());
    const std::string before = Control("edit_ch_volume_3").Text();
    std::ofstream(mDir.path() / "bad.spf") << "{\"model\":94,\"source\":\"x\"}";
    mChosen = (mDir.path() / "bad.spf").string();
    const uint64_t sent = mDemo.amplifier->ReceivedCount();
    ClickMenuItem("scene_item_load_file");
    ASSERT_TRUE(WaitFor([&] { return !mBoxes.empty(); }, 3000));
    EXPECT_EQ(mBoxes[0], "${profile_load_error}");
    Idle();
    EXPECT_FALSE(mWindow->IsLoadingShown());
    EXPECT_EQ(Control("edit_ch_volume_3").Text(), before);
    EXPECT_EQ(mDemo.amplifier->ReceivedCount(), sent);
}

TEST_F(SceneFilesWindowTest, TheAutoSaveOptionSavesEveryTickAndASlotButtonLoadsIt) {
    ASSERT_TRUE(Synchronised());
    int minute = 5;
    mWindow->Manager().AutoSaves().SetLocalClock([&] {
        return controller::AutoSave::LocalTime{9, minute++};
    });
    EXPECT_FALSE(Control("autoSave0").Enabled()) << "an empty slot offers nothing to load";
    auto* option = qobject_cast<QAbstractButton*>(Control("enableAutoSave").Widget());
    ASSERT_NE(option, nullptr);
    option->click();
    ASSERT_TRUE(WaitFor([&] { return mWindow->HasTimer(controller::STATUS_ATUO_SAVE_TIMER); }));
    EXPECT_TRUE(std::filesystem::exists(mDir.path() / "autoSave" / "0905.spf"));
    EXPECT_EQ(Control("autoSave0").Text(), "09:05");
    EXPECT_TRUE(Control("autoSave0").Enabled());
    EXPECT_FALSE(Control("autoSave1").Enabled());
    const model::Profile saved = mWindow->Manager().WorkingProfile();

    // The minute timer, run faster: each tick saves into the next slot.
    mWindow->SetTimer(controller::STATUS_ATUO_SAVE_TIMER, 30);
    ASSERT_TRUE(WaitFor([&] { return Control("autoSave2").Text() == "09:07"; }, 5000));
    option->click();  // off: the timer stops
    EXPECT_FALSE(mWindow->HasTimer(controller::STATUS_ATUO_SAVE_TIMER));
    EXPECT_TRUE(std::filesystem::exists(mDir.path() / "autoSave" / "0906.spf"));

    // Change a trim, then go back to the scene saved at 09:05.
    mWindow->Manager().Outputs().SetChVolumeUp(2, false);
    ASSERT_TRUE(WaitQueueIdle());
    ASSERT_NE(Amp().channels[2].trimAttenuation, static_cast<int>(-saved.channels[2].gain));
    auto* slot = qobject_cast<QAbstractButton*>(Control("autoSave0").Widget());
    ASSERT_NE(slot, nullptr);
    slot->click();
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(Amp().channels[2].trimAttenuation, static_cast<int>(-saved.channels[2].gain));
    EXPECT_EQ(mWindow->Manager().WorkingProfile().channels[2].gain, saved.channels[2].gain);

    // A slot never used loads nothing.
    auto* unused = qobject_cast<QAbstractButton*>(Control("autoSave9").Widget());
    ASSERT_NE(unused, nullptr);
    EXPECT_EQ(Control("autoSave9").Text(), "--:--");
    unused->click();
    Idle();
    EXPECT_FALSE(mWindow->IsLoadingShown());
    EXPECT_TRUE(mBoxes.empty());
}

// Loading a whole configuration into the connected amplifier replaces every
// scene stored in it: the user is asked first, and is told what the
// amplifier does while it stores them.
class SceneFilesWholeLoadTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(StartAndSync());
        model::Profile tune = mWindow->Manager().WorkingProfile();
        tune.channels[1].gain = -9.0f;
        std::vector<model::Profile> scenes(10, tune);
        std::vector<model::SceneName> names(10, model::SceneName{'F', 'i', 'l', 'e'});
        ASSERT_TRUE(model::ProfileFile().writeWholeConfig(
            tune, std::span<const model::Profile, 10>(scenes.data(), 10),
            std::span<const model::SceneName, 10>(names.data(), 10), mDir.path() / "all.wpf"));
        mWindow->SetFileChooser([this](const controller::FileDialogRequest&) {
            return (mDir.path() / "all.wpf").string();
        });
        mWindow->Manager().Jobs().SetJobWaits({0, 0, 2000});
    }
    void LoadWholeConfiguration() {
        toolkit::MenuClick click{"scene_item_load_whole", "", ""};
        platform::PostMessage(mWindow->Handle(), toolkit::WM_MENU_CLICK, 0, 0,
                              platform::MakeRecord(click));
    }
    std::string SecondsLeft(int seconds) {
        char text[64];
        std::snprintf(text, sizeof text, toolkit::Translate("${ui_seconds_left}").c_str(), seconds);
        return text;
    }

    testkit::TempWorkingDir mDir;
};

TEST_F(SceneFilesWholeLoadTest, NoKeepsTheAmplifiersScenesAndSendsNothing) {
    const model::Profile before = mWindow->Manager().WorkingProfile();
    const uint64_t sent = mDemo.amplifier->ReceivedCount();
    std::string buttons;
    testing::BoxAnswerer boxes(mWindow.get());
    boxes.Expect(0, {"cancel_btn"}, [&] {
        toolkit::Window* box = testing::TopModalWindow();
        if (box == nullptr || box->ClassName() != "MsgWnd") {
            return false;
        }
        buttons = box->Find("confirm_btn")->Text() + "/" + box->Find("cancel_btn")->Text();
        return true;
    });
    LoadWholeConfiguration();
    ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }, 5000)) << "no question came";
    Idle();
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], toolkit::Translate("${whole_load_replaces_scenes}"));
    EXPECT_EQ(buttons, "${yes}/${no}");
    EXPECT_FALSE(boxes.SawLoading());
    EXPECT_EQ(mDemo.amplifier->ReceivedCount(), sent);
    EXPECT_TRUE(mWindow->Manager().WorkingProfile() == before);
    EXPECT_EQ(mWindow->Manager().Scenes().SceneName(1), u"Bass Boost");
}

TEST_F(SceneFilesWholeLoadTest, YesStoresTheScenesAndTheWaitSaysWhatTheAmplifierDoes) {
    testing::BoxAnswerer boxes(mWindow.get());
    boxes.Expect(1, {"confirm_btn"});
    LoadWholeConfiguration();
    ASSERT_TRUE(WaitFor(
        [&] { return boxes.Answered(1) && boxes.SawLoading() && !mWindow->IsLoadingShown(); }));
    Idle();
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(mDemo.protocol->State(k).channels[1].trimAttenuation, 9) << "scene " << k;
    }
    // After the last scene went out: what the amplifier does, and the
    // seconds left counting down rather than a finished bar.
    const std::string storing = toolkit::Translate("${whole_load_storing}");
    std::vector<std::string> waiting;
    for (const std::string& text : boxes.LoadingTexts()) {
        if (text.starts_with(storing)) {
            waiting.push_back(text);
        }
    }
    EXPECT_EQ(waiting, (std::vector<std::string>{storing + " | " + SecondsLeft(2),
                                                 storing + " | " + SecondsLeft(1)}));
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// Ctrl+S, Ctrl+Shift+S, Ctrl+O and Ctrl+Shift+O open the dialogs of the
// scene menu's file items; cancelled, they change nothing.
TEST_F(SceneFilesWindowTest, TheWindowsKeysOpenTheProfileFileDialogs) {
    ASSERT_TRUE(Synchronised());
    QApplication::setActiveWindow(mWindow->Widget());
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow->Widget()));
    const virtual_device::AmplifierState before = Amp();
    mChosen.clear();
    const struct {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        bool save;
        const char* extension;
    } keys[] = {{Qt::ControlModifier, Qt::Key_S, true, "spf"},
                {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S, true, "wpf"},
                {Qt::ControlModifier, Qt::Key_O, false, "spf"},
                {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_O, false, "wpf"}};
    for (const auto& k : keys) {
        mRequests.clear();
        QTest::keyClick(mWindow->Widget(), k.key, k.modifiers);
        QApplication::processEvents();
        ASSERT_EQ(mRequests.size(), 1u) << k.extension << (k.save ? " save" : " open");
        EXPECT_EQ(mRequests[0].save, k.save);
        ASSERT_FALSE(mRequests[0].filters.empty());
        EXPECT_NE(mRequests[0].filters[0].second.find(k.extension), std::string::npos)
            << mRequests[0].filters[0].second;
    }
    Idle();
    EXPECT_TRUE(Amp().channels == before.channels);
    EXPECT_TRUE(mBoxes.empty());
    // The scene menu shows each item's keys beside it.
    qobject_cast<QAbstractButton*>(Control("btn_scene").Widget())->click();
    ASSERT_NE(mWindow->OpenMenu(), nullptr);
    QMenu* menu = mWindow->OpenMenu()->Menu();
    ASSERT_NE(menu, nullptr);
    for (const auto& [item, keys] : {std::pair{"scene_item_save_file", "Ctrl+S"},
                                     std::pair{"scene_item_save_whole", "Ctrl+Shift+S"},
                                     std::pair{"scene_item_load_file", "Ctrl+O"},
                                     std::pair{"scene_item_load_whole", "Ctrl+Shift+O"}}) {
        auto* action = menu->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        EXPECT_EQ(action->shortcut().toString().toStdString(), keys);
    }
    mWindow->OpenMenu()->CloseMenu();
}

}  // namespace
}  // namespace ui
