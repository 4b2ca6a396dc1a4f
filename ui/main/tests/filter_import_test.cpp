// Filter files through the running main window: the scene menu's import and
// export items with the file the test picks, the import summary window
// answered as the user answers it, down to the bands the virtual amplifier
// holds on the current output and its linked output.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "device/dsp_subcommands.h"
#include "dialog_driving.h"
#include "dsp_math/tests/textbook_reference.h"
#include "main_window_fixture.h"
#include "model/filter_file.h"
#include "model/filter_import_summary.h"
#include "model/quoted_text.h"
#include "testkit/temp_dir.h"
#include "toolkit/popup_menu.h"

namespace ui {
namespace {

using testing::BoxAnswerer;
using testing::MainWindowTest;
using testing::WaitFor;

// Three peaking filters fit; a shelf and a switched-off filter are refused;
// the preamp is only reported unless the user ticks it; the last line is not
// a filter line.
constexpr const char* kMixedFile =
    "Preamp: -6.5 dB\n"
    "Filter 1: ON PK Fc 62 Hz Gain -4.5 dB Q 1.50\n"
    "Filter 2: ON PK Fc 1000 Hz Gain 3.0 dB Q 2.00\n"
    "Filter 3: ON LS Fc 105 Hz Gain -4.0 dB Q 0.71\n"
    "Filter 4: OFF PK Fc 500 Hz Gain 2.0 dB Q 1.00\n"
    "Filter 5: ON PK Fc 8000 Hz Gain -2.5 dB Q 4.00\n"
    "this line is noise\n";

// The file's filters that fit, their Q as the file means it.
struct Expected {
    // The band frequency the amplifier must hold, in whole hertz.
    int hz;
    double gain;
    // The file's Q. It is compared only through the textbook response, never directly with the
    // amplifier's Q fields, because the amplifier stores Q at its own precision.
    double q;
};
// These are the peaking filters that are switched on, in file order. Filter 3 (a shelf) and filter
// 4 (off) drop out, so the 8000 Hz filter lands in band index 2 and not 4.
const std::vector<Expected> kMixedBands = {{62, -4.5, 1.5}, {1000, 3.0, 2.0}, {8000, -2.5, 4.0}};

double AmpGain(const virtual_device::EqBandState& band) {
    return ((band.gainByte & 0x1F) * 10 + band.gainTenths) / 10.0 - 18.0;
}

// Tenths, or thousandths on an amplifier with the finer Q.
double AmpQ(const virtual_device::EqBandState& band) {
    // A qFraction of 10 or more is read as thousandths, anything smaller as tenths. For example,
    // qInteger 1 with qFraction 5 gives 1.5, and qInteger 0 with qFraction 710 gives 0.71.
    return band.qInteger + (band.qFraction >= 10 ? band.qFraction / 1000.0 : band.qFraction / 10.0);
}

// The difference the window tells, in dB.
double DifferenceIn(const std::string& told) {
    // Reads the number after the first " by ". For "… differ from the file's response by 1.23 dB"
    // this gives 1.23, because atof stops at the space. Text without " by " gives −1.
    const size_t at = told.find(" by ");
    return at == std::string::npos ? -1.0 : std::atof(told.c_str() + at + 4);
}

// What the summary window showed when it opened.
struct ShownSummary {
    // Only Capture sets this, so Import can tell that the window was read and not merely answered.
    bool seen = false;
    std::string file;
    std::string headline;
    std::vector<std::string> rows;
    std::string remaining;
    bool preampShown = false;
    std::string preamp;
    bool preampBoxShown = false;
    bool applyOffered = false;
    // The translated text of cancel_btn. Its wording depends on whether anything fits: "Apply
    // nothing" or "Close".
    std::string otherButton;

