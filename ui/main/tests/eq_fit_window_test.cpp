// A measurement loaded and fitted through the running main window: the
// measurement menu with the file the test picks, the fit window with its
// range changed and fitted again, then applied, down to the bands the
// virtual amplifier holds; the undo button takes the whole fit back. The
// window's "now" is what the output plays with the EQ it has, and its
// chart shows the target, now and after.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "device/dsp_subcommands.h"
#include "dialog_driving.h"
#include "main_window_fixture.h"
#include "measurement_files.h"
#include "testkit/temp_dir.h"
#include "toolkit/popup_menu.h"
#include "toolkit/text_resources.h"
#include "ui/controls/ui_alignment_chart.h"
#include "ui/controls/ui_equalizer.h"
#include "ui/skin/languages.h"

namespace ui {
namespace {

using testing::MainWindowTest;
using namespace testing::dialog;

class EqFitWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        StartActive();
        const std::string file = testing::WriteWooferMeasurement(mDir.path());
        mWindow->SetFileChooser([file](const controller::FileDialogRequest&) { return file; });
    }
    static void Type(toolkit::Window& window, const char* edit, const char* text) {
        auto* line = qobject_cast<QLineEdit*>(Widget(window, edit));
        ASSERT_NE(line, nullptr) << edit;
        line->setText(QString::fromLatin1(text));
    }
    static std::vector<std::string> Rows(toolkit::Window& window) {
        std::vector<std::string> rows;
        auto* list = qobject_cast<QListWidget*>(Widget(window, "fit_list"));
        for (int i = 0; list != nullptr && i < list->count(); ++i) {
            rows.push_back(list->item(i)->text().toStdString());
        }
        return rows;
    }
    // The errors the window states: now and after the fit.
    static std::pair<double, double> Errors(toolkit::Window& window) {
        const std::string text = Text(window, "fit_rms");
        double now = -1.0, after = -1.0;
        const size_t numbers = text.find(": ");
        if (numbers != std::string::npos) {
            std::sscanf(text.c_str() + numbers + 2, "%lf dB now, %lf dB after", &now, &after);
        }
        return {now, after};
    }
    static const controller::AlignmentCurve* Curve(toolkit::Window& window,
                                                   controller::AlignmentCurveKind kind) {
        auto* chart = dynamic_cast<UIAlignmentChart*>(Widget(window, "fit_chart"));
        if (chart == nullptr) {
            return nullptr;
        }
        for (const controller::AlignmentCurve& curve : chart->View().curves) {
            if (curve.kind == kind && !curve.db.empty() && curve.db.size() == curve.hz.size()) {
                return &curve;
            }
        }
        return nullptr;
    }
    // The chosen file loaded onto CH1, whose EQ plays in the demo tune: the
    // question whether it was measured through that EQ is answered "flat".
    void LoadMeasuredWithTheEqFlat() {
        testing::BoxAnswerer boxes(mWindow.get());
        boxes.Expect(0, {"check_box_1", "confirm_btn"});
        ChooseFromMenu("btn_measurement", "measure_item_load");
        ASSERT_TRUE(boxes.Answered(1));
    }
    const model::Profile& Profile() { return mWindow->Manager().WorkingProfile(); }
    static double AmpGain(const virtual_device::EqBandState& band) {
        return ((band.gainByte & 0x1F) * 10 + band.gainTenths) / 10.0 - 18.0;
    }

    testkit::TempDir mDir;
};

