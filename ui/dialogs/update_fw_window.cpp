/*
 * Sends one chosen firmware image to the amplifier and shows how the transfer goes. The file
 * button, or focusing the path edit while it is empty, opens the file chooser. The update button
 * hands the chosen path and this window's handle to the worker. The worker's posted progress,
 * success, failure and refusal messages then update the tips and the progress bar, and Finish
 * re-enables the controls. mRunning is set in BeginUpdate and cleared only in Finish; while it is
 * set, closing and the built-in images are refused.
 */
#include "ui/dialogs/update_fw_window.h"

#include <QString>
#include <QWidget>
#include <cstdio>

#include "app/log.h"
#include "app/model_cfg.h"
#include "controller/core/controller_messages.h"
#include "controller/core/ui_services.h"
#include "platform/file_names.h"
#include "toolkit/text_resources.h"
#include "ui/dialogs/load_fail_text.h"

namespace ui {
namespace {

// Points at the window only while RunUpdateFwWindow is inside RunModal, so CloseOpenUpdateFwWindow
// never reaches a destroyed window.
CUpdateFwWnd* sOpenWindow = nullptr;

// These are disabled for the whole transfer. The progress bar and the tips are not in the list, so
// they keep changing.
constexpr const char* kControls[] = {"closebtn",   "cancel_btn",    "file_btn",
                                     "update_btn", "file_path_edt", "builtin_btn"};

// The accepted file names, as the model lists them.
std::string AcceptedNames() {
    return QString::fromStdU16String(std::u16string(app::CurrentModelCfg().mUPG_FILE))
        .toStdString();
}

}  // namespace

CUpdateFwWnd::CUpdateFwWnd(controller::EqualizerManager& manager, controller::UiServices& ui)
    : DialogFrame("UpdateFwWnd", "updatefwwnd"), mManager(manager), mUi(ui) {}

CUpdateFwWnd::~CUpdateFwWnd() {
    mWorker.Stop();
    mWorker.Join();
}

void CUpdateFwWnd::Prepare(toolkit::Window* owner, const std::string& path) {
    CreateOver(owner, "XML_UPDATE_FW");
    mChosenPath = path;
    // mUpgImagePath is the path BeginUpdate sends; both fields always take the same value.
    mUpgImagePath = path;
    ShowPath(path);
    if (toolkit::Control* bar = Find("progress")) {
        bar->SetValue(0);
    }
    if (toolkit::Control* builtIn = Find("builtin_btn")) {
        builtIn->SetVisible(mManager.Firmware().CanInstallBuiltInImages());
    }
    // The edit would open the file dialog as soon as the window shows.
    if (toolkit::Control* browse = Find("file_btn"); browse != nullptr && browse->Widget()) {
        browse->Widget()->setFocus();
    }
}

void CUpdateFwWnd::ShowPath(const std::string& path) {
    if (toolkit::Control* edit = Find("file_path_edt")) {
        edit->SetText(path);
    }
}

void CUpdateFwWnd::ShowTips(const std::string& text) {
    if (toolkit::Control* tips = Find("update_tips")) {
        tips->SetText(text);
    }
}

void CUpdateFwWnd::EnableControls(bool enabled) {
    for (const char* name : kControls) {
        if (toolkit::Control* control = Find(name)) {
            control->SetEnabled(enabled);
        }
    }
}

// One entry whose text lists the accepted names and which hides no file.
void CUpdateFwWnd::ChooseImage() {
    controller::FileDialogRequest request;
    request.filters = {{AcceptedNames(), ""}};
    const std::string chosen = mUi.ChooseFile(request);
    // An empty result means the dialog was cancelled, so the earlier choice and the shown path
    // stay.
    if (chosen.empty()) {
        return;
    }
    mChosenPath = chosen;
    mUpgImagePath = chosen;
    app::Log("Upg_GetOpenFileName %s ok\n", mUpgImagePath.c_str());
    ShowPath(mUpgImagePath);
}

void CUpdateFwWnd::BeginUpdate() {
    app::Log("%s\n", __PRETTY_FUNCTION__);
    device::DeviceLink& link = mManager.Link();
    // Both cases return silently: no device, or a second click while a transfer is still under
    // way.
    if (!link.IsConnected() || mRunning) {
        return;
    }
    // Nothing chosen yet: say so, rather than fail to load no file.
    if (mUpgImagePath.empty()) {
        ShowTips("${update_no_file}");
        return;
    }
    link.DisableCmdCtrl();
    ShowTips("${loading_fw}");
    // This is set before the worker starts, and only Finish clears it, when one of the three end
    // messages arrives.
    mRunning = true;
    // The worker posts its progress and result messages to this window's handle.
    mWorker.StartTransfer(link, mManager.Firmware().UpgradeSetupForDevice(),
                          platform::PathFromUtf8(mUpgImagePath), Handle(), 0);
    EnableControls(false);
}

void CUpdateFwWnd::Finish(const std::string& text) {
    mRunning = false;
    EnableControls(true);
    ShowTips(text);
}

void CUpdateFwWnd::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam,
                             std::unique_ptr<platform::PostedRecord>& record) {
    // The frame handles every message first; the cases below only add the update's own handling.
    DialogFrame::OnMessage(message, wParam, lParam, record);
    switch (message) {
        case controller::WM_UPG_PROGRESS: {
            // Progress arrives as a percentage in wParam; 42 is shown as "42%" and sets the bar to
            // 42.
            const int percent = static_cast<int>(wParam);
            char text[16];
            std::snprintf(text, sizeof text, "%d%%", percent);
            ShowTips(text);
            if (toolkit::Control* bar = Find("progress")) {
                bar->SetValue(percent);
            }
            break;
        }
        case controller::WM_UPG_OK:
            Finish("${update_ok}");
            break;
        case controller::WM_UPG_FAIL:
            Finish("${update_fail}");
            break;
        case controller::WM_UPG_LOAD_FAIL:
            // The worker's refusal reason picks the text that explains why the file was not
            // loaded.
            Finish(LoadFailText(mWorker.Refusal()));
            break;
        default:
            break;
    }
}