    bool HasRow(const std::string& row) const {
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    }
};

// Scans every registered window for the import window's class while it runs modally. It returns
// null before the window has opened, and callers then report false instead of reading controls.
toolkit::Window* OpenSummaryWindow() {
    for (toolkit::Window* window : toolkit::window_registry::All()) {
        if (window->ClassName() == "FilterImportWnd" && window->IsRunningModal()) {
            return window;
        }
    }
    return nullptr;
}

class FilterImportTest : public MainWindowTest {
protected:
    // StartAndSync must succeed before the file dialogs are wired. The ASSERT in SetUp stops the
    // test from running against an amplifier that never synced.
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(StartAndSync());
        AnswerFileDialogs();
    }
    // The file dialogs give mChosen; every request is kept.
    void AnswerFileDialogs() {
        // Every request is kept so tests can check the save flag, the filter pattern and the
        // default extension. mChosen must be set before a menu item fires, because the chooser is
        // called while the item runs.
        mWindow->SetFileChooser([this](const controller::FileDialogRequest& request) {
            mRequests.push_back(request);
            return mChosen;
        });
        // Makes the main window active so the scene button's click and the later key input reach
        // it.
        QApplication::setActiveWindow(mWindow->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow->Widget()));
    }
    // Writes in binary mode so line endings and bytes reach the file exactly as given, inside the
    // test's temporary directory. It returns the full path.
    std::string Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = mDir.path() / name;
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the path is returned and read.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Opens the scene menu with its button and picks the item, as the user does.
    void ChooseFromSceneMenu(const char* item) {
        // The cast yields null if the control is not a button; the ASSERT below stops the test
        // before the click would dereference it.
        auto* sceneButton = qobject_cast<QAbstractButton*>(Control("btn_scene").Widget());
        ASSERT_NE(sceneButton, nullptr);
        sceneButton->click();
        // The click must have opened the popup menu, or there is no item to pick.
        ASSERT_NE(mWindow->OpenMenu(), nullptr);
        QMenu* menu = mWindow->OpenMenu()->Menu();
        ASSERT_NE(menu, nullptr);
        // The item is found by its object name, not its shown text, so translations do not affect
        // the lookup.
        auto* action = menu->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        // A disabled action would ignore trigger() silently, so the test asserts instead of
        // waiting on nothing.
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
        // Closes the popup so the next menu choice starts from a closed menu.
        mWindow->OpenMenu()->CloseMenu();
    }
    // Answers the summary window with its button once it shows, keeping what
    // it showed.
    void AnswerSummary(BoxAnswerer& boxes, const std::string& button) {
        // Clears the previous capture so an earlier import's rows cannot satisfy this import's
        // checks.
        mShown = {};
        // Capture runs before the button is pressed, so mShown holds the window as it opened,
        // before any answer changes it.
        boxes.Expect(0, {button}, [this] { return Capture(); });
    }
    bool Capture() {
        toolkit::Window* window = OpenSummaryWindow();
        if (window == nullptr) {
            return false;
        }
        mShown.seen = true;
        // The summary window is assumed to contain each named control; Find's result is used
        // without a null check.
        mShown.file = window->Find("import_file")->Text();
        mShown.headline = window->Find("import_headline")->Text();
        mShown.remaining = window->Find("import_remaining")->Text();
        const toolkit::Control* list = window->Find("import_list");
        for (int i = 0; i < list->ItemCount(); ++i) {
            mShown.rows.push_back(list->ItemText(i));
        }
        mShown.preampShown = window->Find("import_preamp")->Visible();
        mShown.preamp = window->Find("import_preamp")->Text();
        mShown.preampBoxShown = window->Find("preamp_check")->Visible();
        mShown.applyOffered = window->Find("apply_btn")->Visible();
        // Translated so tests compare against the words the user sees.
        mShown.otherButton = toolkit::Translate(window->Find("cancel_btn")->Text());
        return true;
    }
    // Imports the file through the menu and the summary window answered with
    // the button; waits until everything it sent has reached the amplifier.
    void Import(const std::string& path, const std::string& button) {
        BoxAnswerer boxes(mWindow.get());
        AnswerSummary(boxes, button);
        // Set before the menu item fires, because the file chooser returns it during the trigger.
        mChosen = path;
        ChooseFromSceneMenu("scene_item_import_filters");
        // Waits up to 5000 ms for the one summary answer.
        ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }, 5000));
        ASSERT_TRUE(mShown.seen);
        // Lets the queued commands reach the virtual amplifier before callers read Amp().
        Idle();
    }
    void LinkOutputsOneAndTwo() {
        BoxAnswerer boxes(mWindow.get());
        boxes.Expect(1, {"check_box_0", "confirm_btn"});  // copy left to right
        qobject_cast<QAbstractButton*>(Control("btn_link_output").Widget())->click();
        ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }, 5000));
        Idle();
        // After linking, the working profile must report link mode 1.
        ASSERT_EQ(Profile().linkMode, 1);
    }
    // Types a band's gain and leaves the edit, as the user does.
    void TypeBandGain(int band, const char* text) {
        // Band gain edits are named eq_gain_ followed by the zero-based band index.
        auto* edit = qobject_cast<QLineEdit*>(Control("eq_gain_" + std::to_string(band)).Widget());
        ASSERT_NE(edit, nullptr);
        // A box that closed leaves the main window inactive; its edits take
        // the focus again once it is active.
        QApplication::setActiveWindow(mWindow->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow->Widget()));
        edit->setFocus();
        // Selecting all makes the typed text replace the old value instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // The user clicks into another edit: leaving the band's edit commits it.
        qobject_cast<QLineEdit*>(Control("hp_freq").Widget())->setFocus();
        Idle();
    }
    // Each band plays its filter's textbook response, also off its centre.
    void ExpectMixedBandsOn(int channel) {
        // One snapshot is taken, so every band below is checked against the same amplifier state.
        const virtual_device::AmplifierState amp = Amp();
        for (size_t b = 0; b < kMixedBands.size(); ++b) {
            const virtual_device::EqBandState& band = amp.channels[channel].eq[b];
            const Expected& file = kMixedBands[b];
            EXPECT_EQ(band.frequency, file.hz) << channel << "/" << b;
            EXPECT_NEAR(AmpGain(band), file.gain, 0.001) << channel << "/" << b;
            // Checks a quarter off the centre: for the 1000 Hz band, at 800 Hz and 1250 Hz. A
            // stored Q that drifted would change the width there even when the centre gain
            // matches.
            for (double f : {file.hz / 1.25, file.hz * 1.25}) {
                EXPECT_NEAR(
                    dsp_test::playedDb({{1.0 * file.hz, file.gain, AmpQ(band)}}, f),
                    dsp_test::textbookDb(
                        {{dsp_test::Textbook::Peaking, 1.0 * file.hz, file.gain, file.q}}, f),
                    0.1)
                    << channel << "/" << b << " at " << f << " Hz";
            }
            // The upper bits of gainByte must be zero for every imported band.
            EXPECT_EQ(band.gainByte >> 5, 0) << "peaking, " << channel << "/" << b;
            // The working profile must hold the same frequency and gain, with the band enabled.
            const model::EqBand& kept = Profile().eqArray(channel)[b];
            EXPECT_EQ(kept.freq, kMixedBands[b].hz);
            EXPECT_NEAR(kept.eqGain, kMixedBands[b].gain, 0.001);
            EXPECT_TRUE(kept.enable);
        }
        // Every band after the third must be 0 dB on the amplifier and in the profile, and stay
        // enabled.
        for (int b = static_cast<int>(kMixedBands.size()); b < Profile().bandCount(channel); ++b) {
            EXPECT_EQ(AmpGain(amp.channels[channel].eq[b]), 0.0) << "flat " << channel << "/" << b;
            EXPECT_EQ(Profile().eqArray(channel)[b].eqGain, 0.0f);
            EXPECT_TRUE(Profile().eqArray(channel)[b].enable);
        }
    }
    // Copies all ten channels' bands, indexes 0 to 9, so whole-profile equality can be checked
    // before and after an import.
    std::vector<std::vector<model::EqBand>> ProfileBands() {
        std::vector<std::vector<model::EqBand>> bands;
        for (int c = 0; c < 10; ++c) {
            const model::EqBand* eq = Profile().eqArray(c);
            bands.emplace_back(eq, eq + Profile().bandCount(c));
        }
        return bands;
    }
    // Counts the EQ subcommands sent. An unchanged count means nothing was sent to the amplifier.
    size_t EqSets() { return SetsOf(device::DSP_EQ_CH); }
    // The profile the main window is editing, which the controls and the chart show.
    const model::Profile& Profile() { return mWindow->Manager().WorkingProfile(); }

    testkit::TempWorkingDir mDir;
    std::string mChosen;
    std::vector<controller::FileDialogRequest> mRequests;
    ShownSummary mShown;
};

