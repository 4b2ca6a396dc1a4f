// Links, the lock and the link groups as the user sets them on the real main
// window: the link and lock buttons with their boxes, the per-output link
// options, the delay-link menu and the reset of the links, down to what the
// virtual amplifier holds.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <string>
#include <vector>

#include "app/model_cfg.h"
#include "device/dsp_subcommands.h"
#include "main_window_fixture.h"
#include "toolkit/popup_menu.h"

namespace ui {
namespace {

using testing::MainWindowTest;
using testing::WaitFor;

// Records a non-fatal failure, so the slot that calls it goes on clicking the remaining named
// buttons.
void ExpectButton(const void* pointer, const std::string& name) {
    if (pointer == nullptr) {
        ADD_FAILURE() << "no button " << name << " in the box";
    }
}

class LinksWindowTest : public MainWindowTest {
protected:
    // Clears the amplifier's received frames after start-up, so each test sees only what its own
    // actions sent.
    void SetUp() override {
        MainWindowTest::SetUp();
        StartActive();
        mDemo.amplifier->ClearReceived();
    }
    // Processes events after the click, so its effects are in place before the next check.
    void Click(const std::string& name) {
        auto* button = qobject_cast<QAbstractButton*>(Control(name).Widget());
        ASSERT_NE(button, nullptr) << name;
        button->click();
        QApplication::processEvents();
    }
    // Answers the next modal box by clicking its buttons in turn (an option,
    // then "confirm_btn"), or, with no buttons named, by closing it with the answer.
    void AnswerNextBox(int answer, std::vector<std::string> buttons = {}) {
        mAnswer = answer;
        mButtons = std::move(buttons);
        mAsked = false;
        mCloser.disconnect();
        QObject::connect(&mCloser, &QTimer::timeout, [this] {
            // Takes the first registered window other than the main one that is running modal. It
            // records that a box was asked and the box's message text, then stops polling.
            for (toolkit::Window* window : toolkit::window_registry::All()) {
                if (window == mWindow.get() || !window->IsRunningModal()) {
                    continue;
                }
                mAsked = true;
                mCloser.stop();
                if (toolkit::Control* text = window->Find("MessageText")) {
                    mAskedText = text->Text();
                }
                if (mButtons.empty()) {
                    window->Close(mAnswer);
                    return;
                }
                // Buttons are clicked in the given order; for example {"check_box_0",
                // "confirm_btn"} ticks the option and then confirms.
                for (const std::string& name : mButtons) {
                    toolkit::Control* control = window->Find(name);
                    auto* button = control != nullptr
                                       ? qobject_cast<QAbstractButton*>(control->Widget())
                                       : nullptr;
                    ExpectButton(button, name);
                    if (button != nullptr) {
                        button->click();
                    }
                }
                return;
            }
        });
        mCloser.start(20);
    }
    const model::Profile& Profile() { return mWindow->Manager().WorkingProfile(); }
    // Selecting all the text makes the typed text replace the old value, and Return commits it.
    void TypeTrim(int channel, const char* text) {
        auto* edit =
            qobject_cast<QLineEdit*>(Control("edit_ch_volume_" + std::to_string(channel)).Widget());
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The amplifier keeps the trim as a positive attenuation in whole dB plus hundredths, which is
    // negated here. Attenuation 3 with 25 hundredths gives -3.25.
    float AmpTrim(int c) {
        const auto state = Amp();
        const auto& ch = state.channels[c];
        return -(ch.trimAttenuation + ch.trimHundredths / 100.0f);
    }

    QTimer mCloser;
    int mAnswer = 1;
    std::vector<std::string> mButtons;
    bool mAsked = false;
    std::string mAskedText;
};

TEST_F(LinksWindowTest, TheLinkButtonPairsOutputsAndTheLockButtonUnpairsThem) {
    TypeTrim(0, "-2");
    TypeTrim(1, "-5");
    ASSERT_TRUE(WaitQueueIdle());
    AnswerNextBox(1, {"check_box_0", "confirm_btn"});  // copy left to right
    Click("btn_link_output");
    ASSERT_TRUE(WaitFor([&] { return mAsked; }, 5000));
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Profile().linkMode, 1);
    EXPECT_EQ(Amp().link, 1);
    EXPECT_EQ(Amp().linkPairs[0], 0x01);
    EXPECT_EQ(Amp().lock, 1);
    EXPECT_TRUE(Control("btn_link_output").Selected()) << "Link shows the link mode";
    EXPECT_TRUE(Control("btn_lock_output").Selected()) << "Lock shows the lock";
    // Makes output 0 the current output, so the enable buttons show the current output and its
    // link partner.
    mWindow->Manager().View().SetCurChannelChange(0);
    EXPECT_TRUE(Control("ch_enable_0").Selected()) << "the current output";
    EXPECT_TRUE(Control("ch_enable_1").Selected()) << "and its link partner show together";
    EXPECT_FALSE(Control("ch_enable_2").Selected());
    EXPECT_FALSE(Control("ch_output_btn_0").Enabled());
    EXPECT_EQ(Amp().channels[1].highPass.frequency, Amp().channels[0].highPass.frequency);

