// The subwoofer alignment window through the running program: opened from
// the advance menu over measurements kept for the connected amplifier,
// outputs chosen as the installer chooses them, and Apply down to the
// frames the virtual amplifier receives; undo takes the change back and
// closing sends nothing. Pairs that do not cross are refused with the
// reason, and a proposal that lowers the sum says where and by how much.
#include <QComboBox>
#include <regex>
#include <string>
#include <vector>

#include "alignment_measurements.h"
#include "device/dsp_subcommands.h"
#include "dialog_driving.h"
#include "main_window_fixture.h"
#include "testkit/sent_frames.h"
#include "toolkit/popup_menu.h"
#include "ui/controls/ui_alignment_chart.h"
#include "ui/dialogs/alignment_window.h"

namespace ui {
namespace {

using testing::WaitFor;
using testing::dialog::Click;
using testing::dialog::Text;

constexpr const char* kWindow = "alignwnd";

class AlignmentWindowTest : public testing::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(StartAndSync());
        controller::EqualizerManager& manager = mWindow->Manager();
        testing::KeepAlignmentMeasurements(
            controller::MeasurementSectionOf(manager.Device().SelectedName()),
            manager.WorkingProfile());
        mBefore = Amp();
        mDemo.amplifier->ClearReceived();
    }

    // Opens the window from the advance menu, as the user does, and acts in it.
    bool InAlignment(const std::function<void(toolkit::Window&)>& act) {
        return testing::InModalWindow(
            kWindow,
            [&] {
                Click(*mWindow, "btn_advance");
                toolkit::PopupMenu* menu = mWindow->OpenMenu();
                ASSERT_NE(menu, nullptr);
                toolkit::ControlHandle* item = menu->FindItem("advance_item_sub_align");
                ASSERT_TRUE(item != nullptr && item->Visible() && item->Enabled());
                item->Activate();
                if (toolkit::PopupMenu* open = mWindow->OpenMenu()) {
                    open->CloseMenu();
                }
                QApplication::processEvents();
            },
            act);
    }
    static void ChooseSubwooferAndMidbass(toolkit::Window& window) {
        Click(window, Use(testing::kMidbass));
        Click(window, Use(testing::kSubwoofer));
    }
    static std::string Use(int output) { return "align_use_" + std::to_string(output); }
    static bool Shows(toolkit::Window& window, const std::string& name) {
        const toolkit::Control* control = window.Find(name);
        return control != nullptr && control->Visible() && control->Enabled();
    }
    static double Ms(const virtual_device::ChannelState& channel) {
        return channel.delayMs + channel.delayThousandths / 1000.0;
    }

    virtual_device::AmplifierState mBefore;
};

TEST_F(AlignmentWindowTest, OutputsWithoutAMeasurementWithPhaseCannotBeChosenAndSayWhy) {
    ASSERT_TRUE(InAlignment([&](toolkit::Window& window) {
        auto box = [&](int c) { return window.Find("align_use_" + std::to_string(c)); };
        auto reason = [&](int c) { return Text(window, "align_reason_" + std::to_string(c)); };
        EXPECT_FALSE(box(0)->Enabled());
        EXPECT_EQ(reason(0), "${align_no_measurement}");
        EXPECT_FALSE(box(testing::kWithoutPhase)->Enabled());
        EXPECT_EQ(reason(testing::kWithoutPhase), "${align_no_phase}");
        EXPECT_TRUE(box(testing::kMidbass)->Enabled());
        EXPECT_EQ(reason(testing::kMidbass), "");
        EXPECT_EQ(Text(window, "align_status"), "${align_choose_two}");
        EXPECT_FALSE(window.Find("apply_btn")->Enabled());
        Click(window, "apply_btn");  // refused while disabled: the window stays open
        EXPECT_TRUE(window.IsRunningModal());
        Click(window, "closebtn");
    }));
    Idle();
    EXPECT_TRUE(testkit::SentFrames(*mDemo.amplifier).empty());
}

