// The installer's names of the outputs through the running main window: the
// strip's right-click menu and the name box, what shows the name, and where
// it is kept (the settings, per amplifier, and the profile files). Naming
// is the program's own business: the amplifier receives nothing.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <string>

#include "dialog_driving.h"
#include "main_window_fixture.h"
#include "testkit/temp_dir.h"
#include "toolkit/popup_menu.h"

namespace ui {
namespace {

using testing::MainWindowTest;
using testing::WaitFor;

class OutputNamesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        StartActive();
    }
    // A right-click on the output's CH button, as the mouse gives it.
    toolkit::PopupMenu* StripMenu(int channel) {
        QWidget* button = Control("ch_enable_" + std::to_string(channel)).Widget();
        const QPoint at(button->width() / 2, button->height() / 2);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &click);
        toolkit::PopupMenu* menu = mWindow->OpenMenu();
        EXPECT_TRUE(menu != nullptr && menu->IsOpen()) << "no menu for CH" << channel + 1;
        return menu != nullptr && menu->IsOpen() ? menu : nullptr;
    }
    void Choose(toolkit::PopupMenu& menu, const std::string& item) {
        toolkit::ControlHandle* entry = menu.FindItem(item);
        ASSERT_TRUE(entry != nullptr && entry->Enabled()) << item;
        entry->Activate();
        if (toolkit::PopupMenu* open = mWindow->OpenMenu(); open != nullptr && open->IsOpen()) {
            open->CloseMenu();
        }
    }
    // "Name this output…" from the strip's menu; `inBox` acts in the name box.
    void NameThroughTheMenu(int channel, const std::function<void(toolkit::Window&)>& inBox) {
        toolkit::PopupMenu* menu = StripMenu(channel);
        ASSERT_NE(menu, nullptr);
        bool acted = false;
        EXPECT_TRUE(testing::InModalWindow(
            "outputnamewnd",
            [&] {
                Choose(*menu, "strip_item_name");
                WaitFor([&] { return acted && testing::TopModalWindow() == nullptr; }, 10000);
            },
            [&](toolkit::Window& box) {
                inBox(box);
                acted = true;
            }));
        Idle();
    }
    // Replaces the edit's text as the keyboard's input method commits it
    // (Chinese and Cyrillic too), then Enter.
    static void Type(toolkit::Window& box, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(testing::dialog::Widget(box, "name_edt"));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void Name(int channel, const QString& typed) {
        NameThroughTheMenu(channel, [&](toolkit::Window& box) { Type(box, typed); });
    }
    // The text the control draws, cut or whole.
    std::string Shown(const std::string& control) {
        QWidget* widget = Control(control).Widget();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            return label->text().toStdString();
        }
        auto* button = qobject_cast<QAbstractButton*>(widget);
        return button != nullptr ? button->text().toStdString() : "";
    }
    std::string NameRow(int channel) { return Shown("ch_name_" + std::to_string(channel)); }
};

TEST_F(OutputNamesTest, AnOutputNamedThroughItsMenuShowsTheNameAndTheAmplifierHearsNothing) {
    Control("ch_enable_2").Activate();
    Idle();
    const uint64_t before = mDemo.amplifier->ReceivedCount();
    {
        toolkit::PopupMenu* menu = StripMenu(2);
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->FindItem("strip_item_clear_name")->Enabled()) << "no name to clear";
        menu->CloseMenu();
    }
    Name(2, "  Door woofer L ");

    // The CH row keeps the number; the name has a row of its own, whole.
    EXPECT_EQ(mWindow->Manager().OutputName(2), "Door woofer L");
    EXPECT_EQ(Shown("ch_enable_2"), "CH3");
    EXPECT_EQ(NameRow(2), "Door woofer L");
    EXPECT_NE(toolkit::Translate(Control("ch_enable_2").Widget()->toolTip().toStdString())
                  .find("CH3 \u00B7 Door woofer L"),
              std::string::npos);
    EXPECT_EQ(Control("label_channel_name").Text(), "CH3 \u00B7 Door woofer L");
    EXPECT_EQ(Shown("ch_enable_3"), "CH4");
    EXPECT_EQ(NameRow(3), "");

    Name(9, "左门高音");
    EXPECT_EQ(NameRow(9), "左门高音");
    EXPECT_EQ(Shown("ch_enable_9"), "CH10");

    // The longest name the amplifier keeps is cut only at the strip's edge,
    // and the tooltip gives it whole.
    const std::string longName = "Передний левый НЧ двери!";
    Name(3, QString::fromStdString(longName));
    EXPECT_EQ(Control("ch_name_3").Text(), longName);
    EXPECT_TRUE(NameRow(3).ends_with("\u2026")) << NameRow(3);
    EXPECT_GE(QString::fromStdString(NameRow(3)).size(), 12) << NameRow(3);
    EXPECT_NE(toolkit::Translate(Control("ch_name_3").Widget()->toolTip().toStdString())
                  .find("CH4 \u00B7 " + longName),
              std::string::npos);
    EXPECT_EQ(Shown("ch_enable_3"), "CH4");

    toolkit::PopupMenu* menu = StripMenu(2);
    ASSERT_NE(menu, nullptr);
    Choose(*menu, "strip_item_clear_name");
    Idle();
    EXPECT_EQ(Shown("ch_enable_2"), "CH3");
    EXPECT_EQ(NameRow(2), "");
    EXPECT_EQ(Control("label_channel_name").Text(), "CH3");
    EXPECT_EQ(mDemo.amplifier->ReceivedCount(), before) << "naming sent something";
}