TEST_F(EqFitWindowTest, TheFitShownIsWhatTheAmplifierGetsAndOneUndoTakesItBack) {
    LoadMeasuredWithTheEqFlat();
    auto* chart = dynamic_cast<UIEqualizer*>(mWindow->Chart());
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(chart->Layers().predictedShown);
    const model::Profile before = Profile();
    Idle();
    mDemo.amplifier->ClearReceived();

    // "Apply nothing": nothing is sent.
    EXPECT_TRUE(testing::InModalWindow(
        "msgwnd", [&] { ChooseFromMenu("btn_measurement", "measure_item_fit"); },
        [&](toolkit::Window& window) {
            EXPECT_EQ(Text(window, "fit_source"),
                      "Output CH1 · measurement woofer.txt · target Flat");
            Click(window, "cancel_btn");
        }));
    Idle();
    EXPECT_EQ(SetsOf(device::DSP_EQ_CH), 0u);
    EXPECT_EQ(Profile().eqBands, before.eqBands);

    // A range that is no range is refused in place; a good one fits again.
    std::vector<std::string> applied;
    EXPECT_TRUE(testing::InModalWindow(
        "msgwnd", [&] { ChooseFromMenu("btn_measurement", "measure_item_fit"); },
        [&](toolkit::Window& window) {
            const std::string first = Text(window, "fit_rms");
            EXPECT_EQ(first.rfind("RMS error 40–16000 Hz: ", 0), 0u) << first;
            Type(window, "fit_from", "900");
            Type(window, "fit_to", "300");
            EXPECT_TRUE(testing::InModalWindow(
                "msgwnd", [&] { Click(window, "fit_again_btn"); },
                [](toolkit::Window& box) { box.Close(1); }));
            EXPECT_EQ(Text(window, "fit_rms"), first);
            Type(window, "fit_from", "60");
            Type(window, "fit_to", "5000");
            Click(window, "fit_again_btn");
            // The error covers the new range and where its bands reach beyond.
            double lowest = 0.0, highest = 0.0;
            const std::string again = Text(window, "fit_rms");
            ASSERT_EQ(std::sscanf(again.c_str(), "RMS error %lf–%lf Hz: ", &lowest, &highest), 2)
                << again;
            EXPECT_TRUE(lowest > 40.0 && lowest <= 60.0) << again;
            EXPECT_TRUE(highest >= 5000.0 && highest < 16000.0) << again;
            applied = Rows(window);
            Click(window, "apply_btn");
        }));
    Idle();
    ASSERT_FALSE(applied.empty());
    // Every band the window listed is on the amplifier as listed.
    const virtual_device::AmplifierState amp = Amp();
    int listed = 0;
    for (int b = 0; b < Profile().bandCount(0); ++b) {
        const model::EqBand& band = Profile().eqArray(0)[b];
        if (band.eqGain == 0.0f) {
            continue;
        }
        char row[96];
        std::snprintf(row, sizeof row, "Band %d: %d Hz, %.1f dB, Q %.2f", b + 1, band.freq,
                      band.eqGain, band.eqFactor);
        EXPECT_NE(std::find(applied.begin(), applied.end(), row), applied.end()) << row;
        EXPECT_EQ(amp.channels[0].eq[b].frequency, band.freq) << b;
        EXPECT_NEAR(AmpGain(amp.channels[0].eq[b]), band.eqGain, 0.001) << b;
        EXPECT_NEAR(amp.channels[0].eq[b].qInteger + amp.channels[0].eq[b].qFraction / 10.0,
                    band.eqFactor, 0.001)
            << "the Q on the amplifier's own grid, " << b;
        ++listed;
    }
    EXPECT_GT(listed, 1);

    Click(*mWindow, "btn_undo");
    Idle();
    EXPECT_EQ(Profile().eqBands, before.eqBands);
    for (int b = 0; b < before.bandCount(0); ++b) {
        EXPECT_EQ(Amp().channels[0].eq[b].frequency, before.eqArray(0)[b].freq) << b;
        EXPECT_NEAR(AmpGain(Amp().channels[0].eq[b]), before.eqArray(0)[b].eqGain, 0.001) << b;
    }
}