// Each chosen output and both sums are drawn, every one in a colour of its
// own that reads on the chart's dark background.
TEST_F(AlignmentWindowTest, TheChartDrawsTheChosenOutputsAndBothSumsReadably) {
    ASSERT_TRUE(InAlignment([&](toolkit::Window& window) {
        ChooseSubwooferAndMidbass(window);
        const UIAlignmentChart* chart = dynamic_cast<CAlignmentWnd&>(window).Chart();
        ASSERT_NE(chart, nullptr);
        const controller::AlignmentView& view = chart->View();
        ASSERT_EQ(view.curves.size(), 4u);
        std::vector<QColor> colours;
        for (const controller::AlignmentCurve& curve : view.curves) {
            colours.push_back(QColor::fromRgba(chart->ColorOf(curve)));
            EXPECT_GE(testing::ContrastRatio(colours.back(), QColor::fromRgba(chart->Background())),
                      4.5);
        }
        for (size_t i = 0; i < colours.size(); ++i) {
            for (size_t j = i + 1; j < colours.size(); ++j) {
                EXPECT_NE(colours[i], colours[j]) << i << " and " << j;
            }
        }
        EXPECT_LT(view.bandLowHz, 80.0);
        EXPECT_GT(view.bandHighHz, 80.0);
        Click(window, "cancel_btn");
    }));
}

TEST_F(AlignmentWindowTest, ApplySendsTheSubwoofersDelayAndPolarityAsOneStepToUndo) {
    std::string shownDelay;
    ASSERT_TRUE(InAlignment([&](toolkit::Window& window) {
        ChooseSubwooferAndMidbass(window);
        auto* moved = qobject_cast<QComboBox*>(testing::dialog::Widget(window, "align_moved"));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->currentText().left(4), "CH9 ") << "the subwoofer is the output moved";
        shownDelay = toolkit::Translate(Text(window, "align_delay"));
        EXPECT_FALSE(Shows(window, "align_warning"));
        EXPECT_FALSE(Shows(window, "apply_anyway_btn"));
        Click(window, "apply_btn");
    }));
    Idle();

    const std::vector<testkit::SentFrame> frames = testkit::SentFrames(*mDemo.amplifier);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].sub, device::DSP_DELAY_CH);
    EXPECT_EQ(frames[1].sub, device::DSP_PHASE_CH);
    virtual_device::AmplifierState after = Amp();
    const virtual_device::ChannelState sub = after.channels[testing::kSubwoofer];
    // The subwoofer's EQ (+3 dB at 40 Hz) turns its phase a little around the
    // crossing: the fullest sum lies a few steps off the 2.5 ms between the
    // measurements.
    EXPECT_NEAR(Ms(sub), Ms(mBefore.channels[testing::kSubwoofer]) + 2.5, 0.15);
    EXPECT_EQ(sub.phase, 1);
    EXPECT_NE(shownDelay.find(Control("edit_ch_delay_8").Text()), std::string::npos)
        << shownDelay << ": the delay shown is the one set";
    after.channels[testing::kSubwoofer] = mBefore.channels[testing::kSubwoofer];
    EXPECT_TRUE(after == mBefore) << "nothing else changed";

    Click(*mWindow, "btn_undo");
    Idle();
    EXPECT_TRUE(Amp() == mBefore) << "one undo takes back both";
    EXPECT_FALSE(Control("ch_phase_8").Selected());
}

// Two outputs that both play full range, and the subwoofer with a tweeter
// whose band it never reaches: neither pair crosses.
TEST_F(AlignmentWindowTest, PairsThatDoNotCrossAreRefusedWithTheReasonAndNoApply) {
    ASSERT_TRUE(InAlignment([&](toolkit::Window& window) {
        auto refused = [&](int a, int b, const std::string& reason) {
            Click(window, Use(a));
            Click(window, Use(b));
            EXPECT_EQ(Text(window, "align_status"), reason);
            EXPECT_TRUE(window.Find("align_status")->Visible());
            EXPECT_FALSE(window.Find("align_delay")->Visible()) << "no delay proposed";
            EXPECT_FALSE(Shows(window, "apply_btn"));
            EXPECT_FALSE(Shows(window, "apply_anyway_btn"));
            Click(window, "apply_btn");  // refused while disabled: the window stays open
            EXPECT_TRUE(window.IsRunningModal());
            Click(window, Use(a));
            Click(window, Use(b));
        };
        refused(testing::kRearFullRange, testing::kFrontFullRange, "${align_no_crossing}");
        refused(testing::kSubwoofer, testing::kTweeter, "${align_bands_apart}");
        Click(window, "closebtn");
    }));
    Idle();
    EXPECT_TRUE(testkit::SentFrames(*mDemo.amplifier).empty());
}

