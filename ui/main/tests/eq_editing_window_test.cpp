// Crossover and EQ editing as the user does it on the real main window:
// typing with Enter and focus loss, the arrow keys, the combos, the band
// options, the buttons with their confirmation boxes and drags on the chart,
// down to what the virtual amplifier holds.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMouseEvent>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "device/dsp_subcommands.h"
#include "device/packet.h"
#include "main_window_fixture.h"
#include "model/profile_defaults.h"
#include "model/units.h"
#include "testkit/sent_frames.h"
#include "ui/controls/ui_equalizer.h"

namespace ui {
namespace {

using testing::BoxAnswerer;
using testing::MainWindowTest;
using testing::WaitFor;

class EqEditingWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        StartActive();
        mDemo.amplifier->ClearReceived();
    }
    void Click(const std::string& name) {
        auto* button = qobject_cast<QAbstractButton*>(Control(name).Widget());
        ASSERT_NE(button, nullptr) << name;
        button->click();
        QApplication::processEvents();
    }
    // Answers the next confirmation box: 1 confirm, 0 cancel.
    void AnswerNextBox(int answer) {
        mAnswer = answer;
        mAsked = false;
        QObject::connect(&mCloser, &QTimer::timeout, [this] {
            for (toolkit::Window* window : toolkit::window_registry::All()) {
                if (window != mWindow.get() && window->IsRunningModal()) {
                    mAsked = true;
                    window->Close(mAnswer);
                }
            }
        });
        mCloser.start(20);
    }
    int SetsOf(uint8_t sub) {
        int count = 0;
        for (const auto& report : mDemo.amplifier->ReceivedReports()) {
            count += report.size() > 6 && report[4] == device::CMD_DSP && report[5] == sub &&
                     report[6] == device::OP_SET;
        }
        return count;
    }
    static double AmpGain(const virtual_device::EqBandState& band) {
        return ((band.gainByte & 0x1F) * 10 + band.gainTenths) / 10.0 - 18.0;
    }
    UIEqualizer* Chart() { return dynamic_cast<UIEqualizer*>(mWindow->Chart()); }
    static void Mouse(QWidget& widget, QEvent::Type type, QPoint at,
                      Qt::MouseButtons held = Qt::NoButton) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
    static void Drag(QWidget& widget, QPoint from, QPoint to, int steps) {
        Mouse(widget, QEvent::MouseMove, from);
        Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i) {
            Mouse(widget, QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
        }
        Mouse(widget, QEvent::MouseButtonRelease, to);
    }
    const model::Profile& Profile() { return mWindow->Manager().WorkingProfile(); }
    void SetPeqMode(bool peq) {
        if (Profile().peqMode != peq) {
            AnswerNextBox(1);
            Click("btn_arg_eq");
            mCloser.stop();
        }
    }
    // Every setting the amplifier received since it was last cleared, in
    // words: "eq 0/3 700 Hz Q 1.3 +3.0" (output/band), "bypass 0: 1".
    std::vector<std::string> SettingsSent() {
        std::vector<std::string> sent;
        for (const testkit::SentFrame& f : testkit::SentFrames(*mDemo.amplifier)) {
            if (f.type != device::CMD_DSP || f.operation != device::OP_SET) {
                continue;
            }
            char text[96];
            if (f.sub == device::DSP_EQ_CH && f.data.size() >= 10) {
                const size_t g = f.data.size() - 2;
                const double q = g - 6 == 3 ? f.data[6] + (f.data[7] << 8 | f.data[8]) / 1000.0
                                            : f.data[6] + f.data[7] / 10.0;
                const double gain = ((f.data[g] & 0x1F) * 10 + f.data[g + 1]) / 10.0 - 18.0;
                std::snprintf(text, sizeof text, "eq %d/%d %d Hz Q %.1f %+.1f", f.data[2],
                              f.data[3], f.data[4] << 8 | f.data[5], q, gain);
            } else if (f.sub == device::DSP_EQ_BYPASS && f.data.size() == 5) {
                std::snprintf(text, sizeof text, "bypass %d: %d", f.data[2], f.data[4]);
            } else {
                std::snprintf(text, sizeof text, "sub %02x", f.sub);
            }
            sent.push_back(text);
        }
        mDemo.amplifier->ClearReceived();
        return sent;
    }
    // Typed after a question box: the main window is active again, as when
    // the user comes back to it.
    void TypeInWindow(const std::string& name, const QString& text) {
        QApplication::setActiveWindow(mWindow->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow->Widget()));
        TypeAndEnter(name, text);
    }
    // Output 1 bypassed as the user does it: its gains stay stored.
    void BypassOutput1() {
        AnswerNextBox(1);
        Click("btn_bypass");
        mCloser.stop();
        Idle();
        ASSERT_EQ(Amp().channels[0].eqBypass, 1);
        mDemo.amplifier->ClearReceived();
    }
    // Output 1's stored gains: 80 Hz +2.5, 1800 Hz -3 and 7100 Hz +1.5.
    std::vector<std::string> ZeroedGainsOfOutput1() {
        std::vector<std::string> zeroed;
        for (int band : {4, 13, 17}) {
            const model::EqBand& b = Profile().eqArray(0)[band];
            char text[64];
            std::snprintf(text, sizeof text, "eq 0/%d %d Hz Q %.1f +0.0", band, b.freq,
                          static_cast<double>(b.eqFactor));
            zeroed.push_back(text);
        }
        return zeroed;
    }

    QTimer mCloser;
    int mAnswer = 1;
    bool mAsked = false;
};

