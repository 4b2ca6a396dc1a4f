/*
 * Lets the installer add a note and save a PDF tune report built from the manager's working
 * profile, its output and scene names and the device identity. Saving asks the UI services for a
 * path and builds a new ReportInput from the state at that moment. It then hands that input to the
 * report writer. The window closes only when writing succeeds; Cancel and the close button leave
 * without writing.
 */
#include "ui/dialogs/report_window.h"

#include <filesystem>
#include <memory>
#include <string>

#include "app/log.h"
#include "app/model_record.h"
#include "model/filter_import_summary.h"
#include "platform/text_util.h"
#include "report/tune_report.h"
#include "toolkit/text_resources.h"
#include "ui/dialogs/message_box.h"

namespace ui {
namespace {

constexpr const char* kNote = "report_note";

// The report of what the program holds now. The outputs have no names of
// their own yet: each shows as "CH1", "CH2" ...
std::unique_ptr<report::ReportInput> InputOf(controller::EqualizerManager& manager,
                                             const std::string& note) {
    auto input = std::make_unique<report::ReportInput>();
    input->profile = manager.WorkingProfile();
    // One name for each configured output channel, in channel order.
    for (int c = 0; c < app::Cfg().mOUT_CHANNEL_NUMBER; ++c) {
        input->outputNames.push_back(manager.OutputName(c));
    }
    const controller::SceneStore& scenes = manager.Context().scenes;
    // Copies only as many scene names as both the report's slots and the stored list hold; any
    // further slots are left as the report input was made.
    for (size_t s = 0; s < input->sceneNames.size() && s < scenes.names.size(); ++s) {
        input->sceneNames[s] = platform::Utf16ToUtf8(scenes.names[s]);
    }
    const bool connected = manager.Link().IsConnected();
    input->modelName = app::Cfg().mMODEL_NAME_SHOW;
    // Serial and firmware stay empty when no device is connected, so a report made offline carries
    // no device identity.
    input->serial = connected ? manager.Device().SelectedName() : "";
    input->firmware = connected ? report::FirmwareText(input->profile) : "";
    input->date = report::TodayText();
    input->note = note;
    // The writer gets the toolkit's translation to resolve its text keys.
    input->translate = [](const std::string& text) { return toolkit::Translate(text); };
    return input;
}

}  // namespace

CReportWnd::CReportWnd(controller::EqualizerManager& manager, controller::UiServices& ui)
    : DialogFrame("ReportWnd", "reportwnd"), mManager(manager), mUi(ui) {}

void CReportWnd::Prepare(toolkit::Window* owner) {
    CreateOver(owner, "XML_TUNE_REPORT");
    if (toolkit::Control* note = Find(kNote)) {
        note->SetFocus();
    }
}

void CReportWnd::Notify(const toolkit::Notification& notification) {
    LogNotification(notification);
    if (IsClickOn(notification, "save_btn")) {
        // A failed or cancelled save keeps the window open, so the note is kept for another try.
        if (SaveReport()) {
            Close(kBoxConfirm);
        }
        return;
    }
    if (IsClickOn(notification, "cancel_btn") || IsClickOn(notification, "closebtn")) {
        Close(kBoxCancel);
        return;
    }
    DefaultNotify(notification);
}

bool CReportWnd::SaveReport() {
    controller::FileDialogRequest request;
    request.save = true;
    request.filters = {{toolkit::Translate("${report_file_filter}"), "*.pdf"}};
    request.defaultExtension = "pdf";
    const std::string path = mUi.ChooseFile(request);
    // An empty path means the file dialog was cancelled, so nothing is written and no message is
    // shown.
    if (path.empty()) {
        return false;
    }
    const toolkit::Control* note = Find(kNote);
    // The note is read at save time, so edits made up to the click are included.
    const auto input = InputOf(mManager, note != nullptr ? note->Text() : "");
    const report::WriteResult result = report::WriteReport(*input, path);
    app::Log("tune report %s: %d\n", path.c_str(), static_cast<int>(result));
    if (result == report::WriteResult::kWritten) {
        // Said where it went, so that the installer finds it to hand over.
        ShowMessage(this, "${tips}",
                    model::FillInValues(toolkit::Translate("${report_saved}"), {path}));
        return true;
    }
    // A rendering failure gets its own message; any other result is reported as a write failure
    // that names the path.
    const std::string why =
        result == report::WriteResult::kNotRendered
            ? toolkit::Translate("${report_fail_draw}")
            : model::FillInValues(toolkit::Translate("${report_fail_write}"), {path});
    ShowMessage(this, "${tips}", why);
    return false;
}

int OpenReportWindow(toolkit::Window* owner, controller::EqualizerManager& manager,
                     controller::UiServices& ui) {
    CReportWnd window(manager, ui);
    window.Prepare(owner);
    return window.RunModal();
}

}  // namespace ui