void CUpdateFwWnd::Notify(const toolkit::Notification& notification) {
    LogNotification(notification);
    if (IsClickOn(notification, "file_btn")) {
        ChooseImage();
        return;
    }
    // Focusing an empty path edit opens the chooser. This is why Prepare puts the focus on the
    // file button instead.
    if (notification.type == toolkit::kNotifySetFocus && notification.name == "file_path_edt") {
        const toolkit::Control* edit = Find("file_path_edt");
        if (edit != nullptr && edit->Text().empty()) {
            ChooseImage();
        }
        return;
    }
    if (IsClickOn(notification, "update_btn")) {
        BeginUpdate();
        return;
    }
    // The built-in images go through the forced update's window once this
    // one is closed.
    if (IsClickOn(notification, "builtin_btn") && !mRunning) {
        // The caller takes this close code as the request to install the built-in images.
        Close(controller::UiServices::kInstallBuiltInFirmware);
        return;
    }
    // These buttons are disabled during a transfer, so they can close the window only when it is
    // idle.
    if (IsClickOn(notification, "cancel_btn") || IsClickOn(notification, "closebtn")) {
        Close(0);
        return;
    }
    DefaultNotify(notification);
}

void CUpdateFwWnd::OnCloseRequest() {
    // During a transfer the request is ignored and the window stays open.
    if (!mRunning) {
        Close(0);
    }
}

int RunUpdateFwWindow(toolkit::Window* owner, controller::EqualizerManager& manager,
                      controller::UiServices& ui) {
    CUpdateFwWnd window(manager, ui);
    // With no path the edit is empty, so the first focus on it opens the chooser.
    window.Prepare(owner, "");
    sOpenWindow = &window;
    const int code = window.RunModal();
    sOpenWindow = nullptr;
    return code;
}

void CloseOpenUpdateFwWindow(int code) {
    if (sOpenWindow != nullptr) {
        sOpenWindow->Close(code);
    }
}

}  // namespace ui