TEST_F(EqEditingWindowTest, TypedCrossoverFrequenciesReachTheAmplifier) {
    TypeAndEnter("lp_freq", "20k");
    TypeAndEnter("hp_freq", "1k2");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().channels[0].highPass.frequency, 1200);
    EXPECT_EQ(Control("hp_freq").Text(), "1200Hz");
    EXPECT_TRUE(Edit("hp_freq")->hasFocus());  // Enter keeps the focus in the edit
    TypeAndEnter("lp_freq", "3000");
    TypeAndEnter("hp_freq", "5000");  // never above the low-pass
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().channels[0].highPass.frequency, 3000);
    // Focus loss commits too.
    QLineEdit* lp = Edit("lp_freq");
    lp->setFocus();
    lp->selectAll();
    QTest::keyClicks(lp, "8000");
    Edit("eq_gain_0")->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().channels[0].lowPass.frequency, 8000);
}

// A typed gain is shown as the amplifier holds it, in the bands' own form.
TEST_F(EqEditingWindowTest, ATypedGainIsShownWithItsTenth) {
    TypeInWindow("eq_gain_4", "-4");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Control("eq_gain_4").Text(), "-4.0");
    EXPECT_NEAR(AmpGain(Amp().channels[0].eq[4]), -4.0, 0.051);
}

TEST_F(EqEditingWindowTest, ArrowKeysStepTheBandAndTheCrossover) {
    const float before = Profile().eqArray(0)[3].eqGain;
    QLineEdit* gain = Edit("eq_gain_3");
    gain->setFocus();
    QTest::keyClick(gain, Qt::Key_Up);
    QTest::keyClick(gain, Qt::Key_Up);
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_NEAR(Profile().eqArray(0)[3].eqGain, before + 0.2f, 1e-4);
    EXPECT_NEAR(AmpGain(Amp().channels[0].eq[3]), before + 0.2, 0.051);
    QLineEdit* hp = Edit("hp_freq");
    hp->setFocus();
    const int hz = Profile().channels[0].crossover.hp.fs;
    QTest::keyClick(hp, Qt::Key_Up);
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_GT(Amp().channels[0].highPass.frequency, hz);
}

