// The two compressor windows in the running program under a record that
// switches the compressors on: opened through the controller, driven as a
// user does (typing, garbage and values beyond the sliders, arrow keys,
// slider drags, the on/off boxes) down to what the virtual amplifier keeps;
// the curve following every change; every way of closing. Under this
// model's own record the windows stay shut.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/model_cfg.h"
#include "app/tests/features_on_record.h"
#include "device/dsp_subcommands.h"
#include "device/packet.h"
#include "dialog_driving.h"
#include "main_window_fixture.h"
#include "modal_script.h"
#include "ui/controls/ui_compressor_curve.h"
#include "ui/dialogs/compressor_window.h"
#include "ui/dialogs/compressors_on_window.h"

namespace ui {
namespace {

using namespace testing::dialog;

using testing::WaitFor;

// Title by which the modal script recognises the single-output compressor window; the script steps
// below are matched against it.
constexpr const char* kCompressorTitle = "msgwnd";
// Title by which the modal script recognises the window of per-output columns.
constexpr const char* kColumnsTitle = "CompressorsOnWnd";

// Fixture that runs the main window under a record with the compressors switched on, and gives the
// tests the working profile to seed and the virtual amplifier's stored compressor state to check
// against.
class CompressorWindowsTest : public testing::MainWindowTest {
protected:
    // The record must be current before the base SetUp builds the main window, so that start-up
    // already sees the compressors enabled.
    void SetUp() override {
        mRecord.emplace(test_support::FeaturesOnRecord());
        MainWindowTest::SetUp();
        ASSERT_TRUE(StartAndSync());
        // The main window is made active before any dialog opens from it.
        QApplication::setActiveWindow(mWindow->Widget());
        // After start and sync, the amplifier's received packets are cleared so that the counts
        // the tests take start from what the windows send.
        mDemo.amplifier->ClearReceived();
    }
    void TearDown() override {
        // Teardown runs in reverse of SetUp: the main window goes first, then the record it was
        // started under.
        MainWindowTest::TearDown();
        mRecord.reset();
    }

    // Returns a reference, so the values written here are the ones the windows read when they
    // open.
    model::Profile& Profile() { return mWindow->Manager().WorkingProfile(); }
    // Seeds one output's compressor fields in the working profile before a window opens. For
    // example, PutChannel(2, 0, -20, 4, 100, 1000, 6) gives output 2 an active compressor with
    // threshold -20 dB, ratio 4.0, attack 100 ms, release 1000 ms and knee 6 dB.
    void PutChannel(int c, int bypass, float noise, float ratio, int attack, int release,
                    float knee) {
        Profile().compressorBypass[c] = bypass;
        Profile().compressorNoise[c] = noise;
        Profile().compressorRatio[c] = ratio;
        Profile().compressorAttack[c] = attack;
        Profile().compressorRelease[c] = release;
        Profile().compressorSoftKnee[c] = knee;
    }

    // A drag of the slider's handle with Shift held: one step every few
    // pixels, from where the handle stood.
    static void FineDrag(toolkit::Window& window, const std::string& name, int pixels) {
        // The named control must really be a QSlider; if it is not, the assert returns from this
        // helper and records the name in the failure.
        auto* slider = qobject_cast<QSlider*>(Widget(window, name));
        ASSERT_NE(slider, nullptr) << name;
        // A vertical slider grows upward, so its drag runs toward negative y; a horizontal one
        // runs toward positive x.
        const bool upright = slider->orientation() == Qt::Vertical;
        // The press lands on the middle of the slider, where the handle is expected to stand.
        const QPoint start(slider->width() / 2, slider->height() / 2);
        const QPoint end = start + (upright ? QPoint(0, -pixels) : QPoint(pixels, 0));
        // The press, the single move and the release all carry Shift, through Mouse below.
        Mouse(slider, QEvent::MouseButtonPress, start);
        Mouse(slider, QEvent::MouseMove, end);
        Mouse(slider, QEvent::MouseButtonRelease, end);
    }
    static void Mouse(QWidget* widget, QEvent::Type type, QPoint at) {
        // Only the release reports no button still held; the press and the move report the left
        // button down.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        // Local and global positions are both given, with the global one mapped from the widget,
        // and every event carries the Shift modifier.
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                          Qt::ShiftModifier);
        QApplication::sendEvent(widget, &event);
    }
    // Reads the compressor state the virtual amplifier keeps for output c, which is the
    // single-output window's packet format.
    virtual_device::CompressorState Kept(int c) { return Amp().channels[c].compressor; }
    // Reads the second compressor state for output c, the one the columns window writes.
    virtual_device::Compressor2State Kept2(int c) { return Amp().channels[c].compressor2; }