TEST_F(FilterImportTest, ApplyingPutsTheBandsOnTheOutputAndItsLinkedOutput) {
    // Linking first makes the import prove it reaches output 2 as well as output 1.
    LinkOutputsOneAndTwo();
    // Band 9 is set to −5 so the import must visibly flatten it on both outputs.
    TypeBandGain(9, "-5");
    ASSERT_NEAR(AmpGain(Amp().channels[1].eq[9]), -5.0, 0.001) << "the partner follows edits";
    // Kept to show that the file's −6.5 dB preamp does not touch the trim unless it is ticked.
    const uint8_t trimBefore = Amp().channels[0].trimAttenuation;

    Import(Write("room.txt", kMixedFile), "apply_btn");

    // Exactly one file dialog, an open dialog (save false), whose first filter is *.txt.
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_FALSE(mRequests[0].save);
    ASSERT_FALSE(mRequests[0].filters.empty());
    EXPECT_EQ(mRequests[0].filters[0].second, "*.txt");
    EXPECT_EQ(mShown.file, "File: room.txt");
    // The band count is read from the profile, so the expected text follows the amplifier's band
    // count.
    const std::string bands = std::to_string(Profile().bandCount(0));
    // Five filter lines are counted; the preamp line and the noise line are not filters.
    EXPECT_EQ(mShown.headline,
              "3 of the 5 filters in the file fit output 1 (" + bands + " bands).");
    for (int b = 0; b < 3; ++b) {
        const model::EqBand& band = Profile().eqArray(0)[b];
        // Each row is indented by four spaces, with gain to one decimal and Q to two, built from
        // what the profile now holds.
        EXPECT_TRUE(mShown.HasRow(
            "    Band " + std::to_string(b + 1) + ": " + std::to_string(band.freq) + " Hz, " +
            model::FixedText(band.eqGain, 1) + " dB, Q " + model::FixedText(band.eqFactor, 2)))
            << b;
    }
    // The shelf that is not taken leaves the bands off the file's response.
    EXPECT_TRUE(mShown.remaining.starts_with("The bands differ from the file's response by "))
        << mShown.remaining;
    // The dropped shelf guarantees a nonzero difference, so "0.00 dB" must not appear.
    EXPECT_EQ(mShown.remaining.find("by 0.00 dB"), std::string::npos) << mShown.remaining;
    // Band numbers in the text are one-based, so "4" is band index 3, the first flat one.
    EXPECT_TRUE(mShown.HasRow("    Bands 4 to " + bands + " become flat (0 dB)."));
    EXPECT_TRUE(mShown.HasRow("Not taken (2):"));
    EXPECT_TRUE(
        mShown.HasRow("    Filter 3: the type LS is not a peaking filter. \xE2\x80\x94 LS 105 Hz "
                      "-4.0 dB Q 0.71"));
    EXPECT_TRUE(mShown.HasRow(
        "    Filter 4 is switched off and was skipped. \xE2\x80\x94 PK 500 Hz 2.0 dB Q 1.00"));
    EXPECT_TRUE(mShown.HasRow("    Line 7: " + model::QuotedLine("this line is noise")));
    EXPECT_TRUE(mShown.preampShown);
    // The preamp is reported but left off until its box is ticked.
    EXPECT_NE(mShown.preamp.find("-6.5 dB. It is not applied"), std::string::npos) << mShown.preamp;
    EXPECT_TRUE(mShown.preampBoxShown);
    EXPECT_TRUE(mShown.applyOffered);

    ExpectMixedBandsOn(0);
    ExpectMixedBandsOn(1);  // the linked output takes them as it takes band edits
    EXPECT_EQ(Amp().channels[0].trimAttenuation, trimBefore) << "the preamp is not applied";
    // Control names use zero-based band indexes, so eq_freq_1 shows the second imported filter,
    // 1000 Hz.
    EXPECT_EQ(Control("eq_freq_1").Text(), "1000");
    EXPECT_EQ(Control("eq_gain_2").Text(), "-2.5");
    ASSERT_NE(mWindow->Chart(), nullptr);
    EXPECT_EQ(mWindow->Chart()->Band(2).freq, 8000) << "the chart shows the new bands";
    // Importing must not switch the output's EQ bypass on, in the profile or on the amplifier.
    EXPECT_FALSE(Profile().channels[0].bypass);
    EXPECT_EQ(Amp().channels[0].eqBypass, 0);
}

