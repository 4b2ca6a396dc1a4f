/*
 * Runs the automatic calibration window. Prepare builds it from its layout with the calibration
 * chart control and creates an AutoCalPanel over the manager's link and working profile, giving it
 * this window as the place where questions are shown. Notifications, posted messages and timer
 * ticks each go first to the base frame or the close handling, and then to the panel. A file-level
 * pointer records the window last constructed, so that OpenAutoCalWindow and
 * CloseOpenAutoCalWindow can reach it. RunAutoCalWindow minimises the owner for the run, then
 * restores, raises and activates it afterwards.
 */
#include "ui/dialogs/auto_cal_window.h"

#include <QWidget>

#include "controller/auto_cal_worker.h"
#include "device/window_messages.h"
#include "toolkit/extension_controls.h"
#include "toolkit/text_resources.h"
#include "ui/controls/ui_equalizer_ac.h"
#include "ui/dialogs/message_box.h"

namespace ui {
namespace {

// Set by each constructor and cleared only by the destructor of the window it still points to, so
// a later window replaces an earlier one.
CAutoCalWnd* sOpenWindow = nullptr;

QWidget* BuildControl(const std::string& tag, const toolkit::XmlElement& node, QWidget* parent,
                      toolkit::Window& window) {
    if (QWidget* extension = toolkit::MakeExtensionControl(tag, parent)) {
        return extension;
    }
    if (tag == "CurveAc") {
        return UIEqualizerAc::Build(node, parent, window);
    }
    return nullptr;
}

}  // namespace

CAutoCalWnd::CAutoCalWnd(controller::EqualizerManager& manager, controller::AutoCalTimings timings)
    : DialogFrame("AutoCalWnd", "updatefwwnd"), mManager(manager), mTimings(timings) {
    SetBuilder(BuildControl);
    sOpenWindow = this;
}

CAutoCalWnd::~CAutoCalWnd() {
    // The panel goes first, while this window is still whole; the pointer is cleared only if no
    // newer window has taken it.
    mPanel.reset();
    if (sOpenWindow == this) {
        sOpenWindow = nullptr;
    }
}

void CAutoCalWnd::Prepare(toolkit::Window* owner) {
    // Created with no owner and then centred over the owner by hand, so the window is not tied to
    // the main window that RunAutoCalWindow minimises.
    CreateOver(nullptr, "XML_AUTO_CAL");
    CenterOver(owner);
    controller::CalibrationChart* chart = nullptr;
    if (toolkit::Control* control = Find("equalizer_ac")) {
        chart = dynamic_cast<controller::CalibrationChart*>(control->Widget());
    }
    // The AutoCalQuestions base is private and reachable only from inside the class, so the
    // reference is taken here and passed on.
    controller::AutoCalQuestions& questions = *this;
    mPanel = std::make_unique<controller::AutoCalPanel>(mManager.Link(), mManager.WorkingProfile(),
                                                        *this, chart, questions, mTimings);
    mPanel->Open();
}

void CAutoCalWnd::Notify(const toolkit::Notification& notification) {
    LogNotification(notification);
    if (IsClickOn(notification, "closebtn")) {
        CloseAsked();
        return;
    }
    if (mPanel != nullptr && mPanel->Handle(notification)) {
        return;
    }
    DefaultNotify(notification);
}

void CAutoCalWnd::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam,
                            std::unique_ptr<platform::PostedRecord>& record) {
    // The base frame sees every message first; the panel then gets the three it knows, and gets
    // none before Prepare has made it.
    DialogFrame::OnMessage(message, wParam, lParam, record);
    if (mPanel == nullptr) {
        return;
    }
    if (message == device::WM_READ_IRC_VALUE) {
        mPanel->OnReport(wParam, lParam, record.get());
        // The panel receives only a raw pointer for the call; resetting here frees the record once
        // the panel has read it.
        record.reset();
    } else if (message == controller::WM_IRC_PROGRESS) {
        mPanel->OnProgress(wParam);
    } else if (message == controller::WM_IRC_LINK_LOST) {
        mPanel->OnLinkLost();
    }
}

// The system's close and Esc ask as the close button does; while the
// amplifier measures they are refused with the reason, as the close button
// is off then.
void CAutoCalWnd::OnCloseRequest() {
    if (mPanel == nullptr || mPanel->MayClose()) {
        CloseAsked();
    }
}

void CAutoCalWnd::OnTimer(int id) {
    DialogFrame::OnTimer(id);
    if (mPanel != nullptr) {
        mPanel->OnTimer(id);
    }
}

void CAutoCalWnd::CloseAsked() {
    // The panel's Close decides the window's result code; without a panel the window closes with
    // 0.
    Close(mPanel != nullptr ? mPanel->Close() : 0);
}

bool CAutoCalWnd::Ask(const std::string& text, const std::string& first,
                      const std::string& second) {
    // A box with two buttons and an empty third label; the result is true only when the box
    // returns kBoxConfirm.
    return ShowMessageBox(this, "${tips}", text, {first, second, ""}, 2) == kBoxConfirm;
}

void CAutoCalWnd::Tell(const std::string& text) {
    ShowMessage(this, "${tips}", text);
}

bool CAutoCalWnd::Confirm(const std::string& text) {
    return ShowConfirmBox(this, "${tips}", text) == kBoxConfirm;
}

std::string CAutoCalWnd::Translate(const std::string& key) {
    return toolkit::Translate(key);
}

int RunAutoCalWindow(toolkit::Window* owner, controller::EqualizerManager& manager,
                     controller::AutoCalTimings timings) {
    CAutoCalWnd window(manager, timings);
    window.Prepare(owner);
    // The owner is minimised only after Prepare, so the window was centred while the owner was
    // still in place.
    QWidget* main = owner != nullptr ? owner->Widget() : nullptr;
    if (main != nullptr) {
        main->showMinimized();
    }
    const int result = window.RunModal();
    if (main != nullptr) {
        main->showNormal();
        main->raise();
        main->activateWindow();
    }
    return result;
}

void CloseOpenAutoCalWindow() {
    // Only a window still in its modal loop is closed, so one that is constructed but not yet run,
    // or already ended, is left alone.
    if (sOpenWindow != nullptr && sOpenWindow->IsRunningModal()) {
        sOpenWindow->Close(0);
    }
}

CAutoCalWnd* OpenAutoCalWindow() {
    return sOpenWindow;
}

}  // namespace ui