    // The trim of output 0 goes from -2 to -5, a change of -3, so its partner goes from -5 to -8.
    // The tolerance of 0.006 is below one hundredth of a dB.
    TypeTrim(0, "-5");  // -3 dB moves the partner by -3 dB
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_NEAR(AmpTrim(1), -8.0f, 0.006);
    EXPECT_EQ(Control("edit_ch_volume_1").Text(), "-8dB");

    // Answering yes to unlocking also ends the link mode, both in the profile and in the
    // amplifier.
    AnswerNextBox(1);  // yes, unlock
    Click("btn_lock_output");
    ASSERT_TRUE(WaitFor([&] { return mAsked; }, 5000));
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Profile().lockMode, 0);
    EXPECT_EQ(Profile().linkMode, 0);
    EXPECT_EQ(Amp().link, 0);
    EXPECT_EQ(Amp().lock, 0);
    EXPECT_FALSE(Control("btn_link_output").Selected());
    EXPECT_FALSE(Control("btn_lock_output").Selected());
    EXPECT_FALSE(Control("ch_enable_1").Selected()) << "no partner any more";
    EXPECT_TRUE(Control("ch_output_btn_0").Enabled());
}

// Linking copies a side's crossover and EQ; each output keeps its own trim
// and delay, and the question says so before anything is copied.
TEST_F(LinksWindowTest, TheLinkQuestionSaysWhatIsCopiedAndWhatEachOutputKeeps) {
    // Only CH3's trim is set beforehand. Linking from CH3's side must copy its crossover to CH4
    // but leave CH4's trim at 0. The text checks require the translated note about what each
    // output keeps, and no untranslated "${" left anywhere.
    TypeTrim(2, "-4");
    ASSERT_TRUE(WaitQueueIdle());
    AnswerNextBox(1, {"check_box_0", "confirm_btn"});  // from CH3's side
    Click("btn_link_output");
    ASSERT_TRUE(WaitFor([&] { return mAsked; }, 5000));
    ASSERT_TRUE(WaitQueueIdle());
    ASSERT_EQ(Profile().linkOutputs[2], 3) << "CH3 and CH4 are a mirrored pair";
    EXPECT_NEAR(AmpTrim(2), -4.0f, 0.006);
    EXPECT_NEAR(AmpTrim(3), 0.0f, 0.006) << "CH4 keeps its own trim";
    EXPECT_EQ(Amp().channels[3].highPass.frequency, Amp().channels[2].highPass.frequency);
    EXPECT_NE(mAskedText.find(toolkit::Translate("${link_keeps_delay_trim}")), std::string::npos)
        << mAskedText;
    EXPECT_EQ(mAskedText.find("${"), std::string::npos) << "every part translated: " << mAskedText;
}

TEST_F(LinksWindowTest, ChoosingLinkPartnersByHandIsNotOffered) {
    EXPECT_FALSE(Control("btn_link_select").Widget()->isVisible())
        << "this model pairs mirrored outputs itself; a button that did nothing would mislead";
    EXPECT_TRUE(Control("btn_link_output").Widget()->isVisible());
}

TEST_F(LinksWindowTest, CancellingTheLinkBoxLinksNothing) {
    // A zero answer closes the box without choosing, and nothing may be linked.
    AnswerNextBox(0);
    Click("btn_link_output");
    ASSERT_TRUE(WaitFor([&] { return mAsked; }, 5000));
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Profile().linkMode, 0);
    EXPECT_EQ(Amp().link, 0);
    EXPECT_EQ(Amp().lock, 0);
    EXPECT_FALSE(Control("btn_link_output").Selected()) << "the click alone does not link";
    EXPECT_TRUE(Control("ch_output_btn_0").Enabled());
}