TEST_F(FilterImportTest, ApplyingNothingOrClosingTheWindowChangesNothing) {
    // A typed band 4 gives a non-default state that a refused import must leave alone.
    TypeBandGain(4, "2.5");
    const std::string path = Write("room.txt", kMixedFile);
    // Runs once with the "Apply nothing" button and once with the window's close button; both must
    // change nothing.
    for (const char* button : {"cancel_btn", "closebtn"}) {
        const virtual_device::AmplifierState before = Amp();
        const auto profileBefore = ProfileBands();
        const size_t sets = EqSets();
        Import(path, button);
        EXPECT_TRUE(mShown.applyOffered);
        // When something fits, the second button reads "Apply nothing". Compare "Close" when
        // nothing fits.
        EXPECT_EQ(mShown.otherButton, "Apply nothing");
        EXPECT_EQ(EqSets(), sets) << button;
        EXPECT_TRUE(Amp().channels == before.channels) << button;
        EXPECT_TRUE(ProfileBands() == profileBefore) << button;
        EXPECT_EQ(Control("eq_gain_4").Text(), "2.5") << button;
    }
}

// The shelf is refused by type. The summary counts the 5 Hz peaking filter as not fitting output 1
// as well.
TEST_F(FilterImportTest, AFileWhereNothingFitsOffersOnlyClosing) {
    const size_t sets = EqSets();
    const auto profileBefore = ProfileBands();
    Import(Write("shelves.txt",
                 "Filter 1: ON LS Fc 105 Hz Gain -4.0 dB Q 0.71\n"
                 "Filter 2: ON PK Fc 5 Hz Gain 2.0 dB Q 1.00\n"),
           "cancel_btn");
    EXPECT_EQ(mShown.headline,
              "None of the 2 filters in the file fits output 1. Nothing can be applied.");
    EXPECT_FALSE(mShown.applyOffered);
    EXPECT_EQ(mShown.otherButton, "Close");
    // The file has no preamp line, so neither the text nor its box appears.
    EXPECT_FALSE(mShown.preampShown);
    EXPECT_FALSE(mShown.preampBoxShown);
    EXPECT_TRUE(mShown.HasRow("Not taken (2):"));
    EXPECT_EQ(EqSets(), sets);
    EXPECT_TRUE(ProfileBands() == profileBefore);
}

