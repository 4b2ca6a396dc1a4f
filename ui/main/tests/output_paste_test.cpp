// Copy and paste of an output's settings through the running main window:
// the strip's menu, the paste window's preview, and what the amplifier
// receives when the user pastes (only the parts and outputs chosen, with
// the linked outputs following as after a change by hand), undone in one
// step.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QListWidget>
#include <map>
#include <string>

#include "device/dsp_subcommands.h"
#include "device/packet.h"
#include "dialog_driving.h"
#include "main_window_fixture.h"
#include "testkit/sent_frames.h"
#include "toolkit/popup_menu.h"

namespace ui {
namespace {

using testing::MainWindowTest;
using testing::WaitFor;
using virtual_device::AmplifierState;

// Each test seeds CH1 of the demo amplifier with settings of its own, starts the window, and then
// drives the strip menu and the paste window as a user would. It judges the result by the frames
// the virtual amplifier received and by the state it ends up holding.
class OutputPasteTest : public MainWindowTest {
protected:
    // CH1 given a crossover, an EQ band, a delay, a trim and a phase of its
    // own before the program reads the amplifier.
    void StartWithDistinctCh1(bool linkCh3AndCh4 = false,
                              const std::function<void(AmplifierState&)>& more = {}) {
        // The state is changed in the protocol and written back before StartActive, so the
        // window's first read of the amplifier already sees CH1's own values.
        AmplifierState state = mDemo.protocol->State(0);
        auto& ch1 = state.channels[0];
        ch1.highPass = {2, 80, 4};  // Linkwitz-Riley 80 Hz 24 dB/oct
        // Moving band 3's gain byte away from 18 gives CH1's EQ a band to carry that the targets
        // are expected to lack.
        ch1.eq[2].gainByte = 18 + 5;
        // Whole milliseconds and thousandths together make 3 ms + 500/1000, which the preview
        // shows as "3.500 ms".
        ch1.delayMs = 3;
        ch1.delayThousandths = 500;
        ch1.trimAttenuation = 2;
        // The preview shows this value as a phase of 180°.
        ch1.phase = 1;
        if (linkCh3AndCh4) {
            // Setting the link flag and the first pair is read by the window as CH3 partnered with
            // CH4; the EQ test asserts that partnership.
            state.link = 1;
            state.linkPairs[0] = 0x23;
        }
        // `more` runs after the defaults above, so a test can override any of them, such as the
        // trims of CH3 and CH4.
        if (more) {
            more(state);
        }
        mDemo.protocol->SetState(0, state);
        StartActive();
    }
    void OpenStripMenuAndChoose(int channel, const std::string& item) {
        // A mouse context-menu event at the centre of the CH button stands for the user's right
        // click.
        QWidget* button = Control("ch_enable_" + std::to_string(channel)).Widget();
        const QPoint at(button->width() / 2, button->height() / 2);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &click);
        toolkit::PopupMenu* menu = mWindow->OpenMenu();
        ASSERT_TRUE(menu != nullptr && menu->IsOpen()) << "no menu for CH" << channel + 1;
        toolkit::ControlHandle* entry = menu->FindItem(item);
        ASSERT_TRUE(entry != nullptr && entry->Enabled()) << item;
        entry->Activate();
        // If the menu is still open after the item is activated, it is closed, so the next right
        // click starts with no menu open.
        if (toolkit::PopupMenu* open = mWindow->OpenMenu(); open != nullptr && open->IsOpen()) {
            open->CloseMenu();
        }
    }
    // Copies `from`, opens the paste window from `target`'s menu and acts in it.
    void CopyAndPaste(int from, int target, const std::function<void(toolkit::Window&)>& act) {
        // The copy is handled during Idle, before the paste menu opens, because the paste item
        // must be enabled when it is chosen.
        OpenStripMenuAndChoose(from, "strip_item_copy");
        Idle();
        // The menu's click is posted: the window opens after Activate returns.
        bool acted = false;
        // The first lambda opens the paste window and then waits up to 10000 ms until `act` has
        // run and no modal window is left. The second lambda runs inside the window while it is
        // modal.
        EXPECT_TRUE(testing::InModalWindow(
            "pastewnd",
            [&] {
                OpenStripMenuAndChoose(target, "strip_item_paste");
                WaitFor([&] { return acted && testing::TopModalWindow() == nullptr; }, 10000);
            },
            [&](toolkit::Window& window) {
                act(window);
                acted = true;
            }));
        Idle();
    }
    static void Untick(toolkit::Window& window, const std::string& box) {
        // A click toggles the box, so the box is clicked only when it is ticked; calling this on
        // an unticked box leaves it unticked.
        if (window.Find(box)->Selected()) {
            testing::dialog::Click(window, box);
        }
    }
    static std::vector<std::string> Preview(toolkit::Window& window) {
        std::vector<std::string> lines;
        auto* list = qobject_cast<QListWidget*>(testing::dialog::Widget(window, "paste_preview"));
        // If the preview list is not found, the result is empty, and the content checks fail
        // instead of dereferencing null.
        for (int i = 0; list != nullptr && i < list->count(); ++i) {
            lines.push_back(list->item(i)->text().toStdString());
        }
        return lines;
    }
    // The DSP set frames received since the last clearing, by sub-command.
    std::map<uint8_t, size_t> SetsBySub() {
        // Only DSP set frames are counted; reads and other command types are skipped. For example,
        // two filter frames and one delay frame give {FILTER_SET: 2, DELAY_CH: 1}.
        std::map<uint8_t, size_t> sets;
        for (const testkit::SentFrame& frame : testkit::SentFrames(*mDemo.amplifier)) {
            if (frame.type == device::CMD_DSP && frame.operation == device::OP_SET) {
                ++sets[frame.sub];
            }
        }
        return sets;
    }
};

TEST_F(OutputPasteTest, CrossoverAndDelayPastedOntoTwoOutputsSendOnlyThoseAndOneUndoTakesThemBack) {
    StartWithDistinctCh1();
    const AmplifierState before = Amp();
    CopyAndPaste(0, 2, [&](toolkit::Window& window) {
        // With EQ, trim and phase unticked, only crossover and delay are pasted. The window is
        // opened from CH3, and target_4 adds CH5.
        for (const char* part : {"part_eq", "part_trim", "part_phase"}) {
            Untick(window, part);
        }
        testing::dialog::Click(window, "target_4");
        // The received frames are cleared just before Paste, so SetsBySub counts only what the
        // paste sent.
        mDemo.amplifier->ClearReceived();
        testing::dialog::Click(window, "paste_btn");
    });

    // One frame per crossover side that differs, one delay frame over
    // CH3..CH5; nothing else.
    size_t sides = 0;
    // Each bool adds 0 or 1. For example, if CH3 and CH5 differ from CH1 only in the high-pass,
    // sides is 2. The assert that follows requires at least one crossover frame.
    for (int c : {2, 4}) {
        sides += before.channels[c].highPass != before.channels[0].highPass;
        sides += before.channels[c].lowPass != before.channels[0].lowPass;
    }
    ASSERT_GT(sides, 0u);
    // Comparing the whole map means that any other sub-command, or a second delay frame, fails the
    // test.
    EXPECT_EQ(SetsBySub(), (std::map<uint8_t, size_t>{{device::DSP_FILTER_SET, sides},
                                                      {device::DSP_DELAY_CH, 1}}));
    const AmplifierState after = Amp();
    // Every output is compared whole: only the crossover and delay of CH3 and CH5 may differ from
    // before.
    for (int c = 0; c < 10; ++c) {
        auto expected = before.channels[c];
        if (c == 2 || c == 4) {
            expected.highPass = before.channels[0].highPass;
            expected.lowPass = before.channels[0].lowPass;
            expected.delayMs = before.channels[0].delayMs;
            expected.delayThousandths = before.channels[0].delayThousandths;
        }
        EXPECT_EQ(after.channels[c], expected) << "CH" << c + 1;
    }

    // Undo is pressed through its button, and Idle lets the undo's frames reach the amplifier
    // before the comparison.
    Control("btn_undo").Widget()->setFocus();
    qobject_cast<QAbstractButton*>(Control("btn_undo").Widget())->click();
    Idle();
    EXPECT_EQ(Amp().channels, before.channels) << "one undo takes the paste back";
}

TEST_F(OutputPasteTest, EqPastedOntoALinkedOutputReachesItsPartnerAsAHandChangeWould) {
    // The pair's EQ is bypassed: the pasted bands play, as they do on CH1.
    StartWithDistinctCh1(true, [](AmplifierState& state) {
        state.channels[2].eqBypass = 1;
        state.channels[3].eqBypass = 1;
    });
    ASSERT_EQ(mWindow->Manager().Rules().LinkPartner(2), 3);
    const AmplifierState before = Amp();
    ASSERT_NE(before.channels[2].eqBypass, before.channels[0].eqBypass);
    CopyAndPaste(0, 2, [&](toolkit::Window& window) {
        for (const char* part : {"part_crossover", "part_delay", "part_trim", "part_phase"}) {
            Untick(window, part);
        }
        testing::dialog::Click(window, "paste_btn");
    });
    const AmplifierState after = Amp();
    // The chosen output and its link partner both take CH1's bands and bypass, while their other
    // parts keep their own values.
    for (int c : {2, 3}) {
        EXPECT_EQ(after.channels[c].eq, before.channels[0].eq) << "CH" << c + 1;
        EXPECT_EQ(after.channels[c].eqBypass, before.channels[0].eqBypass) << "CH" << c + 1;
        EXPECT_EQ(after.channels[c].highPass, before.channels[c].highPass) << "CH" << c + 1;
        EXPECT_EQ(after.channels[c].delayMs, before.channels[c].delayMs) << "CH" << c + 1;
        EXPECT_EQ(after.channels[c].trimAttenuation, before.channels[c].trimAttenuation);
    }
    EXPECT_EQ(after.channels[4], before.channels[4]) << "an output not chosen nor linked";
    // The same band changed by hand on CH3 reaches CH4 alike.
    EXPECT_EQ(mWindow->Manager().Rules().EqFollowers(2), (std::vector<int>{2, 3}));
}

// CH3 and CH4 linked with trims of their own, both chosen: each takes the
// pasted trim, and CH4 is not moved again as CH3's follower.
TEST_F(OutputPasteTest, AnOutputChosenTakesThePastedValueNotItsLinkPartnersMove) {
    // The trims 6 and 9 differ from CH1's 2 and from each other. Any value other than 2 on CH4
    // would show that it was moved as CH3's follower instead of taking the pasted trim.
    StartWithDistinctCh1(true, [](AmplifierState& state) {
        state.channels[2].trimAttenuation = 6;
        state.channels[3].trimAttenuation = 9;
    });
    CopyAndPaste(0, 2, [&](toolkit::Window& window) {
        for (const char* part : {"part_crossover", "part_eq", "part_delay", "part_phase"}) {
            Untick(window, part);
        }
        // target_3 is clicked only if it is not already ticked, because a click toggles it.
        if (!window.Find("target_3")->Selected()) {
            testing::dialog::Click(window, "target_3");
        }
        testing::dialog::Click(window, "paste_btn");
    });
    EXPECT_EQ(Amp().channels[2].trimAttenuation, 2);
    EXPECT_EQ(Amp().channels[3].trimAttenuation, 2);
}

TEST_F(OutputPasteTest, ThePreviewSaysWhatChangesBeforeAnythingIsSentAndCancelSendsNothing) {
    StartWithDistinctCh1(true);
    // Naming the source and the target lets the checks find the names in the source line and in
    // the preview.
    mWindow->Manager().RenameOutput(0, "Kick L");
    mWindow->Manager().RenameOutput(2, "Door woofer L");
    const AmplifierState before = Amp();
    std::vector<std::string> shown;
    std::string source;
    bool pasteEnabledWithoutParts = true;
    CopyAndPaste(0, 2, [&](toolkit::Window& window) {
        // Clearing on entry means that anything sent by the preview or by Cancel shows up in
        // SetsBySub.
        mDemo.amplifier->ClearReceived();
        source = window.Find("paste_source")->Text();
        Untick(window, "part_trim");
        // The preview is read after trim is unticked but before the other parts are, so it lists
        // crossover, EQ, delay and phase, but no trim.
        shown = Preview(window);
        for (const char* part : {"part_crossover", "part_eq", "part_delay", "part_phase"}) {
            Untick(window, part);
        }
        // With every part unticked, Paste is expected to be disabled.
        pasteEnabledWithoutParts = window.Find("paste_btn")->Enabled();
        testing::dialog::Click(window, "cancel_btn");
    });
    EXPECT_NE(source.find("CH1"), std::string::npos) << source;
    EXPECT_NE(source.find("Kick L"), std::string::npos) << source;
    const auto has = [&](const std::string& text) {
        return std::any_of(shown.begin(), shown.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("CH3 \u00B7 Door woofer L:"));
    EXPECT_TRUE(has("80 Hz, Linkwitz-Riley, 24 dB/oct"));
    // CH3's delay goes from 0 to CH1's 3.500 ms. The distance in centimetres after "(" is not
    // checked.
    EXPECT_TRUE(has("Delay: 0.000 ms (0 cm) \u2192 3.500 ms ("));
    EXPECT_TRUE(has("Phase: 0\u00B0 \u2192 180\u00B0"));
    EXPECT_TRUE(has("CH4 follows CH3 \u00B7 Door woofer L (linked):"));
    EXPECT_FALSE(has("Trim")) << "a part not chosen is not shown";
    EXPECT_FALSE(pasteEnabledWithoutParts);
    EXPECT_EQ(SetsBySub(), (std::map<uint8_t, size_t>{}))
        << "the preview and Cancel sent something";
    EXPECT_EQ(Amp().channels, before.channels);
}

// CH1..CH4 have 21 bands, CH5 on 11: the bands go by their numbers, and
// the preview says which do not go.
TEST_F(OutputPasteTest, ThePreviewNamesTheBandsThatDoNotFitAndTheAmplifierHoldsWhatItSaid) {
    StartWithDistinctCh1(false, [](AmplifierState& state) {
        // CH1's band 16 cuts, so a band beyond CH5's 11 differs and should be named as left out.
        // CH5's band 4 is changed so that band differs as well.
        state.channels[0].eq[15].gainByte = 18 - 6;  // band 16 of CH1 cuts
        state.channels[4].eq[3].gainByte = 18 + 2;
    });
    ASSERT_EQ(mWindow->Manager().WorkingProfile().bandCount(0), 21);
    ASSERT_EQ(mWindow->Manager().WorkingProfile().bandCount(4), 11);
    const AmplifierState before = Amp();
    std::vector<std::string> shown;
    CopyAndPaste(0, 4, [&](toolkit::Window& window) {
        for (const char* part : {"part_crossover", "part_delay", "part_trim", "part_phase"}) {
            Untick(window, part);
        }
        shown = Preview(window);
        testing::dialog::Click(window, "paste_btn");
    });
    int differing = 0;
    // Only bands 1 to 11, the ones CH5 has, are counted; that count is the number the preview
    // announces.
    for (int b = 0; b < 11; ++b) {
        differing += before.channels[4].eq[b] == before.channels[0].eq[b] ? 0 : 1;
    }
    ASSERT_GE(shown.size(), 3u);
    // Three lines are kept: the output header, the count of changed bands, and the note about the
    // bands left out.
    shown.resize(3);  // the EQ's lines; the bypass may follow
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "CH5:", "    EQ: " + std::to_string(differing) + " bands change",
                         "    EQ bands 12\u201321 do not fit CH5, which has 11 bands, and are "
                         "left out."}));
    const AmplifierState after = Amp();
    for (int b = 0; b < 11; ++b) {
        EXPECT_EQ(after.channels[4].eq[b], before.channels[0].eq[b]) << "band " << b + 1;
    }

    // The other way round, CH5's 11 bands onto CH2: its bands 12..21 stay.
    CopyAndPaste(4, 1, [&](toolkit::Window& window) {
        for (const char* part : {"part_crossover", "part_delay", "part_trim", "part_phase"}) {
            Untick(window, part);
        }
        shown = Preview(window);
        testing::dialog::Click(window, "paste_btn");
    });
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "    EQ bands 12\u201321 keep their settings: only 11 bands are pasted."),
              shown.end());
    // After the second paste, CH2's first 11 bands equal CH5's post-paste bands, while bands 12 to
    // 21 keep the values CH2 had after the first paste, which did not touch it.
    for (int b = 0; b < 21; ++b) {
        EXPECT_EQ(Amp().channels[1].eq[b],
                  b < 11 ? after.channels[4].eq[b] : after.channels[1].eq[b])
            << "band " << b + 1;
    }
}

