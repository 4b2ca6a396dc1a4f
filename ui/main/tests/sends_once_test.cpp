// One user action sends each value once: a typed value goes out on Enter and
// not again when the focus leaves, leaving a field without a change, or
// clicking a chart handle without moving it, sends nothing at all.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <string>

#include "device/dsp_subcommands.h"
#include "device/packet.h"
#include "main_window_fixture.h"
#include "testkit/sent_frames.h"
#include "ui/controls/ui_equalizer.h"

namespace ui {
namespace {

using testing::MainWindowTest;

class SendsOnceTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        StartActive();
        mDemo.amplifier->ClearReceived();
    }
    // The user clicks into the edit and, with `text`, types it and presses
    // Enter; then the focus goes elsewhere.
    void VisitEdit(const std::string& name, const char* text = nullptr) {
        QLineEdit* edit = Edit(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        edit->selectAll();
        if (text != nullptr) {
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        edit->clearFocus();
        Idle();
    }
    size_t Frames() { return testkit::SentFrames(*mDemo.amplifier).size(); }
    static void Click(QWidget& widget, QPoint at) {
        for (QEvent::Type type :
             {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton button =
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons held =
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, held,
                              Qt::NoModifier);
            QApplication::sendEvent(&widget, &event);
        }
    }
};

TEST_F(SendsOnceTest, ATypedValueGoesOutOnEnterOnly) {
    VisitEdit("edit_ch_delay_6", "2.5");
    VisitEdit("edit_ch_volume_4", "-8");
    VisitEdit("edit_main_volume", "20");
    VisitEdit("hp_freq", "150");
    EXPECT_EQ(SetsOf(device::DSP_DELAY_CH), 1u);
    EXPECT_EQ(SetsOf(device::DSP_TRIM_CH), 1u);
    EXPECT_EQ(SetsOf(device::DSP_VOLUME), 1u);
    EXPECT_EQ(SetsOf(device::DSP_FILTER_SET), 1u);
    EXPECT_EQ(Amp().channels[4].trimAttenuation, 8);
}

TEST_F(SendsOnceTest, LeavingAFieldWithoutAChangeSendsNothing) {
    for (const char* name :
         {"edit_ch_delay_6", "edit_ch_volume_4", "edit_main_volume", "edit_acc", "hp_freq"}) {
        VisitEdit(name);
        EXPECT_EQ(Frames(), 0u) << name;
    }
}

TEST_F(SendsOnceTest, ClickingAChartHandleWithoutMovingSendsNothing) {
    auto* chart = dynamic_cast<UIEqualizer*>(mWindow->Chart());
    ASSERT_NE(chart, nullptr);
    Click(*chart, chart->BandPoint(8));
    ASSERT_EQ(chart->CurrentControlIndex(), 8);
    Click(*chart, chart->HpBox().center());
    Idle();
    EXPECT_EQ(Frames(), 0u);
}

}  // namespace
}  // namespace ui