TEST_F(EqEditingWindowTest, CombosSetTypeAndSlope) {
    Control("hp_slop").SelectItem(3, true);  // as the user picks an item
    Control("hp_type").SelectItem(1, true);  // Linkwitz-Riley: the slope moves to 24 dB/oct
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().channels[0].highPass.type, 2);
    EXPECT_EQ(Amp().channels[0].highPass.slope, 4);
    EXPECT_EQ(Control("hp_slop").SelectedIndex(), 4);
    EXPECT_FALSE(Control("hp_slop").ItemVisible(3));
    // The band type of the band selected on the chart.
    UIEqualizer* chart = Chart();
    ASSERT_NE(chart, nullptr);
    Mouse(*chart, QEvent::MouseMove, chart->BandPoint(13));  // hover selects band 13
    ASSERT_EQ(chart->CurrentControlIndex(), 13);
    Control("comb_eq_type").SelectItem(3, true);  // a type without gain
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().channels[0].eq[13].gainByte >> 5, 3);
    EXPECT_EQ(AmpGain(Amp().channels[0].eq[13]), 0.0);
    EXPECT_FALSE(Control("eq_gain_13").Enabled());
}

TEST_F(EqEditingWindowTest, TheBandOptionSwitchesABandOffAndOn) {
    Click("pt_enable_13");  // output 0's -3 dB band
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(AmpGain(Amp().channels[0].eq[13]), 0.0);
    EXPECT_FALSE(Control("pt_enable_13").Selected());
    Click("pt_enable_13");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(AmpGain(Amp().channels[0].eq[13]), -3.0);
    EXPECT_TRUE(Control("pt_enable_13").Selected());
}

TEST_F(EqEditingWindowTest, BypassAsksAndSends) {
    AnswerNextBox(0);
    Click("btn_bypass");
    EXPECT_TRUE(mAsked);
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().channels[0].eqBypass, 0);
    AnswerNextBox(1);
    Click("btn_bypass");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().channels[0].eqBypass, 1);
    EXPECT_EQ(Control("btn_bypass").Text(), "${restore_eq}");
    EXPECT_TRUE(Chart()->AllZero());  // the chart shows the channel flat
}

// A bypassed output shows its bands flat, and an edit starts from there: the
// other bands' stored gains go to 0. The user is asked first and nothing is
// sent before the answer; afterwards only the touched band goes out.
TEST_F(EqEditingWindowTest, EditsOnABypassedOutputInPeqModeAskAndSendOnlyWhatWasSaid) {
    SetPeqMode(true);
    BypassOutput1();
    const std::vector<std::string> zeroed = ZeroedGainsOfOutput1();
    const int q3 = static_cast<int>(std::lround(Profile().eqArray(0)[3].eqFactor * 10.0f));
    UIEqualizer* chart = Chart();
    ASSERT_NE(chart, nullptr);
    BoxAnswerer boxes(mWindow.get());

    // Declined: nothing changes, on the amplifier or on the screen.
    boxes.Expect(0);
    TypeInWindow("eq_gain_6", "3");
    boxes.Expect(0);
    const QPoint band6 = chart->BandPoint(6);
    Drag(*chart, band6, band6 + QPoint(30, -30), 6);
    boxes.Expect(0);
    TypeInWindow("eq_q_3", "2");

    Idle();
    ASSERT_TRUE(boxes.Answered(3));
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>(3, toolkit::Translate("${eq_edit_bypassed_tips}")));
    EXPECT_EQ(SettingsSent(), std::vector<std::string>{});
    EXPECT_EQ(Control("eq_gain_6").Text(), "0.0");
    EXPECT_EQ(Control("eq_q_3").Text(), model::formatQText(q3 / 10.0f));
    EXPECT_TRUE(chart->AllZero());
    EXPECT_NEAR(AmpGain(Amp().channels[0].eq[13]), -3.0, 0.051);

    // Confirmed: the other gains go to 0 and the band takes its new
    // frequency; flat, the output stays bypassed.
    boxes.Expect(1);
    TypeInWindow("eq_freq_3", "700");
    Idle();
    std::vector<std::string> want = zeroed;
    char band3[64];
    std::snprintf(band3, sizeof band3, "eq 0/3 700 Hz Q %.1f +0.0", q3 / 10.0);
    want.push_back(band3);
    EXPECT_EQ(SettingsSent(), want);
    EXPECT_EQ(Control("eq_freq_3").Text(), "700");
    // Nothing left to lose: no more questions, each edit sends its band.
    TypeInWindow("eq_q_3", "1.3");
    Idle();
    EXPECT_EQ(SettingsSent(), std::vector<std::string>{"eq 0/3 700 Hz Q 1.3 +0.0"});
    TypeInWindow("eq_gain_3", "3");
    Idle();
    EXPECT_EQ(SettingsSent(),
              (std::vector<std::string>{"bypass 0: 0", "eq 0/3 700 Hz Q 1.3 +3.0"}));
    EXPECT_EQ(Control("eq_freq_3").Text(), "700");
    EXPECT_EQ(Control("eq_q_3").Text(), "1.30");
    EXPECT_EQ(Control("eq_gain_3").Text(), "3.0");
    EXPECT_EQ(boxes.Texts().size(), 4u);

    ASSERT_TRUE(Reconnect());
    const model::EqBand& read = Profile().eqArray(0)[3];
    EXPECT_EQ(read.freq, 700);
    EXPECT_NEAR(read.eqFactor, 1.3f, 1e-4);
    EXPECT_NEAR(read.eqGain, 3.0f, 1e-4);
}