// Ticked, the box puts the file's preamp onto the output's trim and its
// linked partner's, and the window says so before the user applies.
TEST_F(FilterImportTest, TheTickedPreampGoesOntoTheTrim) {
    LinkOutputsOneAndTwo();
    // Trim is stored as attenuation in whole decibels plus hundredths and is negated here. For
    // example, attenuation 6 and hundredths 50 read as −6.5 dB.
    const auto trimOf = [this](int channel) {
        const virtual_device::ChannelState c = Amp().channels[channel];
        return -(c.trimAttenuation + c.trimHundredths / 100.0);
    };
    const double before = trimOf(0);
    // The expected trim is 6 dB lower, but not below −60. A trim of 0 becomes −6; a trim of −58
    // becomes −60.
    const double after = std::max(before - 6.0, -60.0);
    std::string notApplied;
    std::string applied;
    BoxAnswerer boxes(mWindow.get());
    boxes.Expect(0, {"apply_btn"}, [&] {
        toolkit::Window* window = OpenSummaryWindow();
        if (window == nullptr) {
            return false;
        }
        notApplied = window->Find("import_preamp")->Text();
        // Ticking updates the preamp text at once, before the user applies.
        testing::dialog::Click(*window, "preamp_check");
        applied = window->Find("import_preamp")->Text();
        return true;
    });
    mChosen = Write("cut.txt", "Preamp: -6 dB\nFilter 1: ON PK Fc 200 Hz Gain 3.0 dB Q 1.00\n");
    ChooseFromSceneMenu("scene_item_import_filters");
    ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }, 5000));
    EXPECT_NE(notApplied.find("It is not applied"), std::string::npos) << notApplied;
    EXPECT_EQ(applied, "The file's preamp of -6.0 dB goes onto the output's trim: " +
                           model::FixedText(before, 1) + " dB becomes " +
                           model::FixedText(after, 1) + " dB.");
    // Lets the trim and the band commands reach the amplifier before reading it.
    Idle();
    EXPECT_NEAR(trimOf(0), after, 0.001);
    EXPECT_NEAR(trimOf(1), after, 0.001) << "the linked output follows";
    // The working profile keeps the new trim as the output's gain.
    EXPECT_NEAR(Profile().channels[0].gain, after, 0.001);
    // The file's one filter is applied together with the preamp.
    EXPECT_EQ(Amp().channels[0].eq[0].frequency, 200);
}