    // Runs the steps in the windows as they come up, opening the first with
    // `open` (which returns when it closed).
    bool Run(std::vector<testing::ModalScript::Step> steps, const std::function<void()>& open) {
        // The script is loaded before open() is called, because open() blocks in the modal window
        // until it closes and the steps must already be waiting.
        testing::ModalScript script;
        script.Play(std::move(steps));
        open();
        // True only if every step found its window and ran.
        return script.PlayedAll();
    }

    // Holds the enabling record for the fixture's lifetime; it is empty until SetUp.
    std::optional<app::ScopedModelCfg> mRecord;
};

TEST_F(CompressorWindowsTest, TheCompressorWindowSendsEveryChangeOfTheCurrentOutput) {
    // The single-output window edits whichever output is current, here output 2.
    Profile().currOutChannel = 2;
    PutChannel(2, 0, -20.0f, 4.0f, 100, 1000, 6.0f);
    // Snapshot of the amplifier, kept so that other outputs can be shown unchanged afterwards.
    const auto before = Amp();
    ASSERT_TRUE(Run({{kCompressorTitle,
                      [&](toolkit::Window& w) {
                          auto& window = dynamic_cast<CCompressorWnd&>(w);
                          QApplication::setActiveWindow(window.Widget());
                          EXPECT_EQ(window.ClassName(), "CustomEqWnd");
                          ASSERT_NE(window.Curve(), nullptr);
                          EXPECT_EQ(Text(window, "edit_noise"), "-20.0dB");
                          // The slider counts in tenths, so -20.0 dB stands at -200.
                          EXPECT_EQ(Value(window, "slider_noise"), -200);
                          EXPECT_EQ(Text(window, "edit_release_time"), "1000ms");
                          EXPECT_FALSE(window.Find("btn_bp")->Selected());
                          EXPECT_DOUBLE_EQ(window.Curve()->View().shape.thresholdDb, -20.0);
                          EXPECT_FALSE(window.Curve()->View().bypassed);

                          // A typed threshold: -75 dB is 25 above the device's -100.
                          Type(window, "edit_noise", "-75");
                          Idle();
                          EXPECT_EQ(Text(window, "edit_noise"), "-75.0dB");
                          EXPECT_EQ(Value(window, "slider_noise"), -750);
                          // The typed -75 dB is stored as 25 whole steps and 0 tenths, and the
                          // fields not typed into (ratio 4, attack 100, knee 6) go out with it
                          // unchanged.
                          EXPECT_EQ(Kept(2).thresholdInteger, 25);
                          EXPECT_EQ(Kept(2).thresholdTenths, 0);
                          EXPECT_EQ(Kept(2).ratioInteger, 4);
                          EXPECT_EQ(Kept(2).attack, 100);
                          EXPECT_EQ(Kept(2).kneeInteger, 6);
                          EXPECT_DOUBLE_EQ(window.Curve()->View().shape.thresholdDb, -75.0);

                          // Garbage changes nothing; a value beyond the slider is held at its end.
                          const size_t sent = SetsOf(device::DSP_COMPRESSOR_SETTING);
                          Type(window, "edit_ratio", "abc");
                          Idle();
                          EXPECT_EQ(Text(window, "edit_ratio"), "4.0");
                          EXPECT_EQ(SetsOf(device::DSP_COMPRESSOR_SETTING), sent);
                          Type(window, "edit_attack_time", "99999");
                          Idle();
                          // 99999 ms is held at the attack's end of 5000 ms, and that end value is
                          // what the amplifier keeps.
                          EXPECT_EQ(Text(window, "edit_attack_time"), "5000ms");
                          EXPECT_EQ(Kept(2).attack, 5000);

                          // Arrow keys step the focused edit.
                          Key(window, "edit_release_time", Qt::Key_Up);
                          Key(window, "edit_soft_knee", Qt::Key_Down);
                          Idle();
                          // One Up step adds 100 ms to the release, 1000 to 1100; one Down step
                          // takes 0.1 dB from the knee, 6.0 to 5.9, stored as 5 and 9.
                          EXPECT_EQ(Text(window, "edit_release_time"), "1100ms");
                          EXPECT_EQ(Kept(2).release, 1100);
                          EXPECT_EQ(Text(window, "edit_soft_knee"), "5.9dB");
                          EXPECT_EQ(Kept(2).kneeInteger, 5);
                          EXPECT_EQ(Kept(2).kneeTenths, 9);
                          EXPECT_NEAR(window.Curve()->View().shape.kneeDb, 5.9, 1e-6);

                          // A drag of the ratio's slider, and the curve redrawn with it.
                          window.Curve()->grab();
                          // Reference image of the curve before the drag, to show that it is
                          // repainted afterwards.
                          const QImage curveBefore = window.Curve()->grab().toImage();
                          FineDrag(window, "slider_ratio", 24);
                          Idle();
                          const int ratio = Value(window, "slider_ratio");
                          // The ratio began at 4.0, that is 40 in slider tenths, so a drag to the
                          // right must end above 40.
                          EXPECT_GT(ratio, 40);
                          char shown[16];
                          // The edit shows the slider value in tenths with one decimal: a slider
                          // at 46 reads "4.6".
                          std::snprintf(shown, sizeof shown, "%.1f", ratio / 10.0);
                          EXPECT_EQ(Text(window, "edit_ratio"), shown);
                          // After the drag, focus is on the ratio's edit, not on the slider.
                          EXPECT_TRUE(Focused(window, "edit_ratio"));
                          // The amplifier splits the same value: 46 becomes ratioInteger 4 and
                          // ratioTenths 6.
                          EXPECT_EQ(Kept(2).ratioInteger, ratio / 10);
                          EXPECT_EQ(Kept(2).ratioTenths, ratio % 10);
                          EXPECT_NEAR(window.Curve()->View().shape.ratio, ratio / 10.0, 1e-6);
                          EXPECT_NE(window.Curve()->grab().toImage(), curveBefore);

                          // Right from the soft knee goes round to the threshold.
                          Key(window, "edit_soft_knee", Qt::Key_Right);
                          EXPECT_TRUE(Focused(window, "edit_noise"));
                          Key(window, "edit_noise", Qt::Key_Left);
                          EXPECT_TRUE(Focused(window, "edit_soft_knee"));

                          // The bypass is shown, not changed here.
                          const size_t beforeClick = SetsOf(device::DSP_COMPRESSOR_SETTING);
                          Click(window, "btn_bp");
                          Idle();
                          EXPECT_FALSE(window.Find("btn_bp")->Selected());
                          EXPECT_EQ(Profile().compressorBypass[2], 0);
                          EXPECT_EQ(SetsOf(device::DSP_COMPRESSOR_SETTING), beforeClick);
                          // Confirm closes the window, which lets the Run call return.
                          Click(window, "confirm_btn");
                      }}},
                    [&] { mWindow->Manager().Panels().OpenCompressorWindow(); }));
    // Only output 2 changed.
    const auto after = Amp();
    // Outputs 1 and 3 are compared with the snapshot to show that only output 2 was sent.
    EXPECT_EQ(after.channels[1].compressor.attack, before.channels[1].compressor.attack);
    EXPECT_EQ(after.channels[3].compressor.thresholdInteger,
              before.channels[3].compressor.thresholdInteger);
    // The profile keeps the typed threshold and the attack held at 5000 ms.
    EXPECT_FLOAT_EQ(Profile().compressorNoise[2], -75.0f);
    EXPECT_EQ(Profile().compressorAttack[2], 5000);
}

TEST_F(CompressorWindowsTest, ABypassedOutputShowsItsCurveGreyed) {
    Profile().currOutChannel = 5;
    // Output 5 is seeded bypassed, with bypass 1.
    PutChannel(5, 1, -30.0f, 8.0f, 20, 500, 0.0f);
    ASSERT_TRUE(Run({{kCompressorTitle,
                      [&](toolkit::Window& w) {
                          auto& window = dynamic_cast<CCompressorWnd&>(w);
                          EXPECT_TRUE(window.Find("btn_bp")->Selected());
                          // The bypass button's text is the label key for bypass on.
                          EXPECT_EQ(window.Find("btn_bp")->Text(), "${ui_compressor_bypass_on}");
                          ASSERT_NE(window.Curve(), nullptr);
                          EXPECT_TRUE(window.Curve()->View().bypassed);
                          Type(window, "edit_noise", "-12.5");
                          Idle();
                          // The stored bypass goes with the change.
                          EXPECT_EQ(Kept(5).bypass, 1);
                          // -12.5 dB lies 87.5 above -100, stored as 87 and 5, and the bypass flag
                          // goes in the same packet.
                          EXPECT_EQ(Kept(5).thresholdInteger, 87);
                          EXPECT_EQ(Kept(5).thresholdTenths, 5);
                          EXPECT_TRUE(window.Curve()->View().bypassed);
                          // Captures the greyed curve for screenshot comparison.
                          testing::SaveScreenshot(window, "compressor_bypassed_en_100");
                          Click(window, "closebtn");
                      }}},
                    [&] { mWindow->Manager().Panels().OpenCompressorWindow(); }));
}

TEST_F(CompressorWindowsTest, TheColumnsWindowSendsEachColumnsValues) {
    // Every one of the ten outputs gets the same bypassed values, so each column opens from a
    // known state.
    for (int c = 0; c < 10; ++c) {
        PutChannel(c, 1, -20.0f, 1.0f, 10, 1000, 0.0f);
    }
    ASSERT_TRUE(Run({{kColumnsTitle,
                      [&](toolkit::Window& window) {
                          QApplication::setActiveWindow(window.Widget());
                          EXPECT_EQ(window.ClassName(), "CompressorsOnWnd");
                          // While it is open, the columns window is the one that
                          // OpenCompressorsOnWnd reports.
                          EXPECT_EQ(OpenCompressorsOnWnd(), &window);
                          for (int c = 0; c < 10; ++c) {
                              EXPECT_TRUE(window.Find("column_" + std::to_string(c))->Visible());
                          }
                          // -75 dB is beyond the slider: -60 dB is shown and sent.
                          Type(window, "edit_threshold_4", "-75");
                          Idle();
                          // The threshold slider here ends at -60 dB, so -75 is held there. The
                          // second format stores the signed value directly, -60 and 0, with no
                          // offset from -100.
                          EXPECT_EQ(Text(window, "edit_threshold_4"), "-60.0dB");
                          EXPECT_EQ(Value(window, "slider_threshold_4"), -600);
                          EXPECT_EQ(Kept2(4).thresholdInteger, -60);
                          EXPECT_EQ(Kept2(4).thresholdTenths, 0);
                          // Column 3 was never touched, so its stored state is still the default.
                          EXPECT_EQ(Kept2(3).thresholdInteger,
                                    virtual_device::Compressor2State{}.thresholdInteger);

                          // A step up from 995 loses the remainder and ends at 1000.
                          Type(window, "edit_attack_time_6", "995");
                          Key(window, "edit_attack_time_6", Qt::Key_Up);
                          Idle();
                          EXPECT_EQ(Text(window, "edit_attack_time_6"), "1000ms");
                          EXPECT_EQ(Kept2(6).attack, 1000);

                          // Garbage keeps the column's value.
                          const size_t sent = SetsOf(device::DSP_COMPRESSOR_SETTING2);
                          Type(window, "edit_release_time_0", "soon");
                          Idle();
                          // The edit returns to the column's seeded 1000 ms.
                          EXPECT_EQ(Text(window, "edit_release_time_0"), "1000ms");
                          EXPECT_EQ(SetsOf(device::DSP_COMPRESSOR_SETTING2), sent);

                          // An upright slider dragged: its edit and the amplifier follow.
                          FineDrag(window, "slider_release_time_1", 20);
                          Idle();
                          const int release = Value(window, "slider_release_time_1");
                          // The upright slider is dragged upward, so the release rises above its
                          // seeded 1000 ms.
                          EXPECT_GT(release, 1000);
                          EXPECT_EQ(Text(window, "edit_release_time_1"),
                                    std::to_string(release) + "ms");
                          // The release is split into seconds and tenths of a second: 1300 ms
                          // becomes 1 and 3.
                          EXPECT_EQ(Kept2(1).releaseSeconds, release / 1000);
                          EXPECT_EQ(Kept2(1).releaseTenths, release / 100 % 10);

                          // A column's box switches its output's compressor.
                          ASSERT_TRUE(window.Find("box_enable_3")->Selected());
                          Click(window, "box_enable_3");
                          Idle();
                          EXPECT_FALSE(Profile().channels[3].compressorOn);
                          EXPECT_EQ(Amp().channels[3].compressorOn, 0);
                          EXPECT_EQ(Amp().channels[2].compressorOn, 1);

                          // Right from the last release goes to the first threshold.
                          Key(window, "edit_release_time_9", Qt::Key_Right);
                          EXPECT_TRUE(Focused(window, "edit_threshold_0"));
                          Key(window, "edit_threshold_9", Qt::Key_Right);
                          EXPECT_TRUE(Focused(window, "edit_attack_time_0"));
                          Click(window, "confirm_btn");
                      }}},
                    [&] { mWindow->Manager().Panels().OpenCompressorsOnWindow(); }));
    // Once the window is closed, no columns window is reported as open.
    EXPECT_EQ(OpenCompressorsOnWnd(), nullptr);
}

TEST_F(CompressorWindowsTest, EveryWayOfClosingTheWindows) {
    // One way of closing a window: which window, which button (nullptr for the system close), and
    // the code its opener must return.
    struct Way {
        const char* title;
        const char* button;  // nullptr: the system's close
        int code;
    };
    // Close returns 0 and confirm returns 1 in both windows; the system close also returns 0.
    const Way ways[] = {
        {kCompressorTitle, "closebtn", 0}, {kCompressorTitle, "confirm_btn", 1},
        {kCompressorTitle, nullptr, 0},    {kColumnsTitle, "closebtn", 0},
        {kColumnsTitle, "confirm_btn", 1}, {kColumnsTitle, nullptr, 0},
    };
    for (const Way& way : ways) {
        // Names the window and the way of closing in any failure from this pass.
        SCOPED_TRACE(std::string(way.title) + " " + (way.button ? way.button : "system close"));
        // Starts at -1, so an opener that never returned would fail the comparison.
        int code = -1;
        const bool compressor = std::string(way.title) == kCompressorTitle;
        // Each pass opens through the free functions that return the dialog's code, not through
        // the panels.
        EXPECT_TRUE(Run({{way.title,
                          [&](toolkit::Window& window) {
                              if (way.button != nullptr) {
                                  Click(window, way.button);
                              } else {
                                  window.Widget()->close();
                              }
                          }}},
                        [&] {
                            code = compressor
                                       ? OpenCompressorWindow(mWindow.get(), mWindow->Manager())
                                       : OpenCompressorsOnWindow(mWindow.get(), mWindow->Manager());
                        }));
        EXPECT_EQ(code, way.code);
    }
    // A modal window has no minimise button: minimised, it would leave the
    // program blocked with nothing on the screen to answer.
    int code = -1;
    EXPECT_TRUE(Run({{kCompressorTitle,
                      [&](toolkit::Window& window) {
                          // The script finds no minimise button in the window.
                          EXPECT_EQ(window.Find("minbtn"), nullptr);
                          Click(window, "closebtn");
                      }}},
                    [&] { code = OpenCompressorWindow(mWindow.get(), mWindow->Manager()); }));
    EXPECT_EQ(code, 0);
}

// A model with eight outputs: the last two columns are hidden and the window
// is two columns narrower, its buttons still inside.
class EightOutputCompressorsTest : public CompressorWindowsTest {
protected:
    void SetUp() override {
        // The record is copied from the enabling one with only the output count changed to 8.
        app::ModelCfg record = test_support::FeaturesOnRecord();
        record.mOUT_CHANNEL_NUMBER = 8;
        // Made current before the base SetUp, and released after the base TearDown.
        mEight.emplace(record);
        CompressorWindowsTest::SetUp();
    }
    void TearDown() override {
        CompressorWindowsTest::TearDown();
        mEight.reset();
    }
    std::optional<app::ScopedModelCfg> mEight;
};

TEST_F(EightOutputCompressorsTest, HidesTheColumnsPastTheOutputs) {
    // The width of the layout with no columns hidden, taken from a plain window built from the
    // same layout.
    int fullWidth = 0;
    {
        // The layout's own width, for comparison.
        toolkit::Window plain("plain", "plain");
        plain.Create(mWindow.get(), "XML_COMPRESSORS_ON");
        fullWidth = plain.Widget()->width();
        // The plain window is closed again before the real one is opened.
        plain.Close(0);
    }
    ASSERT_TRUE(Run(
        {{kColumnsTitle,
          [&](toolkit::Window& window) {
              QApplication::setActiveWindow(window.Widget());
              for (int c = 0; c < 10; ++c) {
                  // Only the columns below the output count, 0 to 7, are shown.
                  EXPECT_EQ(window.Find("column_" + std::to_string(c))->Visible(), c < 8) << c;
              }
              // The pitch between two neighbouring columns is measured, so the check holds
              // whatever the column width is. With an 80-pixel pitch the window must be 160 pixels
              // narrower.
              const int pitch =
                  window.Find("column_1")->Widget()->x() - window.Find("column_0")->Widget()->x();
              EXPECT_EQ(window.Widget()->width(), fullWidth - 2 * pitch);
              for (const char* name : {"confirm_btn", "closebtn"}) {
                  QWidget* button = window.Find(name)->Widget();
                  // Each button's rectangle is mapped into window coordinates and must lie wholly
                  // inside the window.
                  const QRect inWindow(button->mapTo(window.Widget(), QPoint(0, 0)),
                                       button->size());
                  EXPECT_TRUE(window.Widget()->rect().contains(inWindow)) << name;
              }
              testing::ExpectEverythingFits(window, "eight outputs");
              testing::SaveScreenshot(window, "compressors_on_eight_outputs_en_100");
              // Right from the last shown column's release goes round.
              Key(window, "edit_release_time_7", Qt::Key_Right);
              EXPECT_TRUE(Focused(window, "edit_threshold_0"));
              Type(window, "edit_threshold_7", "-7.5");
              Idle();
              // Both parts carry the sign: -7.5 is stored as -7 and -5.
              EXPECT_EQ(Kept2(7).thresholdInteger, -7);
              EXPECT_EQ(Kept2(7).thresholdTenths, -5);
              Click(window, "closebtn");
          }}},
        [&] { mWindow->Manager().Panels().OpenCompressorsOnWindow(); }));
}

// This model's own record switches the compressors off: neither window opens.
class CompressorsOffTest : public testing::MainWindowTest {};

TEST_F(CompressorsOffTest, TheModelsOwnRecordKeepsTheWindowsShut) {
    ASSERT_TRUE(StartAndSync());
    // Confirms that the model's own record has the compressors off before the opening calls are
    // made.
    ASSERT_FALSE(app::CurrentModelCfg().mENABLE_COMPRESSOR);
    bool opened = false;
    testing::ModalScript script;
    // Both windows are scripted, so that either one appearing would set the flag.
    script.Play({{kCompressorTitle,
                  [&](toolkit::Window& window) {
                      opened = true;
                      window.Close(0);
                  }},
                 {kColumnsTitle, [&](toolkit::Window& window) {
                      opened = true;
                      window.Close(0);
                  }}});
    mWindow->Manager().Panels().OpenCompressorWindow();
    mWindow->Manager().Panels().OpenCompressorsOnWindow();
    // Idle lets anything the opening calls queued take place before the flag is checked.
    Idle();
    EXPECT_FALSE(opened);
    EXPECT_EQ(OpenCompressorsOnWnd(), nullptr);
}

}  // namespace
}  // namespace ui