// In GEQ mode only the gains change: a drag asks once it ends, a typed gain
// asks before it is sent.
TEST_F(EqEditingWindowTest, EditsOnABypassedOutputInGeqModeAskAndSendOnlyWhatWasSaid) {
    SetPeqMode(false);
    BypassOutput1();
    const std::vector<std::string> zeroed = ZeroedGainsOfOutput1();
    UIEqualizer* chart = Chart();
    ASSERT_NE(chart, nullptr);
    BoxAnswerer boxes(mWindow.get());

    boxes.Expect(1);
    const QPoint band6 = chart->BandPoint(6);
    Drag(*chart, band6, band6 + QPoint(0, -30), 8);
    Idle();
    ASSERT_TRUE(boxes.Answered(1));
    const model::EqBand dragged = Profile().eqArray(0)[6];
    ASSERT_GT(dragged.eqGain, 1.0f);
    std::vector<std::string> want = zeroed;
    char band6Sent[64];
    std::snprintf(band6Sent, sizeof band6Sent, "eq 0/6 %d Hz Q %.1f %+.1f", dragged.freq,
                  static_cast<double>(dragged.eqFactor), static_cast<double>(dragged.eqGain));
    want.push_back("bypass 0: 0");
    want.push_back(band6Sent);
    EXPECT_EQ(SettingsSent(), want);
    EXPECT_EQ(Control("eq_gain_6").Text(), model::formatBandGainText(dragged.eqGain));

    // Bypassed again, and a typed gain declined, then confirmed.
    BypassOutput1();
    boxes.Expect(0);
    TypeInWindow("eq_gain_2", "-4");
    Idle();
    EXPECT_EQ(SettingsSent(), std::vector<std::string>{});
    EXPECT_EQ(Control("eq_gain_2").Text(), "0.0");
    boxes.Expect(1);
    TypeInWindow("eq_gain_2", "-4");
    Idle();
    ASSERT_TRUE(boxes.Answered(3));
    const model::EqBand& band2 = Profile().eqArray(0)[2];
    char band2Sent[64];
    std::snprintf(band2Sent, sizeof band2Sent, "eq 0/2 %d Hz Q %.1f -4.0", band2.freq,
                  static_cast<double>(band2.eqFactor));
    char band6Zeroed[64];
    std::snprintf(band6Zeroed, sizeof band6Zeroed, "eq 0/6 %d Hz Q %.1f +0.0", dragged.freq,
                  static_cast<double>(dragged.eqFactor));
    EXPECT_EQ(SettingsSent(), (std::vector<std::string>{band6Zeroed, "bypass 0: 0", band2Sent}));
    EXPECT_EQ(Control("eq_gain_2").Text(), "-4.0");
}

