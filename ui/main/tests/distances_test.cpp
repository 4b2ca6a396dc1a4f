// The distances window through the running program: opened from the advance
// menu, distances typed as an installer types them, Apply down to the delays
// the virtual amplifier holds and the main page shows; a distance that cannot
// be read named in a message with nothing changed; a delay cut to the
// largest one named; and the distances shown again for the same amplifier.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "controller/core/distance_settings.h"
#include "device/dsp_subcommands.h"
#include "main_window_fixture.h"
#include "modal_script.h"
#include "model/units.h"

namespace ui {
namespace {

using testing::WaitFor;

// Each ModalScript step is keyed by the name of the window it acts on: the distances window here,
// and the message box it raises on the next line.
constexpr const char* kWindow = "distanceswnd";
constexpr const char* kBox = "msgwnd";

// Every test calls Start first. Play then queues the steps before ChooseDistancesItem opens the
// window, so the script can act on each window as it appears. PlayedAll afterwards checks that no
// queued step was left unplayed.
class DistancesTest : public testing::MainWindowTest {
protected:
    using Step = testing::ModalScript::Step;

    // The default unit is centimetres, so bare numbers typed in the window are read as cm, and the
    // expected texts below end in " cm".
    void Start(int unit = model::kDelayUnitCm) {
        ASSERT_TRUE(StartAndSync());
        // The tests share one settings file: each starts without kept distances.
        for (const std::string& section : {mWindow->Manager().Device().DistancesSection(),
                                           std::string(controller::kNoDeviceDistancesSection)}) {
            // Ten empty strings, one per output 0 to 9, both for this amplifier's section and for
            // the section used without an amplifier. Without this, distances kept by an earlier
            // test would show up in the window.
            controller::KeepDistances(section, std::vector<std::string>(10));
        }
        QApplication::setActiveWindow(mWindow->Widget());
        Control("comb_ch_unit").SelectItem(unit, true);  // as the user picks it
        QApplication::processEvents();
        // Cleared after the sync and the unit change so that received reports checked later come
        // only from the test's own actions.
        mDemo.amplifier->ClearReceived();
    }
    void Play(std::vector<Step> steps) { mScript.Play(std::move(steps)); }
    bool PlayedAll() { return mScript.PlayedAll(); }

    // The item must be visible and enabled before it is activated, so a menu that hides or greys
    // it fails here rather than timing out in PlayedAll. processEvents lets the window open and
    // the queued steps run.
    void ChooseDistancesItem() {
        auto* button = qobject_cast<QAbstractButton*>(Control("btn_advance").Widget());
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_NE(mWindow->OpenMenu(), nullptr);
        toolkit::ControlHandle* item = mWindow->OpenMenu()->FindItem("advance_item_distances");
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->Visible() && item->Enabled());
        item->Activate();
        mWindow->OpenMenu()->CloseMenu();
        QApplication::processEvents();
    }

