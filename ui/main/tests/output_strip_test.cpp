// The output strip as the user handles it: the mouse wheel and Shift-drags on
// the trim sliders, typed garbage, the delay buttons in inches, and the
// connect button readable in every look.
#include <QComboBox>
#include <QMouseEvent>
#include <QSlider>
#include <QWheelEvent>
#include <cstdlib>
#include <string>

#include "device/dsp_subcommands.h"
#include "device/packet.h"
#include "dialog_driving.h"
#include "main_window_fixture.h"
#include "ui/tests/text_fit.h"

namespace ui {
namespace {

using testing::MainWindowTest;
using testing::WaitFor;

class OutputStripTest : public MainWindowTest {
protected:
    QSlider* TrimSlider(int channel) {
        return qobject_cast<QSlider*>(
            Control("slider_ch_volume_" + std::to_string(channel)).Widget());
    }
    // Trim frames the amplifier received since the last clear.
    int TrimSets() {
        int count = 0;
        for (const auto& report : mDemo.amplifier->ReceivedReports()) {
            count += report.size() > 6 && report[4] == device::CMD_DSP &&
                     report[5] == device::DSP_TRIM_CH && report[6] == device::OP_SET;
        }
        return count;
    }
    static void Wheel(QWidget* widget, int angle) {
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
    }
    static void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::KeyboardModifiers keys) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                          keys);
        QApplication::sendEvent(widget, &event);
    }
    static QPoint Handle(QSlider* slider) {
        const int span = slider->width() - 12;
        const double share =
            double(slider->value() - slider->minimum()) / (slider->maximum() - slider->minimum());
        return {6 + static_cast<int>(share * span), slider->height() / 2};
    }
    int Attenuation(int channel) { return Amp().channels[channel].trimAttenuation; }
};

TEST_F(OutputStripTest, AWheelNotchMovesTheTrimOneDecibel) {
    ASSERT_TRUE(StartAndSync());
    QSlider* slider = TrimSlider(4);  // the demo tune plays output 4 at -3 dB
    ASSERT_NE(slider, nullptr);
    Wheel(slider, -120);
    EXPECT_EQ(slider->value(), -40);
    EXPECT_EQ(Control("edit_ch_volume_4").Text(), "-4dB");
    ASSERT_TRUE(WaitFor([&] { return Attenuation(4) == 4; }, 5000));
    // Two more notches at once: the rate limit holds one back and the
    // window's timer sends the last value.
    Wheel(slider, -120);
    Wheel(slider, -120);
    EXPECT_EQ(Control("edit_ch_volume_4").Text(), "-6dB");
    EXPECT_TRUE(WaitFor([&] { return Attenuation(4) == 6; }, 5000));
    // Half a notch (a fine-grained wheel) waits for the other half.
    Wheel(slider, 60);
    EXPECT_EQ(slider->value(), -60);
    Wheel(slider, 60);
    EXPECT_EQ(slider->value(), -50);
    EXPECT_TRUE(WaitFor([&] { return Attenuation(4) == 5; }, 5000));
}

TEST_F(OutputStripTest, ADragLandsOnWholeDecibelsAndShiftMakesItFine) {
    ASSERT_TRUE(StartAndSync());
    QSlider* slider = TrimSlider(4);
    ASSERT_NE(slider, nullptr);
    // Shift held: one step every four pixels, from where the handle was.
    QPoint start = Handle(slider);
    Mouse(slider, QEvent::MouseButtonPress, start, Qt::ShiftModifier);
    Mouse(slider, QEvent::MouseMove, start - QPoint(9, 0), Qt::ShiftModifier);
    Mouse(slider, QEvent::MouseButtonRelease, start - QPoint(9, 0), Qt::ShiftModifier);
    EXPECT_EQ(slider->value(), -50);
    EXPECT_EQ(Control("edit_ch_volume_4").Text(), "-5dB");
    ASSERT_TRUE(WaitFor([&] { return Attenuation(4) == 5; }, 5000));

    // A plain drag lands on the step grid, and the amplifier plays what is shown.
    start = Handle(slider);
    Mouse(slider, QEvent::MouseButtonPress, start, Qt::NoModifier);
    Mouse(slider, QEvent::MouseMove, start - QPoint(13, 0), Qt::NoModifier);
    Mouse(slider, QEvent::MouseButtonRelease, start - QPoint(13, 0), Qt::NoModifier);
    EXPECT_EQ(slider->value() % 10, 0) << slider->value();
    EXPECT_LT(slider->value(), -50);
    EXPECT_TRUE(WaitFor([&] { return Attenuation(4) == -slider->value() / 10; }, 5000));
    EXPECT_EQ(Control("edit_ch_volume_4").Text(), std::to_string(slider->value() / 10) + "dB");
}

TEST_F(OutputStripTest, GarbageTypedIntoATrimSendsNothing) {
    ASSERT_TRUE(StartAndSync());
    mDemo.amplifier->ClearReceived();
    TypeAndEnter("edit_ch_volume_4", "abc");
    Idle();
    ASSERT_TRUE(WaitQueueIdle());
    EXPECT_EQ(TrimSets(), 0);
    EXPECT_EQ(Attenuation(4), 3);
    EXPECT_EQ(Edit("edit_ch_volume_4")->text().toStdString(), "-3dB");
}

