/*
 * Chooses and caches the display scale in percent. The scale the user stored wins when it is one
 * of the offered ones; otherwise the screens' DPI decides, which ChooseScreenDpi finds from the
 * primary screen first and then the others from left to right. Either way, FittingScale lowers a
 * scale to the largest offered one at which the skin's largest window fits the free screen area.
 * DisplayScale keeps the result in gScale until SetDisplayScale replaces it.
 */
#include "ui/skin/display_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/log.h"
#include "app/model_cfg.h"
#include "app/settings.h"
#include "toolkit/layout_spec.h"
#include "toolkit/skin.h"
#include "toolkit/xml_document.h"

namespace ui {

namespace {
// 0 or less means not chosen yet; DisplayScale fills it on first use.
int gScale = 0;
// Empty means the primary screen's available area is used.
QSize gScreenArea;
constexpr const char* kSettingsSection = "config";
constexpr const char* kScaleKey = "displayScale";
}  // namespace

int ChooseScreenDpi() {
    std::vector<toolkit::LayoutRect> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) {
        // The primary screen is counted at the origin, whatever its real position.
        QRect r = primary->geometry();
        screens.push_back({0, 0, r.width(), r.height()});
    }
    std::vector<toolkit::LayoutRect> others;
    for (QScreen* screen : QGuiApplication::screens()) {
        QRect r = screen->geometry();
        // A non-primary screen at the origin is left out.
        if (screen != primary && (r.left() != 0 || r.top() != 0)) {
            others.push_back({r.left(), r.top(), r.width(), r.height()});
        }
    }
    // The other screens are ordered left to right, and top to bottom where x is the same.
    std::sort(others.begin(), others.end(),
              [](const auto& a, const auto& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    screens.insert(screens.end(), others.begin(), others.end());
    if (screens.empty()) {
        // With no screens at all the result is 96, which the percent rule below turns into 100.
        return 96;
    }
    app::Log("m_MainScreen (%d,%d,%d,%d)\n", 0, 0, screens[0].width, screens[0].height);
    const app::ModelCfg& model = app::CurrentModelCfg();
    int dpi =
        toolkit::DpiForScreens(screens, model.mDEFAULT_WINDOW_WIDTH, model.mDEFAULT_WINDOW_HEIGHT);
    app::Log("DPI %d\n", dpi);
    return dpi;
}

namespace {

// The widest and the tallest window of the skin at 100 %, read once the
// skin is there.
toolkit::LayoutRect LargestWindow() {
    // Cached after the first call that finds a size; while no layout gives a size the width stays
    // 0, and the skin is read again on the next call.
    static toolkit::LayoutRect largest{};
    if (largest.width > 0) {
        return largest;
    }
    const toolkit::Skin& skin = toolkit::Skin::Instance();
    for (const auto& entry : skin.Index().Entries()) {
        const std::optional<std::string> path = skin.ResolveLayout(entry.first);
        const std::optional<std::string> text = path ? skin.ReadFile(*path) : std::nullopt;
        const std::optional<toolkit::XmlElement> root =
            text ? toolkit::ParseLayout(*text) : std::nullopt;
        const std::string* attribute = root ? root->Attribute("size") : nullptr;
        if (const auto window = attribute ? toolkit::ParseSize(*attribute) : std::nullopt) {
            // Width and height are maxima taken separately, so they may come from two different
            // windows.
            largest.width = std::max(largest.width, window->width);
            largest.height = std::max(largest.height, window->height);
        }
    }
    return largest;
}

// A chosen scale the screen cannot hold (the laptop left its large monitor)
// gives way to the largest offered one it holds.
int FittingScale(int percent) {
    // Scales at or below the smallest offered one are kept as they are.
    if (percent <= kOfferedScales[0]) {
        return percent;  // a small screen's own reduced scale
    }
    // Scans the offered scales from the largest down. For 175 on a screen that holds 125 but not
    // 150, 200 is skipped as too large, 175 and 150 fail to fit, and 125 is returned.
    for (auto offered = std::rbegin(kOfferedScales); offered != std::rend(kOfferedScales);
         ++offered) {
        if (*offered <= percent && ScaleFitsScreen(*offered)) {
            return *offered;
        }
    }
    return kOfferedScales[0];
}

}  // namespace

bool ScaleFitsScreen(int percent) {
    if (percent <= kOfferedScales[0]) {
        return true;
    }
    QSize area = gScreenArea;
    if (area.isEmpty()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) {
            // With no screen to measure, every scale counts as fitting.
            return true;
        }
        area = screen->availableGeometry().size();
    }
    const toolkit::LayoutRect largest = LargestWindow();
    return toolkit::Scaled(largest.width, percent) <= area.width() &&
           toolkit::Scaled(largest.height, percent) <= area.height();
}

int ChooseDisplayScale() {
    const int chosen = ChosenDisplayScale();
    // The DPI becomes a percent with 96 as 100: 144 DPI gives 150, and 120 gives 125.
    return FittingScale(chosen > 0 ? chosen : 100 * ChooseScreenDpi() / 96);
}

int DisplayScale() {
    if (gScale <= 0) {
        const int chosen = ChosenDisplayScale();
        // Computed once and kept; here the screens' percent comes from toolkit::ScaleForDpi.
        gScale = FittingScale(chosen > 0 ? chosen : toolkit::ScaleForDpi(ChooseScreenDpi()));
    }
    return gScale;
}

int ChosenDisplayScale() {
    // Compared with each offered scale in turn; a missing setting gives the default 0 and so reads
    // as 0 too.
    const int stored = app::ReadSettingInt(kSettingsSection, kScaleKey, 0);
    for (int offered : kOfferedScales) {
        if (stored == offered) {
            return stored;
        }
    }
    return 0;
}

void StoreChosenDisplayScale(int percent) {
    // Written without any check; ChosenDisplayScale filters the value when it is read.
    app::WriteSetting(kSettingsSection, kScaleKey, std::to_string(percent));
}

void SetScreenAreaForScales(int width, int height) {
    // isEmpty is true when either side is 0 or less, so 0 by 500 also falls back to the primary
    // screen.
    gScreenArea = QSize(width, height);
}

void SetDisplayScale(int percent) {
    gScale = percent;
}

}  // namespace ui
