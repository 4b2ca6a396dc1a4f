// The message boxes, the two-choice box, the name box, the loading window and
// the about window, driven through their buttons.
#include <gtest/gtest.h>

#include <functional>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/model_cfg.h"
#include "toolkit/text_resources.h"
#include "toolkit/window_registry.h"
#include "ui/dialogs/about_window.h"
#include "ui/dialogs/choice_box.h"
#include "ui/dialogs/loading_window.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/name_box.h"
#include "ui/skin/languages.h"
#include "ui_test_support.h"

namespace ui {
namespace {

using testing::Click;
using testing::WhenModal;

class DialogsTest : public ::testing::Test {
protected:
    // Each test registers the language files afresh and forces English, so expected texts such as
    // "Notice" hold whatever language an earlier test or the stored setting left.
    void SetUp() override {
        SetUpLanguages(app::CurrentModelCfg());
        toolkit::Texts().SetLanguage("en");
    }
};

// Opens a message box with count buttons and clicks one of them.
int BoxResult(int count, const char* button, bool* clicked) {
    CMsgWnd box;
    box.CreateOver(nullptr, "XML_MSG");
    box.SetTexts("${tips}", "${device_reboot}");
    // The three button texts are always given, and count decides how many of them the box shows.
    box.SetButtons({"${confirm}", "${cancel}", "${save}"}, count);
    WhenModal([&] {
        *clicked = Click(box, button);
        // A button that cannot be clicked leaves the box open, so the box is closed with -1 to end
        // RunModal and mark the miss.
        if (!*clicked)
            box.Close(-1);
    });
    // RunModal returns the value the box was closed with: the clicked button's answer, or -1 from
    // the fallback above.
    return box.RunModal();
}

TEST_F(DialogsTest, MessageBoxButtonsAndResults) {
    bool clicked = false;
    // Answers by button: confirm gives 1, cancel 0, the third button 2, and the close button
    // answers as cancel does.
    EXPECT_EQ(BoxResult(1, "confirm_btn", &clicked), 1);
    EXPECT_EQ(BoxResult(3, "cancel_btn", &clicked), 0);
    EXPECT_EQ(BoxResult(3, "third_btn", &clicked), 2);
    EXPECT_EQ(BoxResult(2, "closebtn", &clicked), 0);
    // With one button neither cancel nor the third button can be clicked.
    EXPECT_EQ(BoxResult(1, "cancel_btn", &clicked), -1);
    EXPECT_FALSE(clicked);
    EXPECT_EQ(BoxResult(2, "third_btn", &clicked), -1);
    EXPECT_FALSE(clicked);

    CMsgWnd box;
    box.CreateOver(nullptr, "XML_MSG");
    box.SetTexts("", "${device_reboot}");
    box.SetButtons({"${confirm}", "${cancel}", "${save}"}, 3);
    // An empty title leaves the heading from the layout, while the message key is shown
    // translated.
    EXPECT_EQ(qobject_cast<QLabel*>(box.Find("MessageTitle")->Widget())->text(),
              "Notice");  // the layout's own
    EXPECT_EQ(qobject_cast<QLabel*>(box.Find("MessageText")->Widget())->text().toStdString(),
              toolkit::Translate("${device_reboot}"));
    // Text returns the button's key as it was set, not its translation.
    EXPECT_EQ(box.Find("third_btn")->Text(), "${save}");
}

TEST_F(DialogsTest, ShowMessageAndConfirmBox) {
    WhenModal([] {
        // ShowMessage and ShowConfirmBox do not hand their box back, so the callback finds it by
        // its inner window name.
        auto* box = dynamic_cast<CMsgWnd*>(toolkit::window_registry::FindByTitle("msgwnd"));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->Find("cancel_btn")->Visible());
        Click(*box, "confirm_btn");
    });
    // ShowMessage hides cancel and answers 1 on confirm; ShowConfirmBox shows cancel, whose click
    // answers 0.
    EXPECT_EQ(ShowMessage(nullptr, "${tips}", "${device_connect_fail}"), 1);
    WhenModal([] {
        auto* box = dynamic_cast<CMsgWnd*>(toolkit::window_registry::FindByTitle("msgwnd"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->Find("cancel_btn")->Visible());
        Click(*box, "cancel_btn");
    });
    EXPECT_EQ(ShowConfirmBox(nullptr, "${tips}", "${factory_default_tips}"), 0);
}

// Esc answers a dialog as its close button does; the system title is the
// program's and the heading's, not the window's inner name.
TEST_F(DialogsTest, EscClosesADialogAndItsTitleNamesItsHeading) {
    CMsgWnd box;
    box.CreateOver(nullptr, "XML_MSG");
    box.SetButtons({"${confirm}", "${cancel}", "${save}"}, 3);
    EXPECT_NE(box.Widget()->windowTitle(), "msgwnd");
    EXPECT_TRUE(box.Widget()->windowTitle().contains("Notice"))
        << box.Widget()->windowTitle().toStdString();
    WhenModal([&] { QTest::keyClick(box.Widget(), Qt::Key_Escape); });
    // Esc answers 0, the same as the close button and cancel.
    EXPECT_EQ(box.RunModal(), 0);

    CLoadingWnd loading;
    loading.CreateOver(nullptr, "XML_LOADING");
    loading.Show();
    // The loading window is only shown, not run modally, so the key goes straight to a visible
    // window.
    QTest::keyClick(loading.Widget(), Qt::Key_Escape);
    EXPECT_TRUE(loading.Widget()->isVisible()) << "a job's loading window stays";
}

// The answer drawn as the default is the one Enter and Space give; a button
// the user moved to with Tab answers Enter itself.
TEST_F(DialogsTest, EnterAndSpaceGiveTheDefaultAnswer) {
    // Runs one box with its default buttons and applies keys while it is modal. If the keys did
    // not answer it, the box is closed with -1, so an ignored key shows up as -1 instead of
    // blocking the test.
    const auto answer = [](const std::function<void(CMsgWnd&)>& keys) {
        CMsgWnd box;
        box.CreateOver(nullptr, "XML_MSG");
        box.SetTexts("${tips}", "${factory_default_tips}");
        WhenModal([&] {
            keys(box);
            if (box.Widget()->isVisible()) {
                box.Close(-1);
            }
        });
        return box.RunModal();
    };
    EXPECT_EQ(answer([](CMsgWnd& box) {
                  // Confirm holds the focus when the box opens, so Return on it, Enter on the box
                  // and Space on the focused button each answer 1.
                  EXPECT_EQ(box.Widget()->focusWidget(), box.Find("confirm_btn")->Widget());
                  QTest::keyClick(box.Widget()->focusWidget(), Qt::Key_Return);
              }),
              1);
    EXPECT_EQ(answer([](CMsgWnd& box) { QTest::keyClick(box.Widget(), Qt::Key_Enter); }), 1);
    EXPECT_EQ(
        answer([](CMsgWnd& box) { QTest::keyClick(box.Widget()->focusWidget(), Qt::Key_Space); }),
        1);
    EXPECT_EQ(answer([](CMsgWnd& box) {
                  // With focus moved to cancel, Return answers 0: the focused button wins over the
                  // default.
                  box.Find("cancel_btn")->Widget()->setFocus();
                  QTest::keyClick(box.Widget()->focusWidget(), Qt::Key_Return);
              }),
              0);
}

TEST_F(DialogsTest, ChoiceBoxWaitsForAChoice) {
    for (const char* choice : {"check_box_0", "check_box_1", ""}) {
        CMsgCheckBoxWnd box;
        box.CreateOver(nullptr, "XML_CHECKBOX_MSG");
        box.SetTexts("${tips}", "${link_tips}", "${copy_left_to_right}", "${copy_right_to_left}");
        bool stayedOpen = false;
        WhenModal([&] {
            // Confirm is clicked before any option is chosen; stayedOpen records that the box
            // ignored it, before the real answer is given.
            Click(box, "confirm_btn");  // neither option chosen yet
            stayedOpen = box.Widget()->isVisible();
            if (*choice != '\0') {
                Click(box, choice);
                Click(box, "confirm_btn");
            } else {
                Click(box, "cancel_btn");
            }
        });
        int result = box.RunModal();
        EXPECT_TRUE(stayedOpen);
        // Expected results: the first option gives 1, the second 2, and cancel with nothing chosen
        // 0.
        EXPECT_EQ(result, *choice == '\0' ? 0 : (std::string(choice) == "check_box_0" ? 1 : 2))
            << choice;
    }
}

TEST_F(DialogsTest, NameBoxDeliversAtMostWhatTheAmplifierKeeps) {
    std::u16string name = u"Old";
    // The box edits name in place; the string is written only when the box is confirmed.
    CNameMsgWnd box(name);
    box.Prepare(nullptr);
    auto* edit = qobject_cast<QLineEdit*>(box.Find("name_edt")->Widget());
    EXPECT_EQ(edit->text(), "Old");
    WhenModal([&] {
        edit->selectAll();
        // Nineteen Latin letters are typed, and the delivered name keeps the first sixteen, one
        // byte each, ending at P.
        QTest::keyClicks(edit, "ABCDEFGHIJKLMNOPQRS");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(box.RunModal(), 1);
    EXPECT_EQ(name, u"ABCDEFGHIJKLMNOP");

    // A longer text put in by the program keeps the whole characters that
    // fit in 16 bytes: eight Chinese ones of nine. "third_btn" leaves the
    // name alone.
    CNameMsgWnd pasted(name);
    pasted.Prepare(nullptr);
    WhenModal([&] {
        pasted.Find("name_edt")->SetText("场景一二三四五六七");
        Click(pasted, "confirm_btn");
    });
    EXPECT_EQ(pasted.RunModal(), 1);
    EXPECT_EQ(name, u"场景一二三四五六");

    std::u16string kept = u"Keep";
    CNameMsgWnd third(kept);
    third.Prepare(nullptr);
    WhenModal([&] {
        // The third button is made visible first so that it can be clicked; it answers 2 and
        // leaves kept unchanged.
        third.Find("third_btn")->SetVisible(true);
        third.Find("name_edt")->SetText("Other");
        Click(third, "third_btn");
    });
    EXPECT_EQ(third.RunModal(), 2);
    EXPECT_EQ(kept, u"Keep");
}

TEST_F(DialogsTest, LoadingWindowClosesWhenItsOwnerSaysSo) {
    CLoadingWnd loading;
    loading.Prepare(nullptr);
    // A timer closes the window 30 ms later with 1, as an owner finishing its job would, and that
    // 1 is what RunModal returns.
    WhenModal([&] { QTimer::singleShot(30, [&] { loading.Close(1); }); });
    EXPECT_EQ(loading.RunModal(), 1);
}

TEST_F(DialogsTest, AboutWindowVersionLines) {
    const app::ModelCfg& model = app::CurrentModelCfg();
    // With no device version the line holds only the model name and a trailing space; with a
    // device version, the firmware version follows the name.
    EXPECT_EQ(AboutFirmwareLine(model, {}), "VTA3300.4-KM ");
    EXPECT_EQ(AboutFirmwareLine(model, {143, 1, 32}), "VTA3300.4-KM Firmware v1.32");
    EXPECT_EQ(AboutSoftwareLine(), "Software v6.8.16");
    EXPECT_EQ(AboutInnerFirmwareLine(model), "Built-in firmware v1.32");
    app::ModelCfg unnamed = model;
    // An empty model name empties the firmware line, and the window then hides fw_version.
    unnamed.mMODEL_NAME[0] = '\0';
    EXPECT_EQ(AboutFirmwareLine(unnamed, {}), "");

    CAboutWnd about(model, {});
    about.Prepare(nullptr);
    EXPECT_TRUE(about.Find("fw_version")->Visible());
    EXPECT_FALSE(about.Find("company_title")->Visible());  // this model shows its link instead
    EXPECT_TRUE(about.Find("inner_fw_version")->Visible());
    EXPECT_EQ(about.Find("soft_version")->Text(), "Software v6.8.16");
    CAboutWnd noName(unnamed, {});
    noName.Prepare(nullptr);
    EXPECT_FALSE(noName.Find("fw_version")->Visible());
    WhenModal([&] { Click(about, "confirm_btn"); });
    EXPECT_EQ(about.RunModal(), 1);
}

}  // namespace
}  // namespace ui
