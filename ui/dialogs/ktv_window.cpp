/*
 * Runs the KTV dialog modally over an owner. Prepare builds the layout and a KtvPanel tied to the
 * manager's context and this window. Notify ends the dialog with 1 on confirm and 0 on close; it
 * sends any other notification to the panel and then to the default handling.
 */
#include "ui/dialogs/ktv_window.h"

namespace ui {

CKtvWnd::CKtvWnd(controller::EqualizerManager& manager)
    : DialogFrame("KtvWnd", "msgwnd"), mManager(manager) {}

void CKtvWnd::Prepare(toolkit::Window* owner) {
    CreateOver(owner, "XML_KTV");
    mPanel = std::make_unique<controller::KtvPanel>(mManager.Context(), *this);
    mPanel->Show();
}

void CKtvWnd::Notify(const toolkit::Notification& notification) {
    LogNotification(notification);
    if (IsClickOn(notification, "confirm_btn")) {
        Close(1);
        return;
    }
    if (IsClickOn(notification, "closebtn")) {
        Close(0);
        return;
    }
    // The panel exists only once Prepare has run; until then notifications go straight to the
    // default handling.
    if (mPanel != nullptr) {
        mPanel->Handle(notification);
    }
    DefaultNotify(notification);
}

int OpenKtvWindow(toolkit::Window* owner, controller::EqualizerManager& manager) {
    CKtvWnd window(manager);
    window.Prepare(owner);
    return window.RunModal();
}

}  // namespace ui
