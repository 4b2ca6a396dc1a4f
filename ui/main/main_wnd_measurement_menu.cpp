// The EQ chart's measurement menu: loading and forgetting the current
// output's measurement, what the chart shows of it, the smoothing and the
// target (the current choices ticked), and the fit. What needs a
// measurement is disabled while the output has none.
#include "controller/measurements/measurement_panel.h"
#include "toolkit/popup_menu.h"
#include "ui/main/main_wnd.h"

namespace ui {

void CMainWnd::OpenMeasurementMenu(const toolkit::Control& button) {
    if (!LoadMenu("xml/measurement_menu.xml")) {
        return;
    }
    controller::MeasurementPanel& panel = mManager->Measurements();
    const bool measured = panel.CurrentHasMeasurement();
    const controller::LayerChoices& choices = panel.Choices();
    auto item = [this](const std::string& name) { return mMenu->FindItem(name); };
    for (const char* name : {"measure_item_forget", "measure_item_fit"}) {
        if (toolkit::ControlHandle* entry = item(name)) {
            entry->SetEnabled(measured);
        }
    }
    const std::pair<const char*, bool> shown[] = {
        {"measure_item_show_measured", choices.measuredShown},
        {"measure_item_show_predicted", choices.predictedShown},
        {"measure_item_show_target", choices.targetShown}};
    for (const auto& [name, on] : shown) {
        if (toolkit::ControlHandle* entry = item(name)) {
            entry->SetSelected(on, false);
        }
    }
    for (int fraction : {0, 24, 12, 6, 3}) {
        if (toolkit::ControlHandle* entry =
                item("measure_item_smooth_" + std::to_string(fraction))) {
            entry->SetSelected(choices.smoothing == fraction, false);
        }
    }
    const bool fromFile = choices.targetFile.has_value();
    const std::pair<const char*, bool> targets[] = {
        {"measure_item_target_flat", !fromFile && choices.houseCurve == dsp::HouseCurve::Flat},
        {"measure_item_target_car_mild",
         !fromFile && choices.houseCurve == dsp::HouseCurve::CarMild},
        {"measure_item_target_car_strong",
         !fromFile && choices.houseCurve == dsp::HouseCurve::CarStrong},
        {"measure_item_target_file", fromFile}};
    for (const auto& [name, on] : targets) {
        if (toolkit::ControlHandle* entry = item(name)) {
            entry->SetSelected(on, false);
        }
    }
    OpenMenuBelow(button);
}

}  // namespace ui