// Ticked, the other box meets the shelf the bands cannot take with peaking
// bands: the window tells the smaller difference, and the amplifier plays it.
TEST_F(FilterImportTest, TheTickedApproximationTakesInTheShelf) {
    std::string oneToOne;
    std::string approximated;
    std::string headline;
    BoxAnswerer boxes(mWindow.get());
    boxes.Expect(0, {"apply_btn"}, [&] {
        toolkit::Window* window = OpenSummaryWindow();
        if (window == nullptr) {
            return false;
        }
        // The difference before ticking, which is the one-to-one mapping that drops the shelf.
        oneToOne = window->Find("import_remaining")->Text();
        testing::dialog::Click(*window, "approximate_check");
        approximated = window->Find("import_remaining")->Text();
        headline = window->Find("import_headline")->Text();
        return true;
    });
    mChosen = Write("room.txt", kMixedFile);
    ChooseFromSceneMenu("scene_item_import_filters");
    ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }, 5000));
    Idle();
    // When ticked, the headline speaks of approximating all five filters, not of how many fit.
    EXPECT_NE(headline.find("approximate the response of the 5 filters in the file on output 1"),
              std::string::npos)
        << headline;
    const double told = DifferenceIn(approximated);
    // The approximation must report a smaller difference than dropping the shelf.
    EXPECT_LT(told, DifferenceIn(oneToOne));
    // The file's switched-on filters against what the amplifier plays.
    using dsp_test::Textbook;
    // Filter 4 is off and stays out; the shelf stays in as the target the bands approximate.
    const std::vector<dsp_test::TextbookFilter> file = {{Textbook::Peaking, 62, -4.5, 1.5},
                                                        {Textbook::Peaking, 1000, 3.0, 2.0},
                                                        {Textbook::LowShelf, 105, -4.0, 0.71},
                                                        {Textbook::Peaking, 8000, -2.5, 4.0}};
    std::vector<dsp_test::PlayedBand> played;
    const virtual_device::AmplifierState amp = Amp();
    // Every band of output 1, including flat ones, goes into the played response.
    for (const virtual_device::EqBandState& band : amp.channels[0].eq) {
        played.push_back({1.0 * band.frequency, AmpGain(band), AmpQ(band)});
    }
    // The window's reported figure must match an independent RMS computation within 0.1 dB.
    EXPECT_NEAR(dsp_test::rmsDifferenceDb([&](double f) { return dsp_test::textbookDb(file, f); },
                                          [&](double f) { return dsp_test::playedDb(played, f); }),
                told, 0.1);
}

