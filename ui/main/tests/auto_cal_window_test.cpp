// The automatic calibration window in the running program: opened from the
// main page, a whole run on the virtual amplifier's simulated car with the
// frames the window sends and the texts it shows, the measured response and
// the correction reaching the window, apply changing the amplifier and the
// main window after it read the amplifier again, discard changing nothing,
// and the choices that are refused before anything is sent.
#include <QAbstractButton>
#include <QProgressBar>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "auto_cal_fixture.h"
#include "ui/controls/ui_equalizer_ac.h"
#include "virtual_device/calibration_run.h"

namespace ui {
namespace {

using testing::AMessageBoxIsUp;
using testing::AutoCalTest;
using testing::BoxAnswerer;
using testing::TopModalWindow;
using testing::WaitFor;

double AmpGain(const virtual_device::EqBandState& band) {
    return ((band.gainByte & 0x1F) * 10 + band.gainTenths) / 10.0 - 18.0;
}

class AutoCalWindowTest : public AutoCalTest {
protected:
    // Ticks exactly the channels of the mask.
    static void ChooseChannels(toolkit::Window& window, uint16_t mask) {
        for (int c = 0; c < 8; ++c) {
            SetOption(window, "ch_checkbox_" + std::to_string(c), (mask >> c) & 1);
        }
    }
    // Starts a run, confirming the test-tone warning; the texts shown until
    // it ended, in their order.
    std::vector<std::string> RunToItsEnd(CAutoCalWnd& window, BoxAnswerer& boxes) {
        boxes.Expect(1, {"confirm_btn"}, AMessageBoxIsUp);
        Click(window, "start_auto_cal");
        EXPECT_EQ(Shown(window, "start_auto_cal"), Text("${stop}"));
        EXPECT_FALSE(Button(window, "closebtn")->isEnabled());
        std::vector<std::string> tips = TipsUntil(window, [&] { return RunEnded(window); });
        EXPECT_TRUE(RunEnded(window)) << "the run did not end";
        if (window.Panel()->State().mIrcDone.load()) {
            EXPECT_TRUE(Button(window, "irc_save_data")->isEnabled());
            EXPECT_TRUE(Button(window, "irc_cancel_data")->isEnabled());
        }
        // The last progress report reaches the bar after the final status.
        EXPECT_TRUE(WaitFor([&] { return ProgressShown(window) == 100; }, 5000))
            << "the bar shows " << ProgressShown(window);
        return tips;
    }
    static int ProgressShown(toolkit::Window& window) {
        toolkit::Control* bar = window.Find("progress");
        auto* progress = bar != nullptr ? qobject_cast<QProgressBar*>(bar->Widget()) : nullptr;
        return progress != nullptr ? progress->value() : -1;
    }
};

// Every step of the run lasts long enough for several polls, even on a busy
// machine, so that every step's text is seen.
class AutoCalWholeRunTest : public AutoCalWindowTest {
protected:
    void SetUp() override {
        mRunSpeedUp = 3;
        AutoCalWindowTest::SetUp();
    }
};

TEST_F(AutoCalWholeRunTest, AWholeRunReadsEveryChosenChannelAndApplyReachesTheMainWindow) {
    const uint16_t chosen = 0x000B;  // channels 0, 1 and 3
    BoxAnswerer boxes(mWindow.get());
    std::vector<std::string> tips;
    ASSERT_TRUE(InCalibrationWindow([&](CAutoCalWnd& window) {
        ChooseChannels(window, chosen);
        Click(window, "audio_effect_3");
        mDemo.amplifier->ClearReceived();
        tips = RunToItsEnd(window, boxes);
        EXPECT_TRUE(boxes.Saw(Text("${irc_warning_tips}")));
        EXPECT_EQ(Shown(window, "tips"), Text("${irc_completed}"));
        EXPECT_EQ(Shown(window, "start_auto_cal"), Text("${start_irc}"));
        EXPECT_TRUE(Button(window, "closebtn")->isEnabled());

        // The start: the modules, then on, the mask and the EQ mode.
        EXPECT_EQ(Frames(device::DSP_IRC_SEL_TEST_MODULE, device::OP_SET),
                  (std::vector<std::vector<uint8_t>>{{7}}));
        const auto controls = Frames(device::DSP_IRC_CTRL, device::OP_SET);
        ASSERT_FALSE(controls.empty());
        EXPECT_EQ(controls.front(), (std::vector<uint8_t>{1, 0x00, 0x0B, 4}));
        EXPECT_FALSE(Frames(device::DSP_IRC_CTRL, device::OP_GET).empty());

        // Each chosen channel: its response in 14 requests of nine points,
        // then its correction in two; nothing for the others.
        const auto spectra = Frames(device::DSP_IRC_SPECTRUM, device::OP_GET);
        const auto eqs = Frames(device::DSP_IRC_EQ, device::OP_GET);
        std::vector<std::vector<uint8_t>> wantSpectra, wantEqs;
        for (uint8_t c : {0, 1, 3}) {
            for (int first = 0; first < 121; first += 9) {
                wantSpectra.push_back({c, static_cast<uint8_t>(first),
                                       static_cast<uint8_t>(std::min(first + 8, 120))});
            }
            wantEqs.push_back({c, 0, 5});
            wantEqs.push_back({c, 6, 10});
        }
        EXPECT_EQ(spectra, wantSpectra);
        EXPECT_EQ(eqs, wantEqs);

        // What the window keeps is what the amplifier measured and computed.
        const controller::AutoCalPanel& panel = *window.Panel();
        for (int c : {0, 1, 3}) {
            const auto measured = mDemo.protocol->MeasuredResponse(c);
            ASSERT_EQ(measured.size(), 121u);
            for (int i = 0; i < 121; ++i) {
                EXPECT_NEAR(panel.Curves().SpeakerPoint(c, i).eqGain, measured[i].second, 0.011);
                EXPECT_EQ(panel.Curves().SpeakerPoint(c, i).freq,
                          static_cast<int>(measured[i].first));
            }
            const auto result = mDemo.protocol->CalibrationResult(c);
            ASSERT_EQ(result.size(), 11u);
            for (int b = 0; b < 11; ++b) {
                EXPECT_EQ(panel.Curves().EqBand(c, b).freq, result[b].freq);
                EXPECT_NEAR(panel.Curves().EqBand(c, b).eqGain, result[b].eqGain, 0.051);
            }
        }

        Click(window, "irc_save_data");
        // Applied, naming the playing outputs the run left alone.
        EXPECT_EQ(Shown(window, "tips").rfind(Text("${irc_applyed}"), 0), 0u);
        EXPECT_NE(Shown(window, "tips").find(" 3, 5, 6, 7, 8, 9, 10"), std::string::npos);
        EXPECT_EQ(Frames(device::DSP_IRC_CTRL, device::OP_SET).back(),
                  (std::vector<uint8_t>{2, 0, 0, 4}));
        // Nothing more to apply or discard.
        EXPECT_FALSE(Button(window, "irc_save_data")->isEnabled());
        EXPECT_FALSE(Button(window, "irc_cancel_data")->isEnabled());
        mDemo.amplifier->ClearReceived();
        boxes.Expect(1);  // the correction's bands shown in PEQ mode
        Click(window, "closebtn");
    }));

    // Every step in words, in the order the amplifier goes through them:
    // the sweeps before any channel's response is read, each channel's
    // response before its correction.
    const auto channelStep = [&](const char* key, int channel) {
        const std::string format = Text(key);
        return format.substr(0, format.find("%d")) + std::to_string(channel) +
               format.substr(format.find("%d") + 2);
    };
    const std::vector<std::string> order = {Text("${detect_speaker}"),
                                            Text("${detect_level}"),
                                            Text("${detect_location}"),
                                            Text("${adjust_ch_volume}"),
                                            Text("${compensate_eq}"),
                                            Text("${test_freq_response}"),
                                            channelStep("${irc_reading_response}", 1),
                                            channelStep("${irc_reading_correction}", 1),
                                            channelStep("${irc_reading_response}", 4),
                                            Text("${irc_completed}")};
    auto at = tips.begin();
    for (const std::string& step : order) {
        const auto found = std::find(at, tips.end(), step);
        EXPECT_NE(found, tips.end()) << step << " was not shown in its place";
        at = found != tips.end() ? found : at;
    }
    // The amplifier took the correction, and the main window shows it after
    // reading the amplifier again.
    ASSERT_TRUE(ReadTheAmplifierAgain());
    const virtual_device::AmplifierState after = Amp();
    for (int c : {0, 1, 3}) {
        const auto result = mDemo.protocol->CalibrationResult(c);
        ASSERT_EQ(result.size(), 11u);
        const model::EqBand* shown = mWindow->Manager().WorkingProfile().eqArray(c);
        for (int b = 0; b < 11; ++b) {
            EXPECT_EQ(after.channels[c].eq[b].frequency, result[b].freq) << c << "/" << b;
            EXPECT_EQ(after.channels[c].eqBypass, 0) << "the correction is heard";
            EXPECT_NEAR(AmpGain(after.channels[c].eq[b]), result[b].eqGain, 0.051);
            EXPECT_EQ(shown[b].freq, result[b].freq);
            EXPECT_NEAR(shown[b].eqGain, result[b].eqGain, 0.051);
        }
    }
}

// Applying a calibration is one step of the user's: undo brings back the
// tune of before. The outputs it did not measure keep their place against
// the measured ones: their delays move by as much as the measured outputs'
// did (the median of their moves), and the window names them.
TEST_F(AutoCalWindowTest, ApplyIsOneStepAndMovesTheUnmeasuredDelaysAlong) {
    const auto delayOf = [](const virtual_device::AmplifierState& a, int c) {
        return a.channels[c].delayMs * 1000 + a.channels[c].delayThousandths;
    };
    const virtual_device::AmplifierState before = Amp();
    BoxAnswerer boxes(mWindow.get());
    std::string tips;
    ASSERT_TRUE(InCalibrationWindow([&](CAutoCalWnd& window) {
        ChooseChannels(window, 0x000B);  // outputs 1, 2 and 4
        RunToItsEnd(window, boxes);
        Click(window, "irc_save_data");
        tips = Shown(window, "tips");
        boxes.Expect(1);  // the correction's bands shown in PEQ mode
        Click(window, "closebtn");
    }));
    ASSERT_TRUE(ReadTheAmplifierAgain());
    Idle();
    EXPECT_EQ(tips.rfind(Text("${irc_applyed}"), 0), 0u) << tips;
    EXPECT_NE(tips.find(" 3, 5, "), std::string::npos) << "the outputs left alone are named";
    const virtual_device::AmplifierState calibrated = Amp();
    std::vector<int> moves;
    for (int c : {0, 1, 3}) {
        moves.push_back(delayOf(calibrated, c) - delayOf(before, c));
    }
    std::sort(moves.begin(), moves.end());
    ASSERT_NE(moves[1], 0) << "the run moved the measured outputs";
    for (int c = 4; c < 10; ++c) {
        // To the step the amplifier's delay takes.
        EXPECT_NEAR(delayOf(calibrated, c), std::max(delayOf(before, c) + moves[1], 0), 25) << c;
    }

    QApplication::setActiveWindow(mWindow->Widget());
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Amp().channels == before.channels) << "one undo takes the calibration back";
}

// The amplifier places its correction's bands between the graphic EQ's
// fixed frequencies: the main window goes to PEQ mode, where they can be read
// and changed as the amplifier plays them, and says why. Nothing is moved;
// undo takes the mode back with the calibration.
TEST_F(AutoCalWindowTest, ACorrectionOffTheGraphicGridIsShownInPeqMode) {
    const model::Profile& profile = mWindow->Manager().WorkingProfile();
    BoxAnswerer boxes(mWindow.get());
    if (profile.peqMode) {
        boxes.Expect(1);
        Click(*mWindow, "btn_arg_eq");
        Idle();
    }
    ASSERT_FALSE(profile.peqMode);
    const virtual_device::AmplifierState before = Amp();
    ASSERT_TRUE(InCalibrationWindow([&](CAutoCalWnd& window) {
        ChooseChannels(window, 0x0001);
        RunToItsEnd(window, boxes);
        Click(window, "irc_save_data");
        boxes.Expect(1);  // the word on the EQ mode
        Click(window, "closebtn");
    }));
    ASSERT_TRUE(ReadTheAmplifierAgain());
    Idle();  // the word comes once the loading window went
    EXPECT_TRUE(boxes.Saw(Text("${irc_peq_mode_tips}")));
    EXPECT_TRUE(profile.peqMode);
    EXPECT_EQ(Control("btn_arg_eq").Text(), "${peq_mode}");
    const auto result = mDemo.protocol->CalibrationResult(0);
    ASSERT_EQ(result.size(), 11u);
    ASSERT_EQ(profile.currOutChannel, 0);
    for (int b = 0; b < 11; ++b) {
        EXPECT_EQ(Amp().channels[0].eq[b].frequency, result[b].freq) << b;
        EXPECT_EQ(Control("eq_freq_" + std::to_string(b)).Text(), std::to_string(result[b].freq));
        EXPECT_TRUE(Control("eq_freq_" + std::to_string(b)).Enabled());
        EXPECT_TRUE(Control("eq_q_" + std::to_string(b)).Enabled());
    }

    QApplication::setActiveWindow(mWindow->Widget());
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(profile.peqMode);
    EXPECT_TRUE(Amp().channels == before.channels) << "one undo takes the calibration back";
}

TEST_F(AutoCalWindowTest, DiscardLeavesTheAmplifierAsItWas) {
    const virtual_device::AmplifierState before = Amp();
    BoxAnswerer boxes(mWindow.get());
    ASSERT_TRUE(InCalibrationWindow([&](CAutoCalWnd& window) {
        // The system's title names the window, not only the program.
        EXPECT_TRUE(window.Widget()->windowTitle().endsWith(
            QString::fromStdString(Text("${ui_autocal_title}"))))
            << window.Widget()->windowTitle().toStdString();
        ChooseChannels(window, 0x0001);
        RunToItsEnd(window, boxes);
        Click(window, "irc_cancel_data");
        EXPECT_EQ(Shown(window, "tips"), Text("${irc_canceled}"));
        EXPECT_EQ(Frames(device::DSP_IRC_CTRL, device::OP_SET).back(),
                  (std::vector<uint8_t>{3, 0, 0, 0}));
        EXPECT_FALSE(Button(window, "irc_save_data")->isEnabled()) << "the result is gone";
        mDemo.amplifier->ClearReceived();
        Click(window, "closebtn");
    }));
    ASSERT_TRUE(ReadTheAmplifierAgain());
    const virtual_device::AmplifierState after = Amp();
    for (int c = 0; c < 10; ++c) {
        for (int b = 0; b < 21; ++b) {
            EXPECT_EQ(after.channels[c].eq[b].frequency, before.channels[c].eq[b].frequency);
            EXPECT_EQ(after.channels[c].eq[b].gainByte, before.channels[c].eq[b].gainByte);
        }
        EXPECT_EQ(after.channels[c].delayMs, before.channels[c].delayMs);
    }
}

TEST_F(AutoCalWindowTest, ClosingAfterARunAsksWhetherToApply) {
    BoxAnswerer boxes(mWindow.get());
    ASSERT_TRUE(InCalibrationWindow([&](CAutoCalWnd& window) {
        ChooseChannels(window, 0x0002);
        RunToItsEnd(window, boxes);
        boxes.Expect(1, {}, AMessageBoxIsUp);
        boxes.Expect(1);  // the correction's bands shown in PEQ mode
        mDemo.amplifier->ClearReceived();
        Click(window, "closebtn");
        EXPECT_EQ(Frames(device::DSP_IRC_CTRL, device::OP_SET).front(),
                  (std::vector<uint8_t>{2, 0, 0, 0}));
    }));
    EXPECT_TRUE(boxes.Saw(Text("${irc_apply_tips}")));
    ASSERT_TRUE(ReadTheAmplifierAgain());
    EXPECT_EQ(Amp().channels[1].eq[0].frequency, mDemo.protocol->CalibrationResult(1).at(0).freq);
}

TEST_F(AutoCalWindowTest, ClosingWithoutARunDiscardsAndKeepsTheConnection) {
    ASSERT_TRUE(InCalibrationWindow([&](CAutoCalWnd& window) {
        EXPECT_EQ(Shown(window, "tips"), Text("${ui_autocal_hint}"));
        EXPECT_FALSE(Button(window, "irc_save_data")->isEnabled()) << "no result yet";
        EXPECT_FALSE(Button(window, "irc_cancel_data")->isEnabled());
        mDemo.amplifier->ClearReceived();
        Click(window, "closebtn");
        EXPECT_EQ(Frames(device::DSP_IRC_CTRL, device::OP_SET),
                  (std::vector<std::vector<uint8_t>>{{3, 0, 0, 0}}));
    }));
    Idle();
    EXPECT_TRUE(Frames(device::DSP_SOURCE_SWITCH, device::OP_GET).empty());
    EXPECT_TRUE(mWindow->Manager().Context().IsSynchronised());
}

TEST_F(AutoCalWindowTest, StoppingARunTellsTheAmplifierAndOffersNoResult) {
    BoxAnswerer boxes(mWindow.get());
    ASSERT_TRUE(InCalibrationWindow([&](CAutoCalWnd& window) {
        boxes.Expect(1, {"confirm_btn"}, AMessageBoxIsUp);
        Click(window, "start_auto_cal");
        ASSERT_TRUE(WaitFor([&] { return MidRun(window); }));
        // The run's choices are fixed while it runs.
        EXPECT_FALSE(Button(window, "irc_eq")->isEnabled());
        EXPECT_FALSE(Button(window, "audio_effect_3")->isEnabled());
        EXPECT_FALSE(Button(window, "irc_save_data")->isEnabled());
        Click(window, "start_auto_cal");
        EXPECT_TRUE(RunEnded(window));
        EXPECT_EQ(Shown(window, "tips"), Text("${irc_stoped}"));
        EXPECT_EQ(Shown(window, "start_auto_cal"), Text("${start_irc}"));
        EXPECT_EQ(Frames(device::DSP_IRC_CTRL, device::OP_SET).back(),
                  (std::vector<uint8_t>{0, 0, 0, 0}));
        EXPECT_EQ(mDemo.protocol->CalibrationStatusNow().status, 12);
        EXPECT_FALSE(Button(window, "irc_save_data")->isEnabled());
        EXPECT_TRUE(Button(window, "irc_eq")->isEnabled()) << "the choices are free again";
        Click(window, "closebtn");
    }));
}

TEST_F(AutoCalWindowTest, ChoicesThatCannotRunSendNothing) {
    BoxAnswerer boxes(mWindow.get());
    ASSERT_TRUE(InCalibrationWindow([&](CAutoCalWnd& window) {
        mDemo.amplifier->ClearReceived();
        // No test module.
        for (const char* module : {"irc_eq", "irc_delay", "irc_phase"}) {
            SetOption(window, module, false);
        }
        EXPECT_EQ(window.Panel()->Modules(), 0);
        boxes.Expect(1, {}, AMessageBoxIsUp);
        Click(window, "start_auto_cal");
        EXPECT_TRUE(boxes.Saw(Text("${irc_option_warning_tips}")));
        SetOption(window, "irc_delay", true);
        SetOption(window, "irc_phase", true);
        EXPECT_EQ(window.Panel()->Modules(), 6);
        // No channel.
        ChooseChannels(window, 0);
        boxes.Expect(1, {}, AMessageBoxIsUp);
        Click(window, "start_auto_cal");
        EXPECT_TRUE(boxes.Saw(Text("${irc_no_channel_tips}")));
        // The warning declined.
        ChooseChannels(window, 0x0001);
        boxes.Expect(0, {"cancel_btn"}, AMessageBoxIsUp);
        Click(window, "start_auto_cal");
        EXPECT_EQ(Shown(window, "start_auto_cal"), Text("${start_irc}"));
        EXPECT_TRUE(Frames(device::DSP_IRC_CTRL, device::OP_SET).empty());
        EXPECT_TRUE(Frames(device::DSP_IRC_SEL_TEST_MODULE, device::OP_SET).empty());
        Click(window, "closebtn");
    }));
}

TEST_F(AutoCalWindowTest, TheChannelBoxesFollowTheOutputs) {
    // Outputs 4 and 5 bridged, output 6 without a speaker.
    mWindow->Manager().WorkingProfile().bridgeOutputs[2] = 1;
    mWindow->Manager().WorkingProfile().outputs[6] = 0;
    ASSERT_TRUE(InCalibrationWindow([&](CAutoCalWnd& window) {
        EXPECT_TRUE(Button(window, "ch_checkbox_4")->isChecked());
        EXPECT_TRUE(Button(window, "ch_checkbox_4")->isEnabled());
        EXPECT_FALSE(Button(window, "ch_checkbox_5")->isChecked());
        EXPECT_FALSE(Button(window, "ch_checkbox_5")->isEnabled());
        EXPECT_FALSE(Button(window, "ch_checkbox_6")->isChecked());
        EXPECT_FALSE(Button(window, "ch_checkbox_6")->isEnabled());
        EXPECT_FALSE(window.Panel()->ChannelVisible(5));
        EXPECT_FALSE(window.Panel()->ChannelVisible(6));
        EXPECT_TRUE(window.Panel()->ChannelVisible(7));
        // Each box shows the speaker its output feeds.
        EXPECT_FALSE(Shown(window, "ch_name_0").empty());
        SetOption(window, "ch_checkbox_7", false);
        EXPECT_FALSE(window.Panel()->ChannelVisible(7));
        Click(window, "closebtn");
    }));
}

// Outputs 1 to 4 have 21 bands and reach the whole target; the others have
// 11 and reach its low end only. The legend has a colour for each: every
// column of the chart holds at most one white curve, and the grey one is
// drawn too.
TEST_F(AutoCalWindowTest, EachTargetCurveHasItsOwnColourInTheLegend) {
    ASSERT_TRUE(InCalibrationWindow([&](CAutoCalWnd& window) {
        QWidget* chart = window.Find("equalizer_ac")->Widget();
        ASSERT_NE(chart, nullptr);
        const QImage image = chart->grab().toImage();
        const auto near = [&](int x, int y, QColor colour, int tolerance) {
            const QColor pixel = image.pixelColor(x, y);
            return std::abs(pixel.red() - colour.red()) <= tolerance &&
                   std::abs(pixel.green() - colour.green()) <= tolerance &&
                   std::abs(pixel.blue() - colour.blue()) <= tolerance;
        };
        const QColor white = QColor::fromRgba(UIEqualizerAc::kTargetColor);
        const QColor grey = QColor::fromRgba(UIEqualizerAc::kPartialTargetColor);
        int twoWhiteCurves = 0;
        int greyPixels = 0;
        for (int x = 0; x < image.width(); ++x) {
            int runs = 0;
            int lastWhite = -100;
            for (int y = 0; y < image.height(); ++y) {
                greyPixels += near(x, y, grey, 4);
                if (near(x, y, white, 40)) {
                    runs += y - lastWhite > 4;
                    lastWhite = y;
                }
            }
            twoWhiteCurves += runs > 1;
        }
        EXPECT_EQ(twoWhiteCurves, 0);
        EXPECT_GT(greyPixels, 100);
        const std::string legend = Shown(window, "autocal_legend");
        EXPECT_NE(legend.find("11"), std::string::npos) << "the legend names the grey curve";
        Click(window, "closebtn");
    }));
}

TEST_F(AutoCalWindowTest, TheAdvanceMenuItemOpensTheWindowToo) {
    EXPECT_TRUE(InCalibrationWindow(
        [&](CAutoCalWnd& window) { Click(window, "closebtn"); },
        [&] {
            platform::PostMessage(
                mWindow->Handle(), toolkit::WM_MENU_CLICK, 0, 0,
                platform::MakeRecord(toolkit::MenuClick{"advance_item_autocal", "", ""}));
        }));
}

TEST_F(AutoCalWindowTest, TheMainWindowIsMinimisedWhileTheWindowIsOpen) {
    bool minimised = false;
    ASSERT_TRUE(InCalibrationWindow([&](CAutoCalWnd& window) {
        minimised = mWindow->Widget()->isMinimized();
        Click(window, "closebtn");
    }));
    EXPECT_TRUE(minimised);
    EXPECT_FALSE(mWindow->Widget()->isMinimized());
}

// The bar follows the amplifier's own progress, through the half of the
// run in which it offers the channels' results, and never goes back.
TEST_F(AutoCalWindowTest, TheBarFollowsTheAmplifierThroughTheWholeRun) {
    BoxAnswerer boxes(mWindow.get());
    std::vector<int> shown;
    ASSERT_TRUE(InCalibrationWindow([&](CAutoCalWnd& window) {
        auto* bar = qobject_cast<QProgressBar*>(window.Find("progress")->Widget());
        ASSERT_NE(bar, nullptr);
        QObject::connect(bar, &QProgressBar::valueChanged,
                         [&](int value) { shown.push_back(value); });
        RunToItsEnd(window, boxes);
        Click(window, "irc_cancel_data");
        Click(window, "closebtn");
    }));
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the bar went back";
    EXPECT_EQ(shown.back(), 100);
    // Eight channels are offered from about 45 % on: the bar moves through
    // that stretch in small steps rather than jumping to the end.
    const auto offered = std::count_if(shown.begin(), shown.end(),
                                       [](int value) { return value > 50 && value < 95; });
    EXPECT_GE(offered, 8);
    int largestStep = 0;
    for (size_t i = 1; i < shown.size(); ++i) {
        largestStep = std::max(largestStep, shown[i] - shown[i - 1]);
    }
    EXPECT_LE(largestStep, 20);
}

// The run ends on its own, where the installer's mouse may be about to
// click Stop: for a moment on the window's clock the button starts nothing.
TEST_F(AutoCalWindowTest, AClickJustAfterTheEndStartsNoNewRun) {
    BoxAnswerer boxes(mWindow.get());
    ASSERT_TRUE(InCalibrationWindow([&](CAutoCalWnd& window) {
        ChooseChannels(window, 0x0001);
        RunToItsEnd(window, boxes);
        mDemo.amplifier->ClearReceived();
        Click(window, "start_auto_cal");
        mPanelNow += controller::AutoCalPanel::kStartRestMs - 1;
        Idle();
        Click(window, "start_auto_cal");
        EXPECT_TRUE(Frames(device::DSP_IRC_CTRL, device::OP_SET).empty()) << "no run started";
        EXPECT_TRUE(RunEnded(window));
        EXPECT_FALSE(Button(window, "start_auto_cal")->isEnabled());
        EXPECT_TRUE(Button(window, "irc_save_data")->isEnabled())
            << "the result is offered at once";
        mPanelNow += 1;
        ASSERT_TRUE(WaitFor([&] { return Button(window, "start_auto_cal")->isEnabled(); }));
        boxes.Expect(0, {"cancel_btn"}, AMessageBoxIsUp);
        Click(window, "start_auto_cal");
        // Now a click starts, after the warning, which says the result not
        // applied will be replaced.
        EXPECT_TRUE(boxes.Saw(Text("${irc_replace_result_tips}")));
        EXPECT_TRUE(boxes.Saw(Text("${irc_warning_tips}")));
        Click(window, "irc_cancel_data");
        Click(window, "closebtn");
    }));
}

// Esc and the system's close are refused while the amplifier measures, and
// the installer is told why; the run goes on.
TEST_F(AutoCalWindowTest, ClosingDuringARunSaysWhyAndTheRunGoesOn) {
    BoxAnswerer boxes(mWindow.get());
    ASSERT_TRUE(InCalibrationWindow([&](CAutoCalWnd& window) {
        ChooseChannels(window, 0x0001);
        boxes.Expect(1, {"confirm_btn"}, AMessageBoxIsUp);
        Click(window, "start_auto_cal");
        ASSERT_TRUE(WaitFor([&] { return MidRun(window); }));
        EXPECT_FALSE(Button(window, "closebtn")->isEnabled());
        EXPECT_EQ(toolkit::Translate(window.Find("closebtn")->Widget()->toolTip().toStdString()),
                  Text("${irc_close_while_running}"));
        boxes.Expect(1, {}, AMessageBoxIsUp);
        QTest::keyClick(window.Widget(), Qt::Key_Escape);
        EXPECT_TRUE(WaitFor([&] { return boxes.Saw(Text("${irc_close_while_running}")); }));
        EXPECT_TRUE(window.Widget()->isVisible());
        EXPECT_TRUE(window.Panel()->State().mIrcRunning.load()) << "the run goes on";
        Click(window, "start_auto_cal");  // stop
        Click(window, "closebtn");
    }));
}

}  // namespace
}  // namespace ui