// An output bypassed with nothing stored (as after a factory reset) has
// nothing to lose: its first edit asks nothing, and the box shows the value
// the amplifier now has.
TEST_F(EqEditingWindowTest, TheFirstEditOfABypassedFlatOutputShowsItsValue) {
    Click("ch_enable_4");
    ASSERT_EQ(Profile().currOutChannel, 4);
    ASSERT_TRUE(Profile().channels[4].bypass);
    BoxAnswerer boxes(mWindow.get());
    TypeAndEnter("eq_gain_2", "3");
    Idle();
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_NEAR(AmpGain(Amp().channels[4].eq[2]), 3.0, 0.051);
    EXPECT_EQ(Amp().channels[4].eqBypass, 0);
    EXPECT_EQ(Control("eq_gain_2").Text(), "3.0");
    EXPECT_EQ(Control("eq_slider_2").Value(), 30);
    EXPECT_TRUE(Control("pt_enable_2").Selected());
}

TEST_F(EqEditingWindowTest, ResetAsksAndResetsTheBands) {
    AnswerNextBox(1);
    Click("btn_reset_eq");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(SetsOf(device::DSP_EQ_RESET), 1);
    EXPECT_EQ(Control("eq_gain_13").Text(), "0.0");
    EXPECT_EQ(Profile().eqArray(0)[13].eqGain, 0.0f);
}

// In GEQ mode a sideways drag moves only the gain; in PEQ mode the band
// follows the pointer in frequency too. A quick drag sends once at its start
// and once on release.
TEST_F(EqEditingWindowTest, DragsInGeqAndPeqMode) {
    UIEqualizer* chart = Chart();
    ASSERT_NE(chart, nullptr);
    if (Profile().peqMode) {
        AnswerNextBox(1);
        Click("btn_arg_eq");
    }
    ASSERT_FALSE(chart->DragAllDirection());
    EXPECT_FALSE(Control("eq_freq_6").Enabled());
    const int freq = Profile().eqArray(0)[6].freq;
    const QPoint start = chart->BandPoint(6);
    Drag(*chart, start, start + QPoint(40, -25), 10);
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Profile().eqArray(0)[6].freq, freq);
    EXPECT_GT(Profile().eqArray(0)[6].eqGain, 1.0f);
    EXPECT_NEAR(AmpGain(Amp().channels[0].eq[6]), Profile().eqArray(0)[6].eqGain, 0.051);

    AnswerNextBox(1);
    Click("btn_arg_eq");
    ASSERT_TRUE(chart->DragAllDirection());
    EXPECT_TRUE(Control("eq_freq_6").Enabled());
    mDemo.amplifier->ClearReceived();
    const QPoint now = chart->BandPoint(6);
    Drag(*chart, now, now + QPoint(60, 10), 12);
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_GT(Profile().eqArray(0)[6].freq, freq);
    EXPECT_EQ(Amp().channels[0].eq[6].frequency, Profile().eqArray(0)[6].freq);
    EXPECT_EQ(Control("eq_freq_6").Text(), std::to_string(Profile().eqArray(0)[6].freq));
    // Twelve moves in well under 500 ms: at most the first (held when the
    // last drag sent less than 500 ms ago), one more after 500 ms, and the
    // release.
    EXPECT_LE(SetsOf(device::DSP_EQ_CH), 3);
    EXPECT_GE(SetsOf(device::DSP_EQ_CH), 1);
}

// The graphic EQ locks the band frequencies and Q: switching to it puts them
// back on the grid (as the question says) and keeps the gains; undo takes the
// switch back whole.
TEST_F(EqEditingWindowTest, SwitchingToGeqPutsTheBandsBackOnTheGridAndUndoTakesItBack) {
    if (!Profile().peqMode) {
        AnswerNextBox(1);
        Click("btn_arg_eq");
    }
    const int gridFreq = model::defaultBandFrequency(Profile().bandCount(0), 3);
    TypeAndEnter("eq_freq_3", "1234");
    TypeAndEnter("eq_q_3", "2.0");
    TypeAndEnter("eq_gain_3", "4.0");
    ASSERT_TRUE(WaitQueueIdle());
    ASSERT_EQ(Amp().channels[0].eq[3].frequency, 1234);

    AnswerNextBox(1);
    Click("btn_arg_eq");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_FALSE(Profile().peqMode);
    EXPECT_EQ(Amp().channels[0].eq[3].frequency, gridFreq);
    EXPECT_NEAR(AmpGain(Amp().channels[0].eq[3]), 4.0, 0.051) << "the gain stays";
    EXPECT_EQ(Control("eq_freq_3").Text(), std::to_string(gridFreq));
    EXPECT_FALSE(Control("eq_freq_3").Enabled());

    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Profile().peqMode);
    EXPECT_EQ(Amp().channels[0].eq[3].frequency, 1234);
    EXPECT_TRUE(Control("eq_freq_3").Enabled());
}

