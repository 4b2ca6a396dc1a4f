/*
 * Gives each dialog window the same start: a builder that makes only the toolkit's extension
 * controls, creation at the display scale, centring over the owner, and a system title built from
 * the owner's title and the dialog's heading. Helpers for Notify log each notification and match
 * clicks by control name without regard to case.
 */
#include "ui/dialogs/dialog_frame.h"

#include <QApplication>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "app/log.h"
#include "toolkit/extension_controls.h"
#include "toolkit/text_resources.h"
#include "ui/skin/display_scale.h"

namespace ui {

DialogFrame::DialogFrame(std::string className, std::string title)
    : toolkit::Window(std::move(className), std::move(title)) {
    // Derived windows replace this builder with their own through SetBuilder in their
    // constructors.
    SetBuilder([](const std::string& tag, const toolkit::XmlElement&, QWidget* parent,
                  toolkit::Window&) { return toolkit::MakeExtensionControl(tag, parent); });
}

void DialogFrame::CreateOver(toolkit::Window* owner, const std::string& layoutId) {
    // The scale is set before Create builds the layout; the title is set after it, once the
    // heading controls exist to be read.
    SetScale(DisplayScale());
    Create(owner, layoutId);
    ShowSystemTitle(owner);
    CenterOver(owner);
}

namespace {

// The heading a dialog draws: its message title, else the first text of its
// caption bar.
QString HeadingOf(const DialogFrame& frame) {
    if (const toolkit::Control* heading = frame.Find("MessageTitle")) {
        return QString::fromStdString(toolkit::Translate(heading->Text()));
    }
    // Looked up by object name among the widget's children rather than through Find.
    const QWidget* caption = frame.Widget()->findChild<QWidget*>("caption");
    if (caption == nullptr) {
        return {};
    }
    for (const QLabel* label : caption->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            return label->text();
        }
    }
    return {};
}

}  // namespace

// The system shows a window's title in the task switcher and to screen
// readers: the program's name, and the dialog's heading when it has one.
void DialogFrame::ShowSystemTitle(toolkit::Window* owner) {
    QWidget* widget = Widget();
    if (widget == nullptr) {
        return;
    }
    QString title = owner != nullptr && owner->Widget() != nullptr
                        ? owner->Widget()->windowTitle()
                        : QApplication::applicationDisplayName();
    const QString text = HeadingOf(*this);
    // A heading that still begins "${" is left out; for example, owner title "Main" and heading
    // "Compressor" give "Main - Compressor", while an empty owner title gives "Compressor" alone.
    if (!text.isEmpty() && !text.startsWith("${")) {
        title = title.isEmpty() ? text : title + " - " + text;
    }
    widget->setWindowTitle(title);
}

void DialogFrame::LogNotification(const toolkit::Notification& notification) const {
    app::Log("Notify %s\n", notification.type.c_str());
}

bool DialogFrame::IsClickOn(const toolkit::Notification& notification, const char* name) {
    // Both names go through QString for the case-insensitive compare; the given name is read as
    // Latin-1 and the notification's name as UTF-8.
    return notification.type == toolkit::kNotifyClick &&
           QString::fromStdString(notification.name)
                   .compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0;
}

}  // namespace ui