// The subwoofer with an output that plays full range: what fills the sum above
// the crossing cancels the two at the bottom of the band. The window says
// by how much and where the sum drops, as its chart draws it, offers only a
// plain Apply anyway, and that sends the delay and polarity proposed.
TEST_F(AlignmentWindowTest, AProposalThatLowersTheSumSaysWhereAndByHowMuchAndIsNotTheDefault) {
    std::string shownDelay;
    std::string shownPolarity;
    ASSERT_TRUE(InAlignment([&](toolkit::Window& window) {
        Click(window, Use(testing::kRearFullRange));
        Click(window, Use(testing::kSubwoofer));
        ASSERT_TRUE(Shows(window, "align_warning"));
        const std::string warning = Text(window, "align_warning");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(warning, found, std::regex(R"(([0-9.]+) dB at ([0-9]+) Hz)")))
            << warning;
        const double lossDb = std::stod(found[1]);
        const double atHz = std::stod(found[2]);
        EXPECT_GT(lossDb, 1.0);
        // On the chart: the largest drop of the sum where the two lie within
        // 10 dB of each other, and where it is.
        const controller::AlignmentView& view =
            dynamic_cast<CAlignmentWnd&>(window).Chart()->View();
        ASSERT_EQ(view.curves.size(), 4u);
        const controller::AlignmentCurve& fullRange = view.curves[0];
        const controller::AlignmentCurve& sub = view.curves[1];
        const controller::AlignmentCurve& now = view.curves[2];
        const controller::AlignmentCurve& proposed = view.curves[3];
        ASSERT_EQ(proposed.kind, controller::AlignmentCurveKind::kSumProposed);
        double drawnLoss = 0.0;
        double drawnAt = 0.0;
        for (size_t k = 0; k < now.hz.size(); ++k) {
            if (std::abs(sub.db[k] - fullRange.db[k]) <= 10.0 &&
                now.db[k] - proposed.db[k] > drawnLoss) {
                drawnLoss = now.db[k] - proposed.db[k];
                drawnAt = now.hz[k];
            }
        }
        EXPECT_NEAR(lossDb, drawnLoss, 0.051);
        EXPECT_NEAR(atHz, drawnAt, 0.51);
        EXPECT_FALSE(window.Find("apply_btn")->Visible()) << "Apply is not the default";
        ASSERT_TRUE(Shows(window, "apply_anyway_btn"));
        shownDelay = toolkit::Translate(Text(window, "align_delay"));
        shownPolarity = toolkit::Translate(Text(window, "align_polarity"));
        Click(window, "apply_anyway_btn");
    }));
    Idle();

    const virtual_device::AmplifierState after = Amp();
    EXPECT_FALSE(testkit::SentFrames(*mDemo.amplifier).empty());
    EXPECT_NE(shownDelay.find("→ " + Control("edit_ch_delay_8").Text()), std::string::npos)
        << shownDelay << ": the delay set is the one proposed";
    const bool inverted = after.channels[testing::kSubwoofer].phase != 0;
    EXPECT_TRUE(shownPolarity.ends_with(
        toolkit::Translate(inverted ? "${align_inverted}" : "${align_normal}")))
        << shownPolarity;
}

TEST_F(AlignmentWindowTest, ClosingSendsNothing) {
    ASSERT_TRUE(InAlignment([&](toolkit::Window& window) {
        ChooseSubwooferAndMidbass(window);
        ASSERT_TRUE(window.Find("apply_btn")->Enabled());
        Click(window, "cancel_btn");
    }));
    Idle();
    EXPECT_TRUE(testkit::SentFrames(*mDemo.amplifier).empty());
    EXPECT_FALSE(mWindow->Manager().Tuning().CanUndo());
}

}  // namespace
}  // namespace ui