TEST_F(OutputPasteTest,
       AnOutputOfNoTypeAndTheUpperHalfOfABridgeAreGreyedWithTheReasonAndLeftAlone) {
    StartWithDistinctCh1(false, [](AmplifierState& state) {
        state.bridgeCount = 5;
        state.bridges[3] = 1;  // CH7 and CH8
        state.channels[9].type = 0;
    });
    ASSERT_EQ(mWindow->Manager().Rules().LinkPartner(6), 7);
    const AmplifierState before = Amp();
    std::map<std::string, std::string> reasons;
    std::vector<std::string> shown;
    CopyAndPaste(0, 6, [&](toolkit::Window& window) {
        shown = Preview(window);
        // The three targets are CH1 (the source), CH8 (the upper half of the bridge) and CH10 (no
        // type). Each must be greyed with its reason label.
        for (int t : {0, 7, 9}) {
            const std::string box = "target_" + std::to_string(t);
            EXPECT_FALSE(window.Find(box)->Enabled()) << box;
            reasons[box] = window.Find("target_why_" + std::to_string(t))->Text();
        }
        EXPECT_TRUE(window.Find("target_6")->Enabled());
        // Clicking the greyed CH10 must not add it as a target, so after Paste its state is
        // compared whole.
        testing::dialog::Click(window, "target_9");  // greyed: the click does nothing
        testing::dialog::Click(window, "paste_btn");
    });
    EXPECT_EQ(reasons["target_0"], toolkit::Translate("${ui_paste_is_source}"));
    EXPECT_EQ(reasons["target_7"], toolkit::Translate("${ui_paste_bridged}"));
    EXPECT_EQ(reasons["target_9"], toolkit::Translate("${ui_paste_no_type}"));
    EXPECT_NE(std::find(shown.begin(), shown.end(), "CH8 follows CH7 (bridged pair):"), shown.end())
        << "the bridge named as a bridge";
    const AmplifierState after = Amp();
    EXPECT_EQ(after.channels[6].highPass, before.channels[0].highPass);
    // CH8 was never chosen, so taking CH1's high-pass shows that it follows CH7 through the
    // bridge.
    EXPECT_EQ(after.channels[7].highPass, before.channels[0].highPass) << "CH8 follows its bridge";
    EXPECT_EQ(after.channels[9], before.channels[9]);
}

}  // namespace
}  // namespace ui