TEST_F(OutputStripTest, UndoAndRedoOfATypedTrimAndDelayReachTheAmplifier) {
    StartActive();
    const virtual_device::AmplifierState untouched = Amp();
    testing::dialog::Type(*mWindow, "edit_ch_volume_4", "-8");
    testing::dialog::Type(*mWindow, "edit_ch_delay_6", "2.5");
    ASSERT_TRUE(WaitQueueIdle());
    const virtual_device::AmplifierState edited = Amp();
    ASSERT_EQ(edited.channels[4].trimAttenuation, 8);
    ASSERT_EQ(edited.channels[6].delayMs, 2);

    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Amp().channels[6].delayMs, untouched.channels[6].delayMs);
    EXPECT_EQ(Amp().channels[4].trimAttenuation, 8) << "only the last step";
    EXPECT_EQ(Control("edit_ch_delay_6").Text(), "0.000 ms");
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Amp() == untouched) << "the amplifier holds what it held before";
    EXPECT_EQ(Control("edit_ch_volume_4").Text(), "-3dB");

    Keys(Qt::Key_Y, Qt::ControlModifier);
    Keys(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Amp() == edited);
    EXPECT_EQ(Control("edit_ch_volume_4").Text(), "-8dB");
}

TEST_F(OutputStripTest, TheDelayButtonsStepWholeInches) {
    ASSERT_TRUE(StartAndSync());
    Control("comb_ch_unit").SelectItem(2, true);  // inches, as the user picks them
    QApplication::processEvents();
    // Output 0 is current and plays 1.25 ms: 17 in.
    ASSERT_EQ(Control("edit_ch_delay_0").Text(), "17 in");
    auto* up = qobject_cast<QAbstractButton*>(Control("btn_delay_up").Widget());
    auto* down = qobject_cast<QAbstractButton*>(Control("btn_delay_down").Widget());
    ASSERT_TRUE(up != nullptr && down != nullptr);
    up->click();
    EXPECT_EQ(Control("edit_ch_delay_0").Text(), "18 in");
    down->click();
    down->click();
    EXPECT_EQ(Control("edit_ch_delay_0").Text(), "16 in");
    ASSERT_TRUE(WaitQueueIdle());
    const auto delay = Amp().channels[0];
    EXPECT_NEAR(delay.delayMs + delay.delayThousandths / 1000.0, 16 * 15.0 / 204.0, 0.001);
}

// The car picture shows each output at its speaker, numbered, with its delay
// box level with it; a click on the speaker makes its output the current one.
TEST_F(OutputStripTest, TheCarPictureShowsEachOutputAtItsSpeaker) {
    ASSERT_TRUE(StartAndSync());
    const model::Profile& profile = mWindow->Manager().WorkingProfile();
    const std::string position = std::to_string(profile.outputs[2]);
    QWidget* speaker = Control("speaker_" + position).Widget();
    QWidget* box = Control("spk_delay_" + position).Widget();
    ASSERT_TRUE(speaker != nullptr && box != nullptr);
    EXPECT_TRUE(speaker->isVisibleTo(mWindow->Widget())) << "its container shows it too";
    EXPECT_TRUE(box->isVisibleTo(mWindow->Widget()));
    EXPECT_EQ(Control("speaker_" + position).Text(), "3");
    const auto middle = [&](QWidget* widget) {
        return widget->mapTo(mWindow->Widget(), QPoint(0, widget->height() / 2)).y();
    };
    EXPECT_LE(std::abs(middle(speaker) - middle(box)), 10 * mWindow->Scale() / 100);
    EXPECT_FALSE(Control("speaker_30").Visible()) << "no output plays there";
    qobject_cast<QAbstractButton*>(speaker)->click();
    EXPECT_EQ(profile.currOutChannel, 2);
}

// Outputs side by side in the car (the rear pairs and the subwoofers) stand
// on markers that do not overlap: a click anywhere on a marker, to its
// corners, picks that marker's output.
TEST_F(OutputStripTest, AClickOnASpeakerMarkerPicksThatOutput) {
    ASSERT_TRUE(StartAndSync());
    QApplication::processEvents();
    const model::Profile& profile = mWindow->Manager().WorkingProfile();
    QWidget* window = mWindow->Widget();
    int markers = 0;
    for (int output = 0; output < 10; ++output) {
        QWidget* speaker = Control("speaker_" + std::to_string(profile.outputs[output])).Widget();
        ASSERT_NE(speaker, nullptr);
        if (!speaker->isVisibleTo(window)) {
            continue;
        }
        ++markers;
        const QRect area(speaker->mapTo(window, QPoint(0, 0)), speaker->size());
        for (const QPoint point : {area.topLeft(), area.topRight(), area.bottomLeft(),
                                   area.bottomRight(), area.center()}) {
            mWindow->Manager().WorkingProfile().currOutChannel = output == 0 ? 1 : 0;
            QWidget* under = window->childAt(point);
            ASSERT_EQ(under, speaker)
                << "marker " << output + 1 << " is covered at " << point.x() << "," << point.y();
            QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(window, point));
            EXPECT_EQ(profile.currOutChannel, output)
                << "marker " << output + 1 << " at " << point.x() << "," << point.y();
        }
    }
    EXPECT_GE(markers, 8);
}

// Texts whose colour the model fixes (red when off or disconnected) stay
// readable: a contrast of at least 4.5:1 against what is drawn behind them.
TEST_F(OutputStripTest, TheConnectButtonIsReadableInEveryLook) {
    ASSERT_TRUE(StartAndSync());
    QApplication::processEvents();
    EXPECT_EQ(Control("btnConnect").Text(), "${btn_connected}");
    EXPECT_GE(testing::TextContrast(*mWindow, Control("btnConnect")), 4.5);
    mWindow->Manager().Device().DisconnectDevice();
    QApplication::processEvents();
    EXPECT_EQ(Control("btnConnect").Text(), "${btn_disconnected}");
    EXPECT_EQ(Control("btnConnect").TextColor(), 0xFFFF0000u);
    EXPECT_GE(testing::TextContrast(*mWindow, Control("btnConnect")), 4.5);
}

}  // namespace
}  // namespace ui