// A fit applied and the amplifier connected again with nothing else changed:
// the amplifier holds the fitted tune on its own steps, so the history and
// the unsaved mark stay, and undo still takes the fit back on the amplifier.
TEST_F(EqFitWindowTest, AReconnectAfterAFitKeepsItsUndoAndTheUnsavedMark) {
    LoadMeasuredWithTheEqFlat();
    Idle();
    const model::Profile before = Profile();
    EXPECT_TRUE(testing::InModalWindow(
        "msgwnd", [&] { ChooseFromMenu("btn_measurement", "measure_item_fit"); },
        [&](toolkit::Window& window) { Click(window, "apply_btn"); }));
    Idle();
    ASSERT_NE(Profile().eqBands, before.eqBands);
    ASSERT_TRUE(Control("unsaved_mark").Visible());

    testing::BoxAnswerer boxes(mWindow.get());
    boxes.Expect(1);  // a notice that the history went, answered
    ASSERT_TRUE(Reconnect());
    Idle();
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    EXPECT_TRUE(Control("btn_undo").Enabled()) << "the steps refer to what the amplifier holds";
    EXPECT_TRUE(Control("unsaved_mark").Visible()) << "the fitted tune is kept nowhere yet";

    Click(*mWindow, "btn_undo");
    Idle();
    for (int b = 0; b < before.bandCount(0); ++b) {
        EXPECT_EQ(Amp().channels[0].eq[b].frequency, before.eqArray(0)[b].freq) << b;
        EXPECT_NEAR(AmpGain(Amp().channels[0].eq[b]), before.eqArray(0)[b].eqGain, 0.001) << b;
    }
}

// The range is typed as every frequency field of the program reads it.
TEST_F(EqFitWindowTest, TheRangeReadsThousandsAsTheCrossoverFieldsDo) {
    LoadMeasuredWithTheEqFlat();
    Idle();
    EXPECT_TRUE(testing::InModalWindow(
        "msgwnd", [&] { ChooseFromMenu("btn_measurement", "measure_item_fit"); },
        [&](toolkit::Window& window) {
            const std::pair<const char*, const char*> typed[] = {
                {"100", "12k"}, {"60", "1k"}, {"1k2", "4.5k"}, {"50Hz", "12 kHz"}};
            const std::pair<const char*, const char*> fitted[] = {
                {"100", "12000"}, {"60", "1000"}, {"1200", "4500"}, {"50", "12000"}};
            for (size_t i = 0; i < std::size(typed); ++i) {
                Type(window, "fit_from", typed[i].first);
                Type(window, "fit_to", typed[i].second);
                Click(window, "fit_again_btn");
                // The window shows the range it fitted over in the fields.
                EXPECT_EQ(Text(window, "fit_from"), fitted[i].first) << typed[i].first;
                EXPECT_EQ(Text(window, "fit_to"), fitted[i].second) << typed[i].second;
            }
            Click(window, "cancel_btn");
        }));
}