// Three lifts fit; the five deep cuts around them do not. The lifts alone
// play further from the file than a flat EQ: the window says so, opens with
// the approximation that comes closer, and applies the lifts alone only when
// the user insists.
TEST_F(FilterImportTest, BandsFurtherFromTheFileThanAFlatEqAreNeverWhatTheWindowOffersFirst) {
    using dsp_test::Textbook;
    // All five cuts lie below −18 dB, the lowest gain AmpGain can read, while the three 3 to 4 dB
    // lifts are within it.
    const std::vector<dsp_test::TextbookFilter> file = {
        {Textbook::Peaking, 50, -20.0, 2.0},  {Textbook::Peaking, 80, 4.0, 2.0},
        {Textbook::Peaking, 120, -19.0, 2.5}, {Textbook::Peaking, 190, 4.0, 2.0},
        {Textbook::Peaking, 300, -20.0, 3.0}, {Textbook::Peaking, 1200, -18.5, 2.0},
        {Textbook::Peaking, 2500, 3.0, 1.5},  {Textbook::Peaking, 5000, -19.5, 2.0}};
    std::string text;
    for (size_t i = 0; i < file.size(); ++i) {
        // The file text is built from the same list that serves as the reference, with gain to one
        // decimal and Q to two.
        text += "Filter " + std::to_string(i + 1) + ": ON PK Fc " +
                std::to_string(static_cast<int>(file[i].hz)) + " Hz Gain " +
                model::FixedText(file[i].gainDb, 1) + " dB Q " + model::FixedText(file[i].q, 2) +
                "\n";
    }
    const std::string path = Write("cuts.txt", text);
    const auto wanted = [&](double f) { return dsp_test::textbookDb(file, f); };
    // The RMS distance between the file's response and a flat 0 dB response.
    const double flat = dsp_test::rmsDifferenceDb(wanted, [](double) { return 0.0; });
    // How far what output 1 plays now stays from the file.
    const auto playedDifference = [&] {
        // A fresh snapshot on each call, because it is called after each of the two applies.
        const virtual_device::AmplifierState amp = Amp();
        std::vector<dsp_test::PlayedBand> played;
        for (const virtual_device::EqBandState& band : amp.channels[0].eq) {
            played.push_back({1.0 * band.frequency, AmpGain(band), AmpQ(band)});
        }
        return dsp_test::rmsDifferenceDb(wanted,
                                         [&](double f) { return dsp_test::playedDb(played, f); });
    };

    // As it opens: the approximation ticked, no warning, applying first.
    bool approximationTicked = false;
    // These start at the opposite of what the test expects, so the expectations fail if the
    // capture never runs.
    bool warnedFirst = true;
    std::string warning;
    bool applyFirst = true;
    bool nothingFirst = false;
    BoxAnswerer boxes(mWindow.get());
    // The answer button exists only after unticking, which the lambda does before the answer is
    // given.
    boxes.Expect(0, {"apply_anyway_btn"}, [&] {
        toolkit::Window* window = OpenSummaryWindow();
        if (window == nullptr) {
            return false;
        }
        approximationTicked = window->Find("approximate_check")->Selected();
        // EXPECT_NE records a missing warning control but lets the capture continue, with null
        // checks below.
        const toolkit::Control* worse = window->Find("import_worse");
        EXPECT_NE(worse, nullptr);
        warnedFirst = worse != nullptr && worse->Visible();
        // Unticking switches to the lifts alone and is expected to reveal the warning with its two
        // figures.
        testing::dialog::Click(*window, "approximate_check");
        warning = worse != nullptr && worse->Visible() ? worse->Text() : "";
        applyFirst = window->Find("apply_btn")->Visible();
        const toolkit::Control* nothing = window->Find("nothing_btn");
        nothingFirst = nothing != nullptr && nothing->Visible();
        if (window->Find("apply_anyway_btn") == nullptr) {
            testing::dialog::Click(*window, "cancel_btn");  // the window is left, failed
        }
        return true;
    });
    mChosen = path;
    ChooseFromSceneMenu("scene_item_import_filters");
    ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }, 5000));
    Idle();
    EXPECT_TRUE(approximationTicked);
    EXPECT_FALSE(warnedFirst) << "the approximation comes closer than a flat EQ";
    // Unticked: the three lifts alone, said to be further than flat.
    const double liftsAlone = playedDifference();
    // The lifts alone must be more than 0.5 dB RMS worse than flat.
    EXPECT_GT(liftsAlone, flat + 0.5);
    std::smatch told;
    // The two captured numbers are the lifts-alone difference and the flat difference.
    ASSERT_TRUE(std::regex_match(
        warning, told,
        std::regex("These bands alone play further from the file's response \\(([0-9.]+) dB "
                   "RMS\\) than a flat EQ without any of its filters \\(([0-9.]+) dB RMS\\)\\.")))
        << warning;
    EXPECT_NEAR(std::atof(told[1].str().c_str()), liftsAlone, 0.1);
    EXPECT_NEAR(std::atof(told[2].str().c_str()), flat, 0.1);
    // With the warning shown, the apply button is hidden and a "nothing" button is shown instead.
    EXPECT_FALSE(applyFirst);
    EXPECT_TRUE(nothingFirst);
    // "Apply anyway" applied them: the three lifts, the rest flat.
    const std::vector<int> lifts = {80, 190, 2500};
    for (size_t b = 0; b < lifts.size(); ++b) {
        EXPECT_EQ(Amp().channels[0].eq[b].frequency, lifts[b]) << b;
        EXPECT_GT(AmpGain(Amp().channels[0].eq[b]), 0.0) << b;
    }
    // The first band after the lifts is flat.
    EXPECT_EQ(AmpGain(Amp().channels[0].eq[3]), 0.0);

    // Applied as it opens: the approximation, closer to the file than flat.
    Import(path, "apply_btn");
    // The approximation must come more than 0.5 dB RMS closer than flat.
    EXPECT_LT(playedDifference(), flat - 0.5);
}