    // A fatal assertion inside this helper returns only from the helper, so the test goes on; the
    // streamed name shows which button was missing.
    static void Press(toolkit::Window& window, const char* name) {
        toolkit::Control* control = window.Find(name);
        auto* button =
            control != nullptr ? qobject_cast<QAbstractButton*>(control->Widget()) : nullptr;
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    // Select-all and delete empty the edit first, so a retyped value never lands after the old
    // text. An empty string leaves the edit blank, and Return commits the text as the user would.
    static void Type(toolkit::Window& window, int output, const std::string& text) {
        toolkit::Control* control = window.Find("dist_edit_" + std::to_string(output));
        auto* line = control != nullptr ? qobject_cast<QLineEdit*>(control->Widget()) : nullptr;
        ASSERT_NE(line, nullptr) << output;
        line->setFocus();
        line->selectAll();
        line->del();
        QTest::keyClicks(line, QString::fromStdString(text));
        QTest::keyClick(line, Qt::Key_Return);
    }
    // std::map keeps its keys sorted, so outputs are typed in ascending order whatever order the
    // caller wrote them in.
    static void TypeAll(toolkit::Window& window, const std::map<int, std::string>& texts) {
        for (const auto& [output, text] : texts) {
            Type(window, output, text);
        }
    }
    // A missing control yields "?", which no expected text matches, so the comparison fails with a
    // readable value.
    static std::string Text(toolkit::Window& window, const std::string& name) {
        toolkit::Control* control = window.Find(name);
        return control != nullptr ? control->Text() : "?";
    }
    // The label as the user reads it, empty while hidden.
    static std::string Shown(toolkit::Window& window, const std::string& name) {
        toolkit::Control* control = window.Find(name);
        auto* label = control != nullptr ? qobject_cast<QLabel*>(control->Widget()) : nullptr;
        // Both a missing label and a hidden label give "", so an empty status means nothing is
        // shown to the user.
        return label != nullptr && control->Visible() ? label->text().toStdString() : "";
    }
    // The raw message text is passed through Translate, so searches for "CH4" or "20 m" look at
    // the words the user reads.
    static std::string BoxText(toolkit::Window& box) {
        return toolkit::Translate(Text(box, "MessageText"));
    }

    // Whole ms times 1000 plus thousandths gives microseconds; for example 15 ms and 0 thousandths
    // give 15000.
    int AmpMicroseconds(int c) {
        return Amp().channels[c].delayMs * 1000 + Amp().channels[c].delayThousandths;
    }
    // All ten outputs in order, so a before-and-after comparison catches a change on any output.
    std::vector<int> AmpDelays() {
        std::vector<int> delays;
        for (int c = 0; c < 10; ++c) {
            delays.push_back(AmpMicroseconds(c));
        }
        return delays;
    }
    std::string MainPageDelay(int c) {
        return Control("edit_ch_delay_" + std::to_string(c)).Text();
    }

    testing::ModalScript mScript;
};

// Distances of a car as the installer typed them, and in centimetres;
// output 4 is left empty.
struct Measured {
    int output;
    const char* typed;
    int cm;
};
// The texts mix a bare number in the window's unit, "102 cm" and "1.31 m"; the cm column is what
// each must be read as.
const std::vector<Measured> kCar = {{0, "95", 95},      {1, "118", 118}, {2, "102 cm", 102},
                                    {3, "1.31 m", 131}, {5, "152", 152}, {6, "210", 210},
                                    {7, "205", 205},    {8, "260", 260}, {9, "248", 248}};
// This is output 8's distance. Each delay is the farthest distance minus the output's own, so
// output 8 gets 0 and output 0 gets 260 - 95 = 165 cm.
constexpr int kFarthestCm = 260;

std::map<int, std::string> Typed(const std::vector<Measured>& measured) {
    std::map<int, std::string> texts;
    for (const Measured& m : measured) {
        texts[m.output] = m.typed;
    }
    return texts;
}

TEST_F(DistancesTest, AppliedDistancesReachTheAmplifierAndTheMainPage) {
    Start();
    const int untouched = AmpMicroseconds(4);
    const std::string untouchedText = MainPageDelay(4);
    Play({{kWindow, [&](toolkit::Window& window) {
               for (int c = 0; c < 10; ++c) {
                   const std::string row = std::to_string(c);
                   EXPECT_EQ(Text(window, "dist_ch_" + row), "CH" + std::to_string(c + 1));
                   EXPECT_EQ(Text(window, "dist_name_" + row),
                             Control("ch_output_btn_" + row).Text())
                       << "the output is named as the main page names it";
               }
               TypeAll(window, Typed(kCar));
               EXPECT_EQ(Text(window, "dist_edit_3"), "131") << "shown in the window's unit";
               EXPECT_EQ(Text(window, "dist_delay_8"), "0 cm");
               EXPECT_EQ(Text(window, "dist_delay_0"), "165 cm") << "shown before Apply";
               EXPECT_EQ(Text(window, "dist_delay_4"), untouchedText) << "output 4 keeps its delay";
               EXPECT_EQ(Shown(window, "dist_status"), "");
               Press(window, "apply_btn");
           }}});
    ChooseDistancesItem();
    ASSERT_TRUE(PlayedAll());
    ASSERT_TRUE(WaitQueueIdle());

    for (const Measured& m : kCar) {
        const int cm = kFarthestCm - m.cm;
        EXPECT_EQ(MainPageDelay(m.output), std::to_string(cm) + " cm") << m.output;
        // The test converts at 34.6 cm per ms; for example 165 cm gives 4768.8 µs, and the
        // amplifier's whole microseconds must lie within 1 of it.
        EXPECT_NEAR(AmpMicroseconds(m.output), cm / 34.6 * 1000.0, 1.0) << m.output;
    }
    EXPECT_EQ(AmpMicroseconds(4), untouched);
    EXPECT_EQ(MainPageDelay(4), untouchedText);
}

// Each kind of text that is no distance is named with its output in a
// message; the window stays open to correct it and nothing reaches the
// amplifier, the profile or the settings file.
TEST_F(DistancesTest, AnUnreadableDistanceIsNamedAndChangesNothing) {
    Start();
    const std::vector<int> before = AmpDelays();
    const float profileBefore = mWindow->Manager().WorkingProfile().channels[3].delay;
    // Each pair holds the text typed for output 3 and a word its message must contain. The last
    // case empties every edit, so the message asks for at least one distance.
    const std::vector<std::pair<std::string, std::string>> faults = {
        {"abc", "CH4"}, {"-20", "negative"}, {"25 m", "20 m"}, {"", "at least one"}};
    std::vector<std::string> told;
    std::vector<Step> steps;
    steps.push_back({kWindow, [&](toolkit::Window& window) {
                         TypeAll(window, {{0, "120"}, {3, "abc"}});
                         // While any distance cannot be read, the delays show "-" rather than
                         // values worked out from the others.
                         EXPECT_EQ(Text(window, "dist_delay_0"), "-");
                         EXPECT_NE(Shown(window, "dist_status").find("CH4"), std::string::npos);
                         Press(window, "apply_btn");
                     }});
    // Each call adds two steps: confirm the box, then retype and press the next button. next and
    // retype are captured by value because the steps run after this call has returned.
    auto answer = [&](const std::string& next, std::map<int, std::string> retype) {
        steps.push_back({kBox, [&told](toolkit::Window& box) {
                             told.push_back(BoxText(box));
                             Press(box, "confirm_btn");
                         }});
        steps.push_back({kWindow, [next, retype](toolkit::Window& window) {
                             TypeAll(window, retype);
                             Press(window, next.c_str());
                         }});
    };
    answer("apply_btn", {{3, "-20"}});
    answer("apply_btn", {{3, "25 m"}});
    // Clearing outputs 0 and 3 leaves no distance at all, which brings up the fourth message.
    answer("apply_btn", {{0, ""}, {3, ""}});
    answer("cancel_btn", {});
    Play(steps);
    ChooseDistancesItem();
    ASSERT_TRUE(PlayedAll());
    ASSERT_EQ(told.size(), faults.size());
    for (size_t i = 0; i < faults.size(); ++i) {
        EXPECT_NE(told[i].find(faults[i].second), std::string::npos) << told[i];
        // Only the first three messages are about output 3's text; the empty case has no single
        // output to name.
        if (i < 3) {
            EXPECT_NE(told[i].find("CH4"), std::string::npos) << "names the output: " << told[i];
        }
    }
    Idle();
    // No delay set command went out, and the amplifier's delays and the profile's delay for output
    // 3 are unchanged.
    EXPECT_EQ(SetsOf(device::DSP_DELAY_CH), 0u);
    EXPECT_EQ(AmpDelays(), before);
    EXPECT_FLOAT_EQ(mWindow->Manager().WorkingProfile().channels[3].delay, profileBefore);

    // Nothing was kept: the window opens empty again.
    Play({{kWindow, [&](toolkit::Window& window) {
               EXPECT_EQ(Text(window, "dist_edit_0"), "");
               EXPECT_EQ(Text(window, "dist_edit_3"), "");
               Press(window, "closebtn");
           }}});
    ChooseDistancesItem();
    ASSERT_TRUE(PlayedAll());
}

TEST_F(DistancesTest, ADelayBeyondTheLargestIsCutAndTheWindowSaysWhich) {
    Start();
    std::string status;
    std::string told;
    Play({{kWindow,
           [&](toolkit::Window& window) {
               // Output 1 at 700 cm is farthest. Output 0 would need 700 - 40 = 660 cm, beyond 519
               // cm, so it is cut; output 2 needs 500 cm, which fits.
               TypeAll(window, {{0, "40"}, {1, "700"}, {2, "200"}});  // 660 cm: beyond 519 cm
               status = Shown(window, "dist_status");
               EXPECT_EQ(Text(window, "dist_delay_0"), "519 cm");
               Press(window, "apply_btn");
           }},
          {kBox, [&](toolkit::Window& box) {
               told = BoxText(box);
               Press(box, "confirm_btn");
           }}});
    ChooseDistancesItem();
    ASSERT_TRUE(PlayedAll());
    for (const std::string& text : {status, told}) {
        EXPECT_NE(text.find("CH1"), std::string::npos) << text;
        EXPECT_NE(text.find("519 cm"), std::string::npos) << text;
        EXPECT_EQ(text.find("CH3"), std::string::npos) << "500 cm fits: " << text;
    }
    ASSERT_TRUE(WaitQueueIdle());
    // 519 cm at 34.6 cm per ms is exactly 15 ms, the largest delay, stored as 15000 µs.
    EXPECT_EQ(AmpMicroseconds(0), 15000);
    EXPECT_EQ(AmpMicroseconds(1), 0);
    EXPECT_EQ(MainPageDelay(2), "500 cm");
}

// The two halves of a bridged pair drive one speaker: the upper half takes
// the lower one's delay and its own distance cannot be typed.
TEST_F(DistancesTest, ABridgedPairSharesTheDelayOfItsLowerHalf) {
    Start();
    auto* bridge = qobject_cast<QAbstractButton*>(Control("ch_bridge_4").Widget());
    ASSERT_NE(bridge, nullptr);
    bridge->click();  // outputs 8 and 9
    // The bridge is only in force once the profile marks pair 4 as bridged, the loading display is
    // gone and the command queue is idle; the window opened before then would not see it.
    ASSERT_TRUE(WaitFor([&] {
        return mWindow->Manager().WorkingProfile().bridgeOutputs[4] != 0 &&
               !mWindow->IsLoadingShown() && mWindow->Manager().Link().IsCmdQueueIdle();
    }));
    Play({{kWindow, [&](toolkit::Window& window) {
               toolkit::Control* upper = window.Find("dist_edit_9");
               ASSERT_NE(upper, nullptr);
               EXPECT_FALSE(upper->Widget()->isEnabled());
               // Output 0 is farthest at 200 cm, so output 8 gets 200 - 100 = 100 cm, and output 9
               // copies it.
               TypeAll(window, {{0, "200"}, {8, "100"}});
               EXPECT_EQ(Text(window, "dist_delay_8"), "100 cm");
               EXPECT_EQ(Text(window, "dist_delay_9"), "100 cm");
               Press(window, "apply_btn");
           }}});
    ChooseDistancesItem();
    ASSERT_TRUE(PlayedAll());
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(MainPageDelay(9), "100 cm");
    EXPECT_EQ(AmpMicroseconds(9), AmpMicroseconds(8));
    // 100 cm at 34.6 cm per ms is about 2890 µs.
    EXPECT_NEAR(AmpMicroseconds(8), 100 / 34.6 * 1000.0, 1.0);
}

// The distances come back for the amplifier they were measured for, in the
// unit the main page shows now; tuning without the amplifier has its own,
// and its delays go into the working profile only.
TEST_F(DistancesTest, TheDistancesComeBackForTheirAmplifier) {
    Start();
    Play({{kWindow, [&](toolkit::Window& window) {
               // 254 cm and 3 m are chosen because they convert cleanly to inches below.
               TypeAll(window, {{0, "254"}, {5, "3 m"}});
               Press(window, "apply_btn");
           }}});
    ChooseDistancesItem();
    ASSERT_TRUE(PlayedAll());
    ASSERT_TRUE(WaitQueueIdle());

    Control("comb_ch_unit").SelectItem(model::kDelayUnitInch, true);
    QApplication::processEvents();
    Play({{kWindow, [&](toolkit::Window& window) {
               // 254 cm is exactly 100 in, and 300 cm is 118.11 in after rounding.
               EXPECT_EQ(Text(window, "dist_edit_0"), "100");
               EXPECT_EQ(Text(window, "dist_edit_5"), "118.11");
               EXPECT_EQ(Text(window, "dist_edit_1"), "");
               // The unit label holds the untranslated key, since Text is not passed through
               // Translate here.
               EXPECT_EQ(Text(window, "dist_unit_0"), "${distances_unit_in}");
               Press(window, "cancel_btn");
           }}});
    ChooseDistancesItem();
    ASSERT_TRUE(PlayedAll());

    // Without an amplifier the window reads the no-device section, which Start emptied.
    mWindow->Manager().Device().DisconnectDevice();
    ASSERT_TRUE(WaitFor([&] { return !mWindow->Manager().Link().IsConnected(); }));
    mDemo.amplifier->ClearReceived();
    Play({{kWindow, [&](toolkit::Window& window) {
               EXPECT_EQ(Text(window, "dist_edit_0"), "") << "no amplifier: a list of its own";
               TypeAll(window, {{0, "10"}, {1, "20"}});
               Press(window, "apply_btn");
           }}});
    ChooseDistancesItem();
    ASSERT_TRUE(PlayedAll());
    EXPECT_EQ(MainPageDelay(0), "10 in");
    // Without an amplifier the delay goes into the working profile only: 10 in gives 10 × 15 / 204
    // ≈ 0.735 ms.
    EXPECT_NEAR(mWindow->Manager().WorkingProfile().channels[0].delay, 10 * 15.0f / 204.0f, 1e-4);
    EXPECT_TRUE(mDemo.amplifier->ReceivedReports().empty());
}

}  // namespace
}  // namespace ui