// A measurement with a null at 450 Hz: the fit says it leaves it, and after
// the fit is applied the window opened again finds now what it promised
// after, on its chart as in its figures.
TEST_F(EqFitWindowTest, AfterAFitIsAppliedNowIsWhatItPromisedAndTheChartShowsBoth) {
    using Kind = controller::AlignmentCurveKind;
    const std::string file = testing::WriteWooferMeasurement(mDir.path(), 13.0);
    mWindow->SetFileChooser([file](const controller::FileDialogRequest&) { return file; });
    LoadMeasuredWithTheEqFlat();
    double promised = -1.0;
    std::vector<double> after;
    EXPECT_TRUE(testing::InModalWindow(
        "msgwnd", [&] { ChooseFromMenu("btn_measurement", "measure_item_fit"); },
        [&](toolkit::Window& window) {
            const std::vector<std::string> rows = Rows(window);
            EXPECT_TRUE(std::any_of(
                rows.begin(), rows.end(),
                [](const std::string& row) { return row.rfind("Dip left at 4", 0) == 0; }))
                << rows.size() << " rows";
            EXPECT_FALSE(Widget(window, "fit_dips")->isHidden());
            const controller::AlignmentCurve* target = Curve(window, Kind::kOutput);
            const controller::AlignmentCurve* now = Curve(window, Kind::kSumNow);
            const controller::AlignmentCurve* fitted = Curve(window, Kind::kSumProposed);
            ASSERT_TRUE(target != nullptr && now != nullptr && fitted != nullptr);
            EXPECT_GE(target->hz.front(), 40.0);
            EXPECT_LE(target->hz.back(), 16000.0);
            EXPECT_LT(now->hz.front(), 40.0);  // and where the skirts reach beyond
            EXPECT_NE(now->db, fitted->db);
            after = fitted->db;
            promised = Errors(window).second;
            EXPECT_LT(promised, Errors(window).first);
            Click(window, "apply_btn");
        }));
    Idle();
    ASSERT_GT(promised, 0.0);
    EXPECT_FALSE(Profile().channels[0].bypass);
    EXPECT_TRUE(testing::InModalWindow(
        "msgwnd", [&] { ChooseFromMenu("btn_measurement", "measure_item_fit"); },
        [&](toolkit::Window& window) {
            EXPECT_NEAR(Errors(window).first, promised, 0.05) << Text(window, "fit_rms");
            const controller::AlignmentCurve* now = Curve(window, Kind::kSumNow);
            ASSERT_NE(now, nullptr);
            ASSERT_EQ(now->db.size(), after.size());
            for (size_t i = 0; i < after.size(); i += 5) {
                EXPECT_NEAR(now->db[i], after[i], 0.05) << now->hz[i] << " Hz";
            }
            Click(window, "cancel_btn");
        }));
}

// A file that is no measurement is refused in the user's language, with its
// line quoted as the file has it (no unit of it translated).
TEST_F(EqFitWindowTest, AFileThatIsNoMeasurementIsRefusedInTheUsersLanguage) {
    const std::string bad = (mDir.path() / "notes.txt").string();
    std::ofstream(bad) << "20\t80.0\n25\t81.0\nmic at 3 dB gain\n";
    mWindow->SetFileChooser([bad](const controller::FileDialogRequest&) { return bad; });
    for (const char* language : {"en", "ru"}) {
        ASSERT_TRUE(toolkit::Texts().SetLanguage(language));
        std::string told;
        EXPECT_TRUE(testing::InModalWindow(
            "msgwnd", [&] { ChooseFromMenu("btn_measurement", "measure_item_load"); },
            [&](toolkit::Window& box) {
                auto* label = qobject_cast<QLabel*>(Widget(box, "MessageText"));
                told = label != nullptr ? label->text().toStdString() : "";
                box.Close(1);
            }));
        EXPECT_EQ(told.find("${"), std::string::npos) << told;
        EXPECT_NE(told.find(toolkit::Translate("${measurement_bad_line}")), std::string::npos)
            << told;
        EXPECT_NE(told.find("mic at 3 dB gain"), std::string::npos) << told;
    }
    ASSERT_TRUE(toolkit::Texts().SetLanguage("en"));
}

// The chart draws its legend in the language chosen as soon as the language
// changes, not at its next repaint for another reason.
TEST_F(EqFitWindowTest, TheChartRedrawsItsLegendWhenTheLanguageChanges) {
    class PaintCounter : public QObject {
    public:
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    LoadMeasuredWithTheEqFlat();
    Idle();
    auto* chart = dynamic_cast<UIEqualizer*>(mWindow->Chart());
    ASSERT_NE(chart, nullptr);
    chart->installEventFilter(&counter);
    const auto paintPending = [] {
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
        }
    };
    paintPending();
    counter.paints = 0;
    ASSERT_TRUE(SwitchLanguage("ru", "2"));
    paintPending();
    EXPECT_GT(counter.paints, 0);
    chart->removeEventFilter(&counter);
    SwitchLanguage("en", "0");
}

}  // namespace
}  // namespace ui
