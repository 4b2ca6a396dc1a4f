// The small controls of the main and calibration windows at every display
// scale in every language: the on/off switches grow with the scale, the car
// picture's speaker markers never overlap (a click picks the one under the
// pointer), and texts that sit close to a neighbour keep a margin.
#include <gtest/gtest.h>

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <string>
#include <tuple>
#include <vector>

#include "app/model_cfg.h"
#include "testkit/displays.h"
#include "text_fit.h"
#include "toolkit/text_resources.h"
#include "ui/skin/display_scale.h"
#include "ui/skin/languages.h"
#include "ui_test_support.h"

namespace ui {
namespace {

constexpr int kSpeakerPositions = 30;

class SmallControls : public ::testing::TestWithParam<std::tuple<std::string, int>> {
protected:
    void SetUp() override {
        SetUpLanguages(app::CurrentModelCfg());
        toolkit::Texts().SetLanguage(std::get<0>(GetParam()));
        SetDisplayScale(Scale());
    }
    void TearDown() override { SetDisplayScale(100); }
    static int Scale() { return std::get<1>(GetParam()); }
    static int Scaled(int pixels) { return pixels * Scale() / 100; }

    static void Open(toolkit::Window& window, const char* layout) {
        window.SetBuilder(testing::BuildForTests);
        window.SetScale(Scale());
        window.Create(nullptr, layout);
    }
    static QWidget* Widget(toolkit::Window& window, const std::string& name) {
        toolkit::Control* control = window.Find(name);
        EXPECT_NE(control, nullptr) << name;
        return control != nullptr ? control->Widget() : nullptr;
    }
    // The room a text leaves free in its control.
    static int Slack(QWidget* widget, const QString& text) {
        return testing::TextRoom(widget) - QFontMetrics(widget->font()).horizontalAdvance(text);
    }
};

// The switch's track is 16 pixels high at 100 % and grows with the scale.
TEST_P(SmallControls, TheSwitchesGrowWithTheDisplayScale) {
    toolkit::Window window("MainWnd", "TQ DSP Audio");
    Open(window, "XML_MAIN");
    QWidget* on = Widget(window, "btn_amp_onoff");
    ASSERT_NE(on, nullptr);
    const QImage image = on->grab().toImage();
    const QColor green(0x2E, 0xA0, 0x43);
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool found = false;
        for (int x = 0; x < image.width() && !found; ++x) {
            found = image.pixelColor(x, y) == green;
        }
        rows += found;
    }
    EXPECT_NEAR(rows, Scaled(16), 2);
}

TEST_P(SmallControls, NoTwoSpeakerMarkersOverlap) {
    toolkit::Window window("MainWnd", "TQ DSP Audio");
    Open(window, "XML_MAIN");
    for (int a = 1; a <= kSpeakerPositions; ++a) {
        QWidget* first = Widget(window, "spk_con_" + std::to_string(a));
        ASSERT_NE(first, nullptr);
        for (int b = a + 1; b <= kSpeakerPositions; ++b) {
            QWidget* second = Widget(window, "spk_con_" + std::to_string(b));
            ASSERT_NE(second, nullptr);
            EXPECT_FALSE(first->geometry().intersects(second->geometry())) << a << " and " << b;
        }
    }
}

// The mute button and the calibration's test modules stood so tight that
// their text touched the edge or the next option.
TEST_P(SmallControls, TightTextsKeepAMargin) {
    toolkit::Window main("MainWnd", "TQ DSP Audio");
    Open(main, "XML_MAIN");
    toolkit::Window calibration("AutoCalWnd", "AutoCalWnd");
    Open(calibration, "XML_AUTO_CAL");
    // Each control with every text it shows.
    struct Tight {
        toolkit::Window* window;
        const char* name;
        std::vector<const char*> texts;
    };
    const Tight tight[] = {
        {&main, "main_mute", {"${ui_mute}"}},
        {&main, "btn_amp_onoff", {"${amp_on}", "${amp_off}"}},
        {&main, "btn_noise_gate", {"${btn_noise_gate_on}", "${btn_noise_gate_off}"}},
        {&main, "btn_rem_out1_onoff", {"${rem_out1_on}", "${rem_out1_off}"}},
        {&main, "btn_rem_out2_onoff", {"${rem_out2_on}", "${rem_out2_off}"}},
        {&main, "btn_2ohm_spk", {"${btn_2ohm_spk}", "${btn_4ohm_spk}"}},
        {&main, "btn_2ohm_spk_13", {"${btn_2ohm_spk_13}", "${btn_4ohm_spk_13}"}},
        {&main, "btn_2ohm_spk_21", {"${btn_2ohm_spk_21}", "${btn_4ohm_spk_21}"}},
        {&calibration, "irc_eq", {"${irc_module_eq}"}},
        {&calibration, "irc_delay", {"${irc_module_delay}"}},
        {&calibration, "irc_phase", {"${irc_module_phase}"}}};
    for (const Tight& control : tight) {
        QWidget* widget = Widget(*control.window, control.name);
        ASSERT_NE(widget, nullptr);
        for (const char* key : control.texts) {
            const QString text = QString::fromStdString(toolkit::Translate(key));
            EXPECT_GE(Slack(widget, text), Scaled(8)) << control.name << ": " << text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScales, SmallControls,
                         ::testing::Combine(::testing::Values("en", "cn_zh", "ru", "de"),
                                            ::testing::ValuesIn(testkit::kEveryScale)),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace ui