TEST_F(LinksWindowTest, LinkOptionsGroupOutputsAndTheResetUngroupsThem) {
    // Output 2 is given a trim before the group forms, so the test can see output 5 take that trim
    // on joining.
    TypeTrim(2, "-1");
    ASSERT_TRUE(WaitQueueIdle());
    Click("ch_synchronize_2");
    Click("ch_synchronize_5");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Profile().linkGroup[2], 1);
    EXPECT_EQ(Profile().linkGroup[5], 1);
    EXPECT_FALSE(Control("btn_link_output").Enabled());
    EXPECT_NEAR(AmpTrim(5), -1.0f, 0.006) << "the joining output takes the group's trim";
    TypeTrim(5, "-4");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_NEAR(AmpTrim(2), -4.0f, 0.006);
    EXPECT_EQ(Control("edit_ch_volume_2").Text(), "-4dB");

    // After the reset, setting -6 on output 5 must leave output 2 at -4, showing the two are no
    // longer grouped.
    Click("btn_reset_link");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Profile().linkGroup[2], 0);
    EXPECT_EQ(Profile().linkGroup[5], 0);
    EXPECT_FALSE(Control("ch_synchronize_2").Selected());
    EXPECT_TRUE(Control("btn_link_output").Enabled());
    TypeTrim(5, "-6");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_NEAR(AmpTrim(2), -4.0f, 0.006);
}

TEST_F(LinksWindowTest, TheDelayLinkMenuPutsABridgedPairIntoAGroup) {
    // Waits for the loading view to go away before opening the delay-link menu of output 6.
    mWindow->Manager().Bridging().ToggleBridge(3);  // outputs 6 and 7
    ASSERT_TRUE(WaitFor([&] { return !mWindow->IsLoadingShown(); }, 5000));
    Click("delay_link_6");
    ASSERT_NE(mWindow->OpenMenu(), nullptr);
    ASSERT_TRUE(mWindow->OpenMenu()->IsOpen());
    EXPECT_EQ(mWindow->MenuChannel(), 6);
    const auto actions = mWindow->OpenMenu()->Menu()->actions();
    ASSERT_GE(actions.size(), 3);
    actions[2]->trigger();  // group 2
    // Both outputs of the bridged pair join group 2, although only output 6's menu was used.
    ASSERT_TRUE(WaitFor([&] { return Profile().delayLinkGroup[6] == 2; }, 5000));
    EXPECT_EQ(Profile().delayLinkGroup[7], 2);
    EXPECT_FALSE(Control("btn_link_output").Enabled());
    mWindow->OpenMenu()->CloseMenu();
}

TEST_F(LinksWindowTest, ADelayLinkMenuClosedWithoutAChoiceChangesNothing) {
    // Opening the menu alone must neither select the option nor set a delay-link group.
    Click("delay_link_4");
    ASSERT_NE(mWindow->OpenMenu(), nullptr);
    EXPECT_FALSE(Control("delay_link_4").Selected()) << "the option shows the group until a choice";
    mWindow->OpenMenu()->CloseMenu();
    QApplication::processEvents();
    EXPECT_EQ(Profile().delayLinkGroup[4], 0);
    EXPECT_FALSE(Control("delay_link_4").Selected());
}

// A model with link groups: the link option opens the group menu instead of
// toggling one link.
app::ModelCfg WithLinkGroups() {
    // Takes a copy of the current record and changes only the link-group flag.
    app::ModelCfg record = app::CurrentModelCfg();
    record.mHAS_LINK_GROUP = true;
    return record;
}

class LinkGroupModelTest : public LinksWindowTest {
    // This member is constructed after the LinksWindowTest base but before gtest calls SetUp, and
    // it is destroyed after TearDown.
    app::ScopedModelCfg mRecord{WithLinkGroups()};
};

