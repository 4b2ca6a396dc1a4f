// The main window's menus: the popup menus of the top bar and of the output
// strip, and the table that routes their items.
#include <QCursor>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/log.h"
#include "app/model_record.h"
#include "model/filter_import_summary.h"
#include "model/output_type.h"
#include "toolkit/popup_menu.h"
#include "toolkit/text_resources.h"
#include "ui/dialogs/ab_compare_window.h"
#include "ui/dialogs/about_window.h"
#include "ui/dialogs/alignment_window.h"
#include "ui/dialogs/distances_window.h"
#include "ui/dialogs/eq_fit_window.h"
#include "ui/dialogs/filter_import_window.h"
#include "ui/dialogs/memory_window.h"
#include "ui/dialogs/poweroff_delay_window.h"
#include "ui/dialogs/preference_window.h"
#include "ui/dialogs/report_window.h"
#include "ui/main/main_wnd.h"
#include "ui/main/main_wnd_routes.h"
#include "ui/skin/display_scale.h"
#include "ui/skin/languages.h"

namespace ui {
namespace {

using app::Cfg;

}  // namespace

void CMainWnd::OnMenuClick(const std::unique_ptr<platform::PostedRecord>& record) {
    const toolkit::MenuClick* click = platform::RecordValue<toolkit::MenuClick>(record);
    if (click == nullptr) {
        return;
    }
    app::Log("on menu click %s\n", click->name.c_str());
    RunRoute(MainWndRoutes::MenuItems(), click->name, *this, *click);
}

// The menus of the top bar open below their button, left edges together.
bool CMainWnd::LoadMenu(const char* layout) {
    mMenu = std::make_unique<toolkit::PopupMenu>();
    if (!mMenu->Load(*this, layout)) {
        mMenu.reset();
        return false;
    }
    return true;
}

void CMainWnd::OpenMenuBelow(const toolkit::Control& button) {
    QWidget* widget = button.Widget();
    QPoint anchor =
        widget != nullptr ? widget->mapToGlobal(QPoint(0, widget->height())) : QCursor::pos();
    mMenu->Open(anchor, toolkit::MenuAlign::BelowLeft);
}

void CMainWnd::OpenSourceMenu(const toolkit::Control& button) {
    if (!LoadMenu("xml/source_menu.xml")) {
        return;
    }
    mManager->Inputs().PrepareSourceMenu(
        [this](const std::string& name) { return mMenu->FindItem(name); });
    OpenMenuBelow(button);
}

void CMainWnd::OpenOptionMenu(const toolkit::Control& button) {
    if (!LoadMenu("xml/option_menu.xml")) {
        return;
    }
    // The factory default is the amplifier's; without one there is nothing to reset.
    if (toolkit::ControlHandle* item = mMenu->FindItem("option_item_reset_default")) {
        item->SetEnabled(mManager->Link().IsConnected());
    }
    // The virtual amplifier's cable: offered only when there is one.
    if (toolkit::ControlHandle* item = mMenu->FindItem("option_item_virtual_cable")) {
        item->SetVisible(mVirtualAmplifier != nullptr);
        item->SetText(mVirtualAmplifier != nullptr && !mVirtualAmplifier->IsPlugged()
                          ? "${menu_virtual_plug}"
                          : "${menu_virtual_unplug}");
    }
    // The language shown is ticked.
    const std::string language = toolkit::Texts().CurrentLanguage();
    for (const auto& [name, code] :
         {std::pair{"option_item_language_en", "en"}, std::pair{"option_item_language_cn", "cn_zh"},
          std::pair{"option_item_language_ru", "ru"}, std::pair{"option_item_language_de", "de"}}) {
        if (toolkit::ControlHandle* item = mMenu->FindItem(name)) {
            item->SetSelected(language == code, false);
        }
    }
    // The scale chosen is ticked ("from the screen" when none was).
    const int chosen = ui::ChosenDisplayScale();
    if (toolkit::ControlHandle* item = mMenu->FindItem("option_item_scale_auto")) {
        item->SetSelected(chosen == 0, false);
    }
    for (int offered : ui::kOfferedScales) {
        if (toolkit::ControlHandle* item =
                mMenu->FindItem("option_item_scale_" + std::to_string(offered))) {
            item->SetSelected(chosen == offered, false);
            // A scale whose windows would not fit this screen is not offered.
            item->SetEnabled(ui::ScaleFitsScreen(offered));
        }
    }
    OpenMenuBelow(button);
}

// Each item is offered as the model's record allows; what the record switches
// off stays hidden. The windows not built yet are shown disabled.
void CMainWnd::OpenAdvanceMenu(const toolkit::Control& button) {
    if (!LoadMenu("xml/advance_menu.xml")) {
        return;
    }
    const app::ModelCfg& cfg = Cfg();
    struct ItemRule {
        const char* name;
        bool offered;
        bool built;
    };
    const ItemRule rules[] = {
        {"advance_item_autocal", cfg.mENABLE_AUTO_CALIBRATION, true},
        {"advance_item_distances", true, true},
        {"advance_item_sub_align", true, true},
        {"advance_item_mixer", cfg.mENABLE_INPUT_MIXER || cfg.mENABLE_MIXER_BUTTON, true},
        {"advance_item_noise_threshold", cfg.mENABLE_NOISE_THRESHOLD, true},
        {"advance_item_poweroff_delay", cfg.mENABLE_POWEROFF_DELAY, true},
        {"advance_item_ktv", cfg.mENABLE_KTV, true},
        {"advance_item_compressor",
         cfg.mENABLE_COMPRESSOR || cfg.mENABLE_COMPRESSOR2 || cfg.mENABLE_COMPRESSOR_ON, true},
        {"advance_item_compressors_on", cfg.mENABLE_COMPRESSOR2 || cfg.mENABLE_COMPRESSOR_ON, true},
        {"advance_item_cs_auto", cfg.mENABLE_CS_AUTO, true},
    };
    for (const ItemRule& rule : rules) {
        if (toolkit::ControlHandle* item = mMenu->FindItem(rule.name)) {
            item->SetVisible(rule.offered);
            item->SetEnabled(rule.offered && rule.built);
        }
    }
    OpenMenuBelow(button);
}

// The compressor item opens the compressor window of the current output on
// models with compressors of either type, the window of the on/off switches
// on a model that has only those.
void CMainWnd::OpenCompressorFromMenu() {
    if (Cfg().mENABLE_COMPRESSOR || Cfg().mENABLE_COMPRESSOR2) {
        mManager->Panels().OpenCompressorWindow();
    } else {
        mManager->Panels().OpenCompressorsOnWindow();
    }
}

// Every open window shows the new language at once; the choice is kept in
// the settings file.
void CMainWnd::SwitchLanguageTo(const std::string& language, const std::string& storedValue) {
    if (ui::SwitchLanguage(language, storedValue)) {
        mManager->Context().ShowOutputNames();  // the strips' tooltips are composed
        if (QWidget* widget = Widget()) {
            widget->update();
        }
    }
}

// The windows take the scale when they are made: a new one restarts the
// program (after the amplifier's job ends), which reads the amplifier again.
void CMainWnd::ChooseDisplayScaleFromOptions(int percent) {
    const int before = ui::ChosenDisplayScale();
    if (percent == before || !ui::ScaleFitsScreen(percent)) {
        return;
    }
    ui::StoreChosenDisplayScale(percent);
    const int scale = ui::ChooseDisplayScale();
    if (scale == ui::DisplayScale()) {
        return;
    }
    if (!Confirm("${tips}", "${scale_restart_tips}")) {
        ui::StoreChosenDisplayScale(before);
        return;
    }
    OnDisplayChanged(scale);
}

void CMainWnd::OpenAbout() {
    const model::Profile& profile = mManager->WorkingProfile();
    DeviceVersion device;
    if (mManager->Link().IsConnected() && profile.deviceModel != -1) {
        device = {profile.deviceModel, profile.fwMainVersion, profile.fwSlaveVersion};
    }
    CAboutWnd about(app::CurrentModelCfg(), device);
    about.Prepare(this);
    about.RunModal();
}

// The service windows run over the main window until the user closes them.
void CMainWnd::OpenPreferenceWindow() {
    ui::OpenPreferenceWindow(this, *mManager);
}

void CMainWnd::OpenMemoryWindow() {
    ui::OpenMemoryWindow(this, mManager->Link());
}

// Without an amplifier the delays go into the working profile only.
void CMainWnd::OpenDistancesWindow() {
    ui::OpenDistancesWindow(this, *mManager, *this);
}

// Without an amplifier the change goes into the working profile only.
void CMainWnd::OpenAlignmentWindow() {
    ui::OpenAlignmentWindow(this, *mManager, *this);
}

// Of the working state, with or without an amplifier: nothing is sent.
void CMainWnd::OpenReportWindow() {
    ui::OpenReportWindow(this, *mManager, *this);
}

void CMainWnd::OpenPowerOffDelayWindow() {
    ui::OpenPowerOffDelayWindow(this, *mManager);
}

model::FilterImportChoice CMainWnd::AskToApplyFilters(const model::FilterImportOffer& offer) {
    return ui::RunFilterImportWindow(this, offer);
}

bool CMainWnd::AskToApplyEqFit(controller::EqFitSummary& summary,
                               const controller::EqFitRefit& refit) {
    return ui::RunEqFitWindow(this, summary, refit);
}

// The scene menu opens as the option menu does. The items that need the
// amplifier are disabled while none is connected.
void CMainWnd::OpenSceneMenu(const toolkit::Control& button) {
    if (!LoadMenu("xml/scene_menu.xml")) {
        return;
    }
    const bool connected = mManager->Link().IsConnected();
    for (const char* name :
         {"scene_item_load_scene", "scene_item_saveas_scene", "scene_item_delete_scene"}) {
        if (toolkit::ControlHandle* item = mMenu->FindItem(name)) {
            item->SetEnabled(connected);
        }
    }
    // Once an A/B snapshot is taken, the compare item names its time.
    if (toolkit::ControlHandle* compare = mMenu->FindItem("scene_item_ab_compare");
        compare != nullptr && mManager->Compare().HasSnapshot()) {
        compare->SetText(model::FillInValues(toolkit::Translate("${menu_ab_compare_at}"),
                                             {mManager->Compare().SnapshotTime()}));
    }
    OpenMenuBelow(button);
}

// Whether a point on the screen lies in the right half of the main window.
bool CMainWnd::InRightHalf(QPoint point) const {
    QWidget* widget = Widget();
    return widget != nullptr && widget->mapFromGlobal(point).x() > widget->width() / 2;
}

// The group menus open above the channel's link option. The click has
// already flipped the option; it shows the channel's group again until an
// item is chosen, so a menu closed without a choice changes nothing.
void CMainWnd::OpenGroupMenu(int channel, const char* anchorFormat, const char* layout,
                             bool grouped, bool rightAligned) {
    char name[32];
    std::snprintf(name, sizeof name, anchorFormat, channel);
    toolkit::Control* anchorControl = Find(name);
    if (anchorControl != nullptr) {
        anchorControl->SetSelected(grouped, false);
    }
    mMenuChannel = channel;
    mMenu = std::make_unique<toolkit::PopupMenu>();
    if (!mMenu->Load(*this, layout)) {
        mMenu.reset();
        return;
    }
    QWidget* widget = anchorControl != nullptr ? anchorControl->Widget() : nullptr;
    QPoint anchor = widget != nullptr ? widget->mapToGlobal(QPoint(0, 0)) : QCursor::pos();
    mMenu->Open(anchor, rightAligned && InRightHalf(anchor) ? toolkit::MenuAlign::AboveRight
                                                            : toolkit::MenuAlign::AboveLeft);
}

void CMainWnd::OpenDelayLinkMenu(int channel) {
    const size_t slot = static_cast<size_t>(channel);
    OpenGroupMenu(
        channel, "delay_link_%d", "xml/delay_link_group_menu.xml",
        slot < model::kOutputSlots && mManager->WorkingProfile().delayLinkGroup[slot] >= 1, false);
}

// Only models with link groups offer it; the others link by a plain toggle.
void CMainWnd::OpenLinkGroupMenu(int channel) {
    const size_t slot = static_cast<size_t>(channel);
    OpenGroupMenu(channel, "ch_synchronize_%d", "xml/link_group_menu.xml",
                  slot < model::kOutputSlots && mManager->WorkingProfile().linkGroup[slot] >= 1,
                  true);
}

void CMainWnd::OpenOutputMenu(int channel, const toolkit::Control& button) {
    mMenu = std::make_unique<toolkit::PopupMenu>();
    if (!mMenu->Load(*this, "xml/output_menu.xml")) {
        mMenu.reset();
        return;
    }
    const model::Profile& profile = mManager->WorkingProfile();
    for (int t = 0; t <= model::kMaxOutputType; ++t) {
        const char* key = model::outputTypeKey(t);
        toolkit::ControlHandle* item = key != nullptr ? mMenu->FindItem(key) : nullptr;
        if (item == nullptr) {
            continue;
        }
        item->SetImage(t > 0 && profile.containsOutputType(t) ? "right.png" : "");
        item->SetEnabled(profile.outputTypeSelectable(t, channel));
    }
    mMenu->SetRightHandPlacement(channel >= Cfg().mOUT_CHANNEL_NUMBER / 2);
    QWidget* widget = button.Widget();
    QPoint anchor =
        widget != nullptr ? widget->mapToGlobal(QPoint(0, widget->height())) : QCursor::pos();
    mMenu->Open(anchor, toolkit::MenuAlign::BelowLeft);
}

// The menu items: the first row whose name matches wins.
std::span<const MainWndRoutes::ByMenuItem> MainWndRoutes::MenuItems() {
    // The item's name is the language key of its output type.
    static constexpr auto kOutputType = [](CMainWnd& w, const toolkit::MenuClick& item) {
        w.mManager->Outputs().ChooseOutputType(w.mMenuChannel, item.name);
    };
    static const ByMenuItem kItems[] = {
        {"output_menu*", kOutputType},
        {"output_item*", kOutputType},
        {"source_item_*",
         [](CMainWnd& w, const toolkit::MenuClick& item) {
             const int source = std::atoi(item.userData.c_str());
             app::Log("source:%d\n", source);
             w.mManager->Inputs().SetInputSourceTo(source);
         }},
        {"link_group_*",
         [](CMainWnd& w, const toolkit::MenuClick& item) {
             app::Log("%d: %s\n", w.mMenuChannel, item.name.c_str());
             char* end = nullptr;
             const long group = std::strtol(item.userData.c_str(), &end, 10);
             if (end != item.userData.c_str()) {
                 w.mManager->Linking().SetLinkGroup(w.mMenuChannel, static_cast<int>(group));
             }
         }},
        {"delay_link_group_*",
         [](CMainWnd& w, const toolkit::MenuClick& item) {
             app::Log("%d: %s\n", w.mMenuChannel, item.name.c_str());
             char* end = nullptr;
             const long group = std::strtol(item.userData.c_str(), &end, 10);
             if (end != item.userData.c_str()) {
                 w.mManager->Linking().SetDelayLinkGroup(w.mMenuChannel, static_cast<int>(group));
             }
         }},
        {"option_item_reset_default*",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Panels().ResetMcuFactoryDefault();
         }},
        {"option_item_firmware_upgrade*",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Firmware().OpenFirmwareUpdate();
         }},
        {"option_item_about*", [](CMainWnd& w, const toolkit::MenuClick&) { w.OpenAbout(); }},
        // The program sees the same as when a real cable is pulled or plugged.
        {"option_item_virtual_cable",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             if (w.mVirtualAmplifier == nullptr) {
                 return;
             }
             if (w.mVirtualAmplifier->IsPlugged()) {
                 w.mVirtualAmplifier->Unplug();
             } else {
                 w.mVirtualAmplifier->Plug();
             }
         }},
        // The languages: each item switches to its own unless it is current;
        // the toggle goes from Chinese to English and from any other to Chinese.
        {"option_item_language_en",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.SwitchLanguageTo("en", "0"); }},
        {"option_item_language_cn",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.SwitchLanguageTo("cn_zh", "1"); }},
        {"option_item_language_ru",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.SwitchLanguageTo("ru", "2"); }},
        {"option_item_language_de",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.SwitchLanguageTo("de", "3"); }},
        {"option_item_language",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             const bool chinese = QString::fromStdString(toolkit::Texts().CurrentLanguage())
                                      .compare("cn_zh", Qt::CaseInsensitive) == 0;
             chinese ? w.SwitchLanguageTo("en", "0") : w.SwitchLanguageTo("cn_zh", "1");
         }},
        // The display scale: the screen's, or one the user chose.
        {"option_item_scale_auto",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.ChooseDisplayScaleFromOptions(0); }},
        {"option_item_scale_100",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.ChooseDisplayScaleFromOptions(100); }},
        {"option_item_scale_125",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.ChooseDisplayScaleFromOptions(125); }},
        {"option_item_scale_150",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.ChooseDisplayScaleFromOptions(150); }},
        {"option_item_scale_175",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.ChooseDisplayScaleFromOptions(175); }},
        {"option_item_scale_200",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.ChooseDisplayScaleFromOptions(200); }},
        {"option_item_preference*",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.OpenPreferenceWindow(); }},
        // Offered only by a model whose record has the power-off delay.
        {"advance_item_poweroff_delay",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             if (Cfg().mENABLE_POWEROFF_DELAY) {
                 w.OpenPowerOffDelayWindow();
             }
         }},
        {"advance_item_autocal",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.mManager->RunAutoCalibration(); }},
        {"advance_item_mixer",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.mManager->Panels().OpenMixer(); }},
        {"advance_item_distances",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.OpenDistancesWindow(); }},
        {"advance_item_sub_align",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.OpenAlignmentWindow(); }},
        // The scene menu: the amplifier's scene slots.
        {"scene_item_load_scene",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Scenes().LoadSenceConfigFromDSP();
         }},
        {"scene_item_saveas_scene",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Scenes().SaveSenceConfigToDSP();
         }},
        {"scene_item_delete_scene",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Scenes().DeleteDSPSenceConfig();
         }},
        {"scene_item_load_file",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Files().LoadSenceConfigFromFile();
         }},
        {"scene_item_save_file",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Files().SaveSenceConfigToFile();
         }},
        {"scene_item_load_whole",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Files().LoadWholeConfigFromFile();
         }},
        {"scene_item_save_whole",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Files().SaveWholeConfigToFile();
         }},
        {"scene_item_tune_report",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.OpenReportWindow(); }},
        // The output strip's menu (right-click on a CH button).
        {"strip_item_name",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.NameOutput(w.mMenuChannel);
         }},
        {"strip_item_clear_name",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->RenameOutput(w.mMenuChannel, "");
         }},
        // The A/B compare of two tunes.
        {"scene_item_ab_snapshot",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.mManager->Compare().TakeSnapshot(); }},
        {"scene_item_ab_compare",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             ui::OpenAbCompareWindow(&w, w.mManager->Compare());
         }},
        // Copy and paste of an output's settings.
        {"strip_item_copy",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Paste().Copy(w.mMenuChannel);
         }},
        {"strip_item_paste",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.PasteOutputSettings(w.mMenuChannel);
         }},
        // The measurement menu of the EQ chart.
        {"measure_item_load",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Measurements().LoadForCurrentOutput();
         }},
        {"measure_item_forget",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Measurements().ForgetForCurrentOutput();
         }},
        {"measure_item_show_measured",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Measurements().ToggleLayer(controller::MeasurementLayer::Measured);
         }},
        {"measure_item_show_predicted",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Measurements().ToggleLayer(controller::MeasurementLayer::Predicted);
         }},
        {"measure_item_show_target",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Measurements().ToggleLayer(controller::MeasurementLayer::Target);
         }},
        // The smoothing items carry their fraction of an octave.
        {"measure_item_smooth_",
         [](CMainWnd& w, const toolkit::MenuClick& item) {
             w.mManager->Measurements().ChooseSmoothing(std::atoi(item.userData.c_str()));
         }},
        {"measure_item_target_flat",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Measurements().ChooseHouseCurve(dsp::HouseCurve::Flat);
         }},
        {"measure_item_target_car_mild",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Measurements().ChooseHouseCurve(dsp::HouseCurve::CarMild);
         }},
        {"measure_item_target_car_strong",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Measurements().ChooseHouseCurve(dsp::HouseCurve::CarStrong);
         }},
        {"measure_item_target_file",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Measurements().LoadTargetFile();
         }},
        {"measure_item_fit",
         [](CMainWnd& w, const toolkit::MenuClick&) {
             w.mManager->Measurements().FitCurrentOutput();
         }},
        // Filter files of the current output.
        {"scene_item_import_filters",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.mManager->Filters().ImportFilters(); }},
        {"scene_item_export_filters",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.mManager->Filters().ExportFilters(); }},
        // The advance menu.
        {"advance_item_noise_threshold",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.OpenNoiseThresholdWindow(); }},
        // Offered only by models whose record has these features; the
        // controller checks the record again before opening a window.
        {"advance_item_compressors_on",
         [](CMainWnd& w,
            const toolkit::MenuClick&) { w.mManager->Panels().OpenCompressorsOnWindow(); }},
        {"advance_item_compressor",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.OpenCompressorFromMenu(); }},
        {"advance_item_ktv",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.mManager->Panels().OpenKtvWindow(); }},
        {"advance_item_cs_auto",
         [](CMainWnd& w, const toolkit::MenuClick&) { w.mManager->Panels().OpenCsAutoWindow(); }},
    };
    return kItems;
}

}  // namespace ui
