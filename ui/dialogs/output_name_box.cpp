/*
 * Edits one output's name in a modal box. Prepare puts the channel into the title, loads the
 * current name into the line edit and selects all of it. Notify tries to take the name on Enter or
 * confirm. TakeName writes back through the reference only when the typed text is not too long. A
 * refused name therefore leaves the caller's string untouched, and the box stays open with a hint.
 */
#include "ui/dialogs/output_name_box.h"

#include <QLineEdit>
#include <QString>

#include "model/output_name.h"
#include "toolkit/text_resources.h"
#include "ui/dialogs/message_box.h"

namespace ui {

OutputNameBox::OutputNameBox(std::string& name)
    : DialogFrame("OutputNameWnd", "outputnamewnd"), mName(name) {}

void OutputNameBox::Prepare(toolkit::Window* owner, const std::string& channel) {
    CreateOver(owner, "XML_MSG_OUTPUT_NAME");
    if (toolkit::Control* title = Find("MessageTitle")) {
        title->SetText(toolkit::Translate("${ui_output_name_title}") + " \u00B7 " + channel);
    }
    toolkit::Control* edit = Find("name_edt");
    if (edit == nullptr) {
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(edit->Widget())) {
        line->setText(QString::fromStdString(mName));
    }
    edit->SetFocus();
    edit->SelectAllText();
}

// The surrounding spaces the name will not keep are not counted.
bool OutputNameBox::TakeName() {
    // Read as typed: the control's text would take "12 in" for a length.
    const toolkit::Control* edit = Find("name_edt");
    const auto* line = edit != nullptr ? qobject_cast<QLineEdit*>(edit->Widget()) : nullptr;
    // A missing or non-line edit reads as an empty string.
    const std::string typed = line != nullptr ? line->text().toStdString() : std::string();
    if (model::OutputNameTooLong(typed)) {
        return false;
    }
    // The name is stored through the reference, so the caller's string changes here, before the
    // box closes.
    mName = model::OutputNameOf(typed);
    return true;
}

void OutputNameBox::Notify(const toolkit::Notification& notification) {
    LogNotification(notification);
    const bool enterInEdit =
        notification.type == toolkit::kNotifyReturn && notification.name == "name_edt";
    if (enterInEdit || IsClickOn(notification, "confirm_btn")) {
        if (TakeName()) {
            Close(kBoxConfirm);
        } else if (toolkit::Control* hint = Find("name_hint")) {
            // No close here: the user can shorten the name and confirm again.
            hint->SetText("${ui_output_name_too_long}");
        }
    } else if (IsClickOn(notification, "cancel_btn") || IsClickOn(notification, "closebtn")) {
        Close(kBoxCancel);
    }
}

void OutputNameBox::OnKeyDown(int) {
    if (toolkit::Control* edit = Find("name_edt")) {
        edit->SetFocus();
    }
}

bool AskOutputName(toolkit::Window* owner, const std::string& channel, std::string& name) {
    OutputNameBox box(name);
    box.Prepare(owner, channel);
    // Only confirm counts. Cancel and close never run TakeName, so the name keeps its old value.
    return box.RunModal() == kBoxConfirm;
}

}  // namespace ui