TEST_F(FilterImportTest, ABadFileGivesItsMessageAndChangesNothing) {
    struct Bad {
        std::string path;
        const char* key;
    };
    // Each bad file is paired with the translation key of the single message it must produce.
    const std::vector<Bad> files = {
        {Write("empty.txt", ""), "${filter_file_empty}"},
        {Write("binary.txt", std::string("PK\x03\x04\x00\x00\x01\x02", 8)),
         "${filter_file_binary}"},
        {Write("notes.txt", "Preamp: -3 dB\nsome notes\n"), "${filter_file_no_filters}"},
        {Write("huge.txt", std::string(model::kMaxFilterFileBytes + 1, 'a')),
         "${filter_file_too_large}"},
        {(mDir.path() / "missing.txt").string(), "${filter_file_open_error}"},
    };
    for (const Bad& bad : files) {
        const virtual_device::AmplifierState before = Amp();
        const auto profileBefore = ProfileBands();
        const size_t sets = EqSets();
        BoxAnswerer boxes(mWindow.get());
        // One box of any kind is answered; only its text is checked.
        boxes.Expect(1);
        mChosen = bad.path;
        ChooseFromSceneMenu("scene_item_import_filters");
        ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }, 5000)) << bad.key;
        Idle();
        // A single text means the summary window never opened.
        ASSERT_EQ(boxes.Texts().size(), 1u) << bad.key << ": only the message, no summary";
        EXPECT_EQ(boxes.Texts()[0], toolkit::Translate(bad.key));
        EXPECT_EQ(EqSets(), sets) << bad.key;
        EXPECT_TRUE(Amp().channels == before.channels) << bad.key;
        EXPECT_TRUE(ProfileBands() == profileBefore) << bad.key;
    }
}

TEST_F(FilterImportTest, AnExportedOutputImportedIntoAnotherGivesTheSameBands) {
    // Importing and then typing band 7 makes the export carry a hand edit that is not in the
    // source file.
    Import(Write("room.txt", kMixedFile), "apply_btn");
    TypeBandGain(7, "1.5");
    // The name contains a space and has no extension; ".txt" is added where it is chosen.
    const std::string exported = (mDir.path() / "front left").string();
    // A link planted at the old temporary name redirects nothing.
    std::ofstream(mDir.path() / "victim") << "keep";
    // The link sits at the exported name with ".tmp" added and points at the victim file.
    std::filesystem::create_symlink(mDir.path() / "victim", exported + ".txt.tmp");
    {
        BoxAnswerer boxes(mWindow.get());
        boxes.Expect(1);
        mChosen = exported + ".txt";
        ChooseFromSceneMenu("scene_item_export_filters");
        ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }, 5000));
        EXPECT_EQ(boxes.Texts().at(0), toolkit::Translate("${filter_export_ok}"));
    }
    // The second request is the export's save dialog; the first was the import.
    ASSERT_EQ(mRequests.size(), 2u);
    EXPECT_TRUE(mRequests[1].save);
    EXPECT_EQ(mRequests[1].defaultExtension, "txt");
    ASSERT_TRUE(std::filesystem::exists(exported + ".txt"));
    EXPECT_EQ(testkit::FilesLeftBeside(exported + ".txt"), 1u) << "the planted link only";
    std::ifstream victim(mDir.path() / "victim");
    // The victim keeps "keep", showing the export wrote nothing through the link.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep");

    // Enabling output 3 (index 2) makes it the current output, as the next line asserts.
    qobject_cast<QAbstractButton*>(Control("ch_enable_2").Widget())->click();
    Idle();
    ASSERT_EQ(mWindow->Manager().Outputs().CurrentChannel(), 2);
    Import(exported + ".txt", "apply_btn");
    const virtual_device::AmplifierState amp = Amp();
    ASSERT_EQ(Profile().bandCount(2), Profile().bandCount(0));
    for (int b = 0; b < Profile().bandCount(0); ++b) {
        // Each band of output 3 must equal output 1's, including the typed 1.5 dB on band 7, so
        // export and import lose nothing.
        EXPECT_EQ(amp.channels[2].eq[b], amp.channels[0].eq[b]) << "band " << b;
    }
    EXPECT_NEAR(AmpGain(amp.channels[2].eq[7]), 1.5, 0.001);

    // A file that cannot be written says so.
    BoxAnswerer boxes(mWindow.get());
    boxes.Expect(1);
    // The folder does not exist, so the export cannot create the file.
    mChosen = (mDir.path() / "no such folder" / "x.txt").string();
    ChooseFromSceneMenu("scene_item_export_filters");
    ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }, 5000));
    EXPECT_EQ(boxes.Texts().at(0), toolkit::Translate("${filter_export_error}"));
}

}  // namespace
}  // namespace ui
