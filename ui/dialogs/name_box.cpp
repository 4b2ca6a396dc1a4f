#include "ui/dialogs/name_box.h"

#include <QLineEdit>
#include <QString>
#include <QValidator>

#include "model/scene_name_codec.h"
#include "ui/dialogs/message_box.h"

namespace ui {
namespace {

std::u16string Utf16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<size_t>(text.size()));
}

// Refuses a character (typed, pasted or committed by an input method) that
// would take the name past the amplifier's 16 bytes, so the name is never
// cut, and never inside a character.
class FitsTheAmplifier : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return model::SceneNameFits(Utf16(input)) ? Acceptable : Invalid;
    }
};

}  // namespace

CNameMsgWnd::CNameMsgWnd(std::u16string& name)
    : DialogFrame("NameMsgWnd", "namemsgwnd"), mName(name) {}

void CNameMsgWnd::Prepare(toolkit::Window* owner) {
    CreateOver(owner, "XML_MSG_NAME");
    toolkit::Control* edit = Find("name_edt");
    if (edit == nullptr) {
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(edit->Widget())) {
        line->setValidator(new FitsTheAmplifier(line));
        line->setText(QString::fromUtf16(mName.data(), static_cast<qsizetype>(mName.size())));
    }
    edit->SetFocus();
}

void CNameMsgWnd::StoreName() {
    toolkit::Control* edit = Find("name_edt");
    if (edit == nullptr) {
        return;
    }
    const std::u16string text = Utf16(QString::fromStdString(edit->Text()));
    if (model::SceneNameFits(text)) {
        mName = text;
        return;
    }
    // The edit refuses more; a longer name set from outside keeps the whole
    // characters that fit.
    const auto bytes = model::SceneNameToBytes(text);
    mName = model::SceneNameFromBytes(std::string(bytes.begin(), bytes.end()));
}

void CNameMsgWnd::Notify(const toolkit::Notification& notification) {
    LogNotification(notification);
    bool enterInEdit =
        notification.type == toolkit::kNotifyReturn && notification.name == "name_edt";
    if (enterInEdit || IsClickOn(notification, "confirm_btn")) {
        StoreName();
        Close(kBoxConfirm);
    } else if (IsClickOn(notification, "cancel_btn") || IsClickOn(notification, "closebtn")) {
        Close(kBoxCancel);
    } else if (IsClickOn(notification, "third_btn")) {
        Close(kBoxThird);
    }
}

void CNameMsgWnd::OnKeyDown(int) {
    if (toolkit::Control* edit = Find("name_edt")) {
        edit->SetFocus();
    }
}

int ShowNameBox(toolkit::Window* owner, std::u16string& name) {
    CNameMsgWnd box(name);
    box.Prepare(owner);
    return box.RunModal();
}

}  // namespace ui