TEST_F(EqEditingWindowTest, UndoAndRedoTakeBackAWholeDragAndACrossoverChange) {
    UIEqualizer* chart = Chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_FALSE(Control("btn_undo").Enabled());
    const model::EqBand before = Profile().eqArray(0)[6];
    const int hpBefore = Amp().channels[0].highPass.frequency;
    const std::string hpTextBefore = Control("hp_freq").Text();
    const QPoint start = chart->BandPoint(6);
    Drag(*chart, start, start + QPoint(40, -25), 10);
    ASSERT_TRUE(WaitQueueIdle());
    const model::EqBand dragged = Profile().eqArray(0)[6];
    ASSERT_NE(dragged, before);
    TypeAndEnter("hp_freq", "150");
    ASSERT_TRUE(WaitQueueIdle());
    ASSERT_EQ(Amp().channels[0].highPass.frequency, 150);
    EXPECT_TRUE(Control("btn_undo").Enabled());

    // Ctrl+Z in the edit just committed: the edit has nothing of its own to undo.
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Amp().channels[0].highPass.frequency, hpBefore);
    EXPECT_EQ(Control("hp_freq").Text(), hpTextBefore);
    EXPECT_EQ(Profile().eqArray(0)[6], dragged) << "one step at a time";

    Keys(Qt::Key_Z, Qt::ControlModifier);  // the ten moves of the drag at once
    EXPECT_EQ(Profile().eqArray(0)[6], before);
    EXPECT_EQ(Amp().channels[0].eq[6].frequency, before.freq);
    EXPECT_NEAR(AmpGain(Amp().channels[0].eq[6]), before.eqGain, 0.051);
    EXPECT_FALSE(Control("btn_undo").Enabled());
    EXPECT_TRUE(Control("btn_redo").Enabled());

    Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Amp().channels[0].eq[6].frequency, dragged.freq);
    EXPECT_NEAR(AmpGain(Amp().channels[0].eq[6]), dragged.eqGain, 0.051);
    Click("btn_redo");
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(Amp().channels[0].highPass.frequency, 150);
    EXPECT_EQ(Control("hp_freq").Text(), "150Hz");
    EXPECT_FALSE(Control("btn_redo").Enabled());

    Keys(Qt::Key_Z, Qt::ControlModifier);
    Keys(Qt::Key_Y, Qt::ControlModifier);  // the other redo key
    EXPECT_EQ(Amp().channels[0].highPass.frequency, 150);
}

TEST_F(EqEditingWindowTest, TheCrossoverHandlesDragTheFilters) {
    TypeAndEnter("hp_freq", "100");
    TypeAndEnter("lp_freq", "5000");
    UIEqualizer* chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_FALSE(chart->HpBox().isEmpty());
    const QPoint h = chart->HpBox().center();
    Drag(*chart, h, h + QPoint(50, 0), 5);
    ASSERT_TRUE(WaitQueueIdle());
    const int hp = Profile().channels[0].crossover.hp.fs;
    EXPECT_GT(hp, 100);
    EXPECT_EQ(Amp().channels[0].highPass.frequency, hp);
    EXPECT_EQ(Control("hp_freq").Text(), std::to_string(hp) + "Hz");
    const QPoint l = chart->LpBox().center();
    Drag(*chart, l, QPoint(0, l.y()), 8);  // far below the high-pass: it stops above it
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_GT(Profile().channels[0].crossover.lp.fs, hp);
    EXPECT_EQ(Amp().channels[0].lowPass.frequency, Profile().channels[0].crossover.lp.fs);
}

}  // namespace
}  // namespace ui
