/*
 * Runs the noise gate dialog modally. Prepare builds the layout and a NoiseGatePanel over the
 * manager's context and switches. Notify logs each notification, closes with 1 on confirm, and
 * otherwise hands it to the panel.
 */
#include "ui/dialogs/noise_gate_window.h"

namespace ui {

CNoiseGateWnd::CNoiseGateWnd(controller::EqualizerManager& manager)
    : DialogFrame("NoiseGateWnd", "noise_gate_wnd"), mManager(manager) {}

void CNoiseGateWnd::Prepare(toolkit::Window* owner) {
    CreateOver(owner, "XML_NOISE_GATE");
    mPanel = std::make_unique<controller::NoiseGatePanel>(mManager.Context(), mManager.Switches(),
                                                          *this);
    mPanel->Show();
}

void CNoiseGateWnd::Notify(const toolkit::Notification& notification) {
    LogNotification(notification);
    // Every notification, confirm included, still goes on to the default handling afterwards.
    if (IsClickOn(notification, "confirm_btn")) {
        Close(1);
    } else if (mPanel != nullptr) {
        mPanel->Handle(notification);
    }
    DefaultNotify(notification);  // "closebtn" closes with 0
}

int OpenNoiseGateWindow(toolkit::Window* owner, controller::EqualizerManager& manager) {
    CNoiseGateWnd window(manager);
    window.Prepare(owner);
    return window.RunModal();
}

}  // namespace ui