TEST_F(LinkGroupModelTest, TheLinkOptionPutsOutputsIntoTheChosenGroup) {
    TypeTrim(2, "-3");
    ASSERT_TRUE(WaitQueueIdle());
    for (int channel : {2, 5}) {
        Click("ch_synchronize_" + std::to_string(channel));
        ASSERT_NE(mWindow->OpenMenu(), nullptr);
        ASSERT_TRUE(mWindow->OpenMenu()->IsOpen());
        EXPECT_EQ(mWindow->MenuChannel(), channel);
        const auto actions = mWindow->OpenMenu()->Menu()->actions();
        // With link groups, each output's link option opens a menu of five actions, and action 3
        // is chosen for group 3.
        ASSERT_EQ(actions.size(), 5);
        actions[3]->trigger();  // group 3
        mWindow->OpenMenu()->CloseMenu();
        ASSERT_TRUE(WaitFor([&] { return Profile().linkGroup[channel] == 3; }, 5000));
    }
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_TRUE(Control("ch_synchronize_5").Selected());
    EXPECT_NEAR(AmpTrim(5), -3.0f, 0.006) << "the joining output takes the group's trim";
    TypeTrim(5, "-7");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_NEAR(AmpTrim(2), -7.0f, 0.006);
    EXPECT_EQ(Profile().linkGroup[3], 0) << "outputs outside the group stay out";
}

TEST_F(LinkGroupModelTest, UndoTakesAnOutputOutOfTheGroupItJoined) {
    TypeTrim(2, "-3");
    ASSERT_TRUE(WaitQueueIdle());
    // Captured after output 2's trim is set and before any grouping. Undo must bring back this
    // exact state for the amplifier to compare equal.
    const virtual_device::AmplifierState before = Amp();
    for (int channel : {2, 5}) {
        Click("ch_synchronize_" + std::to_string(channel));
        ASSERT_NE(mWindow->OpenMenu(), nullptr);
        mWindow->OpenMenu()->Menu()->actions()[3]->trigger();  // group 3
        mWindow->OpenMenu()->CloseMenu();
        ASSERT_TRUE(WaitFor([&] { return Profile().linkGroup[channel] == 3; }, 5000));
    }
    ASSERT_TRUE(WaitQueueIdle());
    ASSERT_NEAR(AmpTrim(5), -3.0f, 0.006) << "output 5 took the group's trim";

    // Ctrl+Z undoes only the last join: output 5 leaves the group and output 2 stays in group 3.
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Profile().linkGroup[5], 0);
    EXPECT_EQ(Profile().linkGroup[2], 3);
    EXPECT_FALSE(Control("ch_synchronize_5").Selected());
    EXPECT_TRUE(Amp() == before) << "output 5 has its own settings back";
    TypeTrim(2, "-7");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_NEAR(AmpTrim(5), -before.channels[5].trimAttenuation, 0.006)
        << "a trim of output 2 no longer reaches output 5";
}

// The third button empties the outputs, leaving all ten with type 0. The confirm button restores
// the defaults, and expected lists the default type of each of the ten outputs in order.
TEST_F(LinksWindowTest, TheResetButtonEmptiesOrRestoresEveryOutput) {
    AnswerNextBox(0, {"third_btn"});  // "${reset_to_empty}"
    Click("btn_reset_output");
    ASSERT_TRUE(WaitFor([&] { return mAsked; }, 5000));
    ASSERT_TRUE(WaitFor([&] { return !mWindow->IsLoadingShown(); }, 10000));
    ASSERT_TRUE(WaitQueueIdle());
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(Profile().outputs[c], 0) << c;
        EXPECT_EQ(Amp().channels[c].type, 0) << c;
    }
    AnswerNextBox(0, {"confirm_btn"});  // "${default}"
    Click("btn_reset_output");
    ASSERT_TRUE(WaitFor([&] { return mAsked; }, 5000));
    ASSERT_TRUE(WaitFor([&] { return !mWindow->IsLoadingShown(); }, 10000));
    ASSERT_TRUE(WaitQueueIdle());
    const int expected[] = {6, 12, 15, 18, 19, 20, 14, 17, 22, 23};
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(Amp().channels[c].type, expected[c]) << c;
    }
    EXPECT_EQ(Control("ch_output_btn_0").Text(), "${output_menu_front_left_all_freq}");
}

}  // namespace
}  // namespace ui
