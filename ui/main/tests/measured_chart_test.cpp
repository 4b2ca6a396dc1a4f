// A subwoofer's measurement loaded through the running main window onto
// CH9, whose EQ plays in the demo tune and whose low-pass is set to 80 Hz:
// the chart levels it on its pass band, and the question whether the file
// was measured through CH9's EQ, answered either way, decides the
// prediction the chart draws; a file that ends at 500 Hz is drawn up to
// 500 Hz.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsp_math/eq_fit.h"
#include "main_window_fixture.h"
#include "measurement_files.h"
#include "testkit/temp_dir.h"
#include "ui/controls/ui_equalizer.h"

namespace ui {
namespace {

constexpr int kSubwoofer = 8;

class MeasuredChartTest : public testing::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        StartActive();
        ClickOn("ch_enable_" + std::to_string(kSubwoofer));
        ASSERT_EQ(Profile().currOutChannel, kSubwoofer);
        Control("lp_slop").SelectItem(4, true);  // 24 dB/oct
        TypeAndEnter("lp_freq", "80");
        Idle();
        ASSERT_EQ(Profile().channels[kSubwoofer].crossover.lp.fs, 80);
    }
    void ClickOn(const std::string& name) {
        auto* button = qobject_cast<QAbstractButton*>(Control(name).Widget());
        ASSERT_NE(button, nullptr) << name;
        button->click();
        QApplication::processEvents();
    }
    // Loads the file through the measurement menu and answers the question
    // with the option named.
    void Load(const std::string& file, const std::string& answer) {
        mWindow->SetFileChooser([file](const controller::FileDialogRequest&) { return file; });
        testing::BoxAnswerer boxes(mWindow.get());
        boxes.Expect(0, {answer, "confirm_btn"});
        ChooseFromMenu("btn_measurement", "measure_item_load");
        ASSERT_TRUE(boxes.Answered(1));
        EXPECT_TRUE(boxes.Saw("CH9")) << "the question names the output";
    }
    const controller::MeasurementLayers& Layers() {
        return dynamic_cast<UIEqualizer&>(*mWindow->Chart()).Layers();
    }
    const model::Profile& Profile() { return mWindow->Manager().WorkingProfile(); }
    // What the output's bands add at each frequency the chart is given.
    std::vector<double> BandsDb() {
        const model::EqBand* bands = Profile().eqArray(kSubwoofer);
        std::vector<double> db(Layers().hz.size());
        dsp::bandsMagnitudeDb({bands, static_cast<size_t>(Profile().bandCount(kSubwoofer))},
                              Layers().hz, db);
        return db;
    }

    testkit::TempDir mDir;
};

TEST_F(MeasuredChartTest, MeasuredThroughTheEqThePredictionIsTheMeasurementOnItsPassBand) {
    Load(testing::WriteSubwooferMeasurement(mDir.path()), "check_box_0");
    ASSERT_TRUE(Layers().measuredShown && Layers().predictedShown);
    EXPECT_NEAR(Layers().levelDb, 89.3, 0.3);
    ASSERT_FALSE(Layers().hz.empty());
    EXPECT_NEAR(Layers().hz.back(), 20000.0, 200.0);
    for (size_t k = 0; k < Layers().hz.size(); ++k) {
        const double hz = Layers().hz[k];
        if (hz >= 40.0 && hz <= 60.0) {
            EXPECT_NEAR(Layers().measured[k], 0.0, 1.0) << hz << " Hz";
        }
        EXPECT_NEAR(Layers().predicted[k], Layers().measured[k], 0.01) << hz << " Hz";
    }
}

TEST_F(MeasuredChartTest, MeasuredWithTheEqFlatThePredictionAddsTheEqAndEndsWithTheFile) {
    Load(testing::WriteSubwooferTo500Hz(mDir.path()), "check_box_1");
    ASSERT_FALSE(Layers().hz.empty());
    EXPECT_NEAR(Layers().hz.front(), 31.25, 0.01);
    EXPECT_NEAR(Layers().hz.back(), 500.0, 0.01);
    const std::vector<double> bands = BandsDb();
    EXPECT_GT(*std::max_element(bands.begin(), bands.end()), 2.5) << "the demo's 40 Hz band";
    for (size_t k = 0; k < Layers().hz.size(); ++k) {
        EXPECT_NEAR(Layers().predicted[k] - Layers().measured[k], bands[k], 0.02)
            << Layers().hz[k] << " Hz";
    }
}

}  // namespace
}  // namespace ui