// The files carry the names: a new name is something to save. The names
// are the amplifier's, and stay with its tune while the cable is out.
TEST_F(OutputNamesTest, ANameIsSomethingToSaveAndStaysWhileTheCableIsOut) {
    ASSERT_FALSE(Control("unsaved_mark").Visible());
    Name(2, "Door woofer L");
    EXPECT_TRUE(Control("unsaved_mark").Visible());
    EXPECT_TRUE(mWindow->Manager().Tuning().Saved().HasUnsavedChanges());

    testing::BoxAnswerer boxes(mWindow.get());
    boxes.Expect(0);  // the unplug notice
    mDemo.amplifier->Unplug();
    ASSERT_TRUE(WaitFor([&] { return !mWindow->Manager().Link().IsConnected(); }, 10000));
    Idle();
    EXPECT_EQ(NameRow(2), "Door woofer L");
}

TEST_F(OutputNamesTest, ANameLongerThan24CharactersIsRefusedInTheBoxWithTheReason) {
    Name(5, "Sub");
    const QString tooLong = QString::fromStdString("Сабвуфер в багажнике левый");  // 26
    std::string hint;
    bool stayedOpen = false;
    NameThroughTheMenu(5, [&](toolkit::Window& box) {
        Type(box, tooLong);
        stayedOpen = box.IsRunningModal();
        hint = toolkit::Translate(box.Find("name_hint")->Text());
        testing::dialog::Click(box, "cancel_btn");
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(hint, toolkit::Translate("${ui_output_name_too_long}"));
    EXPECT_EQ(mWindow->Manager().OutputName(5), "Sub") << "a refused name changes nothing";

    // A name that comes another way than the box is held to the same limit.
    mWindow->Manager().RenameOutput(5, tooLong.toStdString());
    EXPECT_EQ(mWindow->Manager().OutputName(5), "Сабвуфер в багажнике лев");
}

TEST_F(OutputNamesTest, TheNamesComeBackWithTheSameAmplifierAfterARestart) {
    Name(0, "Door woofer L");
    Name(9, "左门高音");
    CloseWindow();
    MakeWindow();
    StartActive();
    EXPECT_EQ(NameRow(0), "Door woofer L");
    EXPECT_EQ(NameRow(9), "左门高音");
    EXPECT_EQ(NameRow(1), "");
}

TEST_F(OutputNamesTest, AWholeConfigurationFileBringsTheNamesBack) {
    testkit::TempWorkingDir dir;
    const std::string file = (dir.path() / "car.wpf").string();
    mWindow->SetFileChooser([&](const controller::FileDialogRequest&) { return file; });
    mWindow->Manager().Jobs().SetJobWaits({0, 0, 20});
    Name(1, "Door woofer R");
    Name(4, "Sub");
    auto runMenuItem = [&](const char* item) {
        testing::BoxAnswerer boxes(mWindow.get());
        boxes.Expect(1);
        toolkit::MenuClick click{item, "", ""};
        platform::PostMessage(mWindow->Handle(), toolkit::WM_MENU_CLICK, 0, 0,
                              platform::MakeRecord(click));
        ASSERT_TRUE(WaitFor(
            [&] { return boxes.Answered(1) && boxes.SawLoading() && !mWindow->IsLoadingShown(); }));
        Idle();
    };
    runMenuItem("scene_item_save_whole");
    mWindow->Manager().RenameOutput(1, "");
    mWindow->Manager().RenameOutput(4, "Other");
    ASSERT_EQ(NameRow(1), "");

    runMenuItem("scene_item_load_whole");
    EXPECT_EQ(NameRow(1), "Door woofer R");
    EXPECT_EQ(NameRow(4), "Sub");
    EXPECT_EQ(mWindow->Manager().OutputName(0), "");
}

}  // namespace
}  // namespace ui
