// A value the user types or drags is moved at once onto the step the
// amplifier stores, and the page, the working profile and the amplifier then
// hold that one value: Q in tenths, the trim in whole dB, distances in whole
// units and delays in thousandths of a ms.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <cmath>
#include <string>

#include "main_window_fixture.h"
#include "ui/controls/ui_equalizer.h"

namespace ui {
namespace {

using testing::MainWindowTest;

class DeviceStepsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        StartActive();
    }
    // Types into the edit and presses Enter, then the focus goes elsewhere.
    void Enter(const std::string& name, const char* text) {
        TypeAndEnter(name, text);
        // Enter in a band edit moved the focus along the band.
        if (QWidget* focus = QApplication::focusWidget()) {
            focus->clearFocus();
        }
        Idle();
    }
    const model::Profile& Profile() { return mWindow->Manager().WorkingProfile(); }
    // Q is edited in PEQ editing: its edits and chart handles are off in GEQ.
    void PeqEditing() {
        if (Profile().peqMode) {
            return;
        }
        testing::BoxAnswerer answers(mWindow.get());
        answers.Expect(1);
        auto* mode = qobject_cast<QAbstractButton*>(Control("btn_arg_eq").Widget());
        ASSERT_NE(mode, nullptr);
        mode->click();
        ASSERT_TRUE(answers.Answered(1));
        ASSERT_TRUE(Profile().peqMode);
        QApplication::setActiveWindow(mWindow->Widget());  // back from the box
        ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow->Widget()));
    }
    // The Q the amplifier holds for a band of output 0.
    double AmpQ(int band) {
        const virtual_device::EqBandState b = Amp().channels[0].eq[band];
        return b.qInteger + b.qFraction / 10.0;
    }
    static void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
};

TEST_F(DeviceStepsTest, ATypedOrSteppedQIsKeptInTenths) {
    PeqEditing();
    Enter("eq_q_3", "1.25");
    EXPECT_EQ(Control("eq_q_3").Text(), "1.30");
    EXPECT_FLOAT_EQ(Profile().eqArray(0)[3].eqFactor, 1.3f);
    EXPECT_DOUBLE_EQ(AmpQ(3), 1.3);

    auto* edit = qobject_cast<QLineEdit*>(Control("eq_q_3").Widget());
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Down);  // a step the amplifier can hold
    Idle();
    EXPECT_EQ(Control("eq_q_3").Text(), "1.20");
    EXPECT_FLOAT_EQ(Profile().eqArray(0)[3].eqFactor, 1.2f);
    EXPECT_DOUBLE_EQ(AmpQ(3), 1.2);
}

TEST_F(DeviceStepsTest, ADraggedQLandsOnTenths) {
    PeqEditing();
    auto* chart = dynamic_cast<UIEqualizer*>(mWindow->Chart());
    ASSERT_NE(chart, nullptr);
    constexpr int kBand = 8;
    const QPoint point = chart->BandPoint(kBand);
    Mouse(*chart, QEvent::MouseMove, point, Qt::NoButton);
    Mouse(*chart, QEvent::MouseButtonPress, point, Qt::LeftButton);
    Mouse(*chart, QEvent::MouseButtonRelease, point, Qt::NoButton);  // selects the band
    ASSERT_FALSE(chart->QHandleBox(1).isEmpty());
    const QPoint handle = chart->QHandleBox(1).center();
    Mouse(*chart, QEvent::MouseButtonPress, handle, Qt::LeftButton);
    Mouse(*chart, QEvent::MouseMove, handle + QPoint(7, 0), Qt::LeftButton);
    Mouse(*chart, QEvent::MouseButtonRelease, handle + QPoint(7, 0), Qt::NoButton);
    Idle();
    const float q = Profile().eqArray(0)[kBand].eqFactor;
    EXPECT_FLOAT_EQ(q * 10.0f, std::round(q * 10.0f)) << q;
    EXPECT_EQ(chart->Band(kBand).eqFactor, q);
    EXPECT_NEAR(AmpQ(kBand), q, 1e-6);
}

TEST_F(DeviceStepsTest, ATypedTrimIsKeptInWholeDecibels) {
    Enter("edit_ch_volume_4", "-2.5");
    EXPECT_EQ(Control("edit_ch_volume_4").Text(), "-3dB");
    EXPECT_EQ(Control("slider_ch_volume_4").Value(), -30);
    EXPECT_FLOAT_EQ(Profile().channels[4].gain, -3.0f);
    EXPECT_EQ(Amp().channels[4].trimAttenuation, 3);
}

TEST_F(DeviceStepsTest, ATypedDistanceIsKeptInWholeInchesAndThousandthsOfAMillisecond) {
    Control("comb_ch_unit").SelectItem(2, true);  // inches, as the user picks them
    Enter("edit_ch_delay_6", "12.5");
    EXPECT_EQ(Control("edit_ch_delay_6").Text(), "13 in");
    const float ms = Profile().channels[6].delay;
    EXPECT_FLOAT_EQ(ms, 0.956f);  // 13 in is 0.95588 ms; the amplifier keeps 0.956
    const virtual_device::ChannelState amp = Amp().channels[6];
    EXPECT_EQ(amp.delayMs * 1000 + amp.delayThousandths, 956);
}

}  // namespace
}  // namespace ui
