/*
 * Control wraps one Qt widget and carries out each request by finding the widget's actual class
 * with qobject_cast or dynamic_cast. A request a widget of that class cannot take does nothing, or
 * returns 0, -1 or an empty string. Text, tooltip and items are kept untranslated and shown
 * through Translate and LocalUnits, which lets Retranslate show them again in another language.
 * Changes made by code run inside a QuietScope, which raises mQuiet, so that notifications the
 * widget's signals raise meanwhile are dropped. Notify hands the window a Notification with the
 * control's name and user data.
 */
#include "toolkit/control.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOption>
#include <charconv>

#include "toolkit/skin.h"
#include "toolkit/skin_widgets.h"
#include "toolkit/text_resources.h"
#include "toolkit/unit_texts.h"
#include "toolkit/window.h"

namespace toolkit {

namespace {

// The raw text is translated first, and LocalUnits is then applied to the translated result.
QString Shown(const std::string& raw) {
    return QString::fromStdString(LocalUnits(Translate(raw)));
}

// The width the style leaves for the text of a label or a button.
int TextRoomOf(QWidget* widget) {
    // A skinned button with images draws its text centred over the whole button, so all of its
    // width is room for text.
    if (auto* skin = dynamic_cast<SkinButton*>(widget); skin != nullptr && skin->HasImages()) {
        return skin->width();  // drawn over the state image, centred in the whole button
    }
    if (auto* push = qobject_cast<QPushButton*>(widget)) {
        // The option is filled the way the button paints itself, so the style's contents rect
        // accounts for its margins. A flat button's margins differ, which is why the Flat feature
        // is set.
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        option.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        return push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
    }
    return widget->contentsRect().width();
}

// A text the user chose (an output's name) may be longer than its control:
// it is cut with an ellipsis rather than drawn past the control's edge.
QString Fitted(QWidget* widget, const QString& text) {
    // Only widgets whose tqElide property is true are shortened. Any other text is shown whole.
    if (!widget->property("tqElide").toBool()) {
        return text;
    }
    // A text wider than the room ends in an ellipsis, for example "Long output na…".
    return QFontMetrics(widget->font()).elidedText(text, Qt::ElideRight, TextRoomOf(widget));
}

// Counts programmatic changes so that signal handlers stay quiet.
class QuietScope {
public:
    // A counter rather than a flag lets scopes nest, for example ShowText's scope inside
    // Retranslate's: quiet lasts until the outermost scope ends.
    explicit QuietScope(int& counter) : mCounter(counter) { ++mCounter; }
    ~QuietScope() { --mCounter; }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    int& mCounter;
};

}  // namespace

Control::Control(Window& window, QWidget* widget, ControlKind kind, std::string name)
    : mWindow(window), mWidget(widget), mKind(kind), mName(std::move(name)) {}

void Control::Notify(const char* type) {
    // Returns without sending anything when Quiet() holds, so a change made inside a QuietScope
    // raises no notification.
    if (Quiet()) {
        return;
    }
    Notification notification;
    notification.type = type;
    notification.sender = this;
    notification.name = mName;
    notification.userData = mUserData;
    // The integer form is parsed from the user data each time and is -1 when that data is not a
    // whole number.
    notification.userDataInt = UserDataInt();
    mWindow.SendNotify(notification);
}

std::string Control::Text() const {
    // Edit boxes are read from the widget itself, because the user may have typed in them; a line
    // edit's text passes through LatinUnits. Any other control returns the stored raw text, not
    // what it shows.
    if (auto* edit = qobject_cast<QLineEdit*>(mWidget.data())) {
        return LatinUnits(edit->text().toStdString());
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(mWidget.data())) {
        return box->toPlainText().toStdString();
    }
    return mText;
}

void Control::SetText(const std::string& text) {
    // The text is stored untranslated, so Retranslate can show it again in another language.
    mText = text;
    ShowText();
}

void Control::ShowText() {
    QWidget* widget = mWidget.data();
    if (widget == nullptr) {
        return;
    }
    // Quiet so that the widget's own text-change signals raise no notification for a change made
    // by code.
    QuietScope quiet(mQuiet);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(Fitted(label, Shown(mText)));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(Fitted(button, Shown(mText)));
        button->update();
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // The shown text is remembered so Retranslate can tell whether the user has since edited
        // it.
        mShownInEdit = Shown(mText);
        edit->setText(mShownInEdit);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
        // A plain text box shows the stored text as it is, without translation.
        box->setPlainText(QString::fromStdString(mText));
    }
}

// Elides again at the widget's current width. Line edits are left out, since ShowText would
// replace what is in them.
void Control::FitText() {
    QWidget* widget = mWidget.data();
    if (widget != nullptr && widget->property("tqElide").toBool() &&
        qobject_cast<QLineEdit*>(widget) == nullptr) {
        ShowText();
    }
}

void Control::Retranslate() {
    QWidget* widget = mWidget.data();
    if (widget == nullptr) {
        return;
    }
    QuietScope quiet(mQuiet);
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
        // The placeholder is the translated value of the widget's tqPrompt property.
        box->setPlaceholderText(Shown(widget->property("tqPrompt").toString().toStdString()));
    } else if (qobject_cast<QLineEdit*>(widget) == nullptr) {
        ShowText();
    } else if (auto* edit = static_cast<QLineEdit*>(widget); edit->text() == mShownInEdit) {
        ShowText();  // what the user is typing stays as typed
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setPlaceholderText(Shown(widget->property("tqPrompt").toString().toStdString()));
    }
    widget->setToolTip(Shown(mToolTip));
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Stops at the shorter of the widget's items and the stored ones, so an item added to the
        // widget without AddItem is not reached.
        for (int i = 0; i < combo->count() && i < static_cast<int>(mItems.size()); ++i) {
            combo->setItemText(i, Shown(mItems[static_cast<size_t>(i)].text));
        }
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        for (int i = 0; i < list->count() && i < static_cast<int>(mItems.size()); ++i) {
            list->item(i)->setText(Shown(mItems[static_cast<size_t>(i)].text));
        }
    }
}

int Control::UserDataInt() const {
    // Example: "12" gives 12. "12a" gives -1, because parsing stops before the end. "" gives -1,
    // and so does a number too large for int, because from_chars reports an error.
    int value = -1;
    const char* begin = mUserData.data();
    const char* end = begin + mUserData.size();
    auto result = std::from_chars(begin, end, value);
    return (result.ec == std::errc() && result.ptr == end && !mUserData.empty()) ? value : -1;
}

void Control::SetToolTip(const std::string& text) {
    // The tooltip is stored even without a widget, so Retranslate can translate it again later.
    mToolTip = text;
    if (mWidget) {
        mWidget->setToolTip(Shown(text));
    }
}

bool Control::Visible() const {
    // isHidden reports the widget's own flag, so a control counts as visible even while its window
    // is hidden.
    return mWidget && !mWidget->isHidden();
}

void Control::SetVisible(bool visible) {
    if (mWidget) {
        mWidget->setVisible(visible);
    }
}

bool Control::Enabled() const {
    // isEnabled is false also when a parent widget is disabled.
    return mWidget && mWidget->isEnabled();
}

void Control::SetEnabled(bool enabled) {
    if (mWidget) {
        mWidget->setEnabled(enabled);
    }
}

bool Control::Selected() const {
    auto* button = qobject_cast<QAbstractButton*>(mWidget.data());
    // A button that cannot be checked reports the "selected" property that SetSelected stores on
    // it.
    if (button != nullptr && !button->isCheckable()) {
        return button->property("selected").toBool();
    }
    return button != nullptr && button->isChecked();
}

void Control::SetSelected(bool selected, bool notify) {
    auto* button = qobject_cast<QAbstractButton*>(mWidget.data());
    if (button != nullptr && !button->isCheckable()) {
        // A plain button does not toggle when clicked, but its owner may
        // show a state on it (the link mode on "Link"): the style sheet
        // draws buttons whose "selected" property is true.
        if (button->property("selected").toBool() != selected) {
            button->setProperty("selected", selected);
            // Qt does not apply the style sheet again when a dynamic property changes; unpolish
            // and polish force it, so a property selector in the sheet takes effect.
            button->style()->unpolish(button);
            button->style()->polish(button);
            button->update();
        }
        return;
    }
    // No widget, no checkable button, or already in the wanted state: nothing changes and nothing
    // is raised.
    if (button == nullptr || !button->isCheckable() || button->isChecked() == selected) {
        return;
    }
    if (notify) {
        button->setChecked(selected);  // the toggle handler raises "selectchanged"
    } else {
        // The toggle handler still runs, but its notification is dropped because the scope is
        // open.
        QuietScope quiet(mQuiet);
        button->setChecked(selected);
    }
}

void Control::SetTextColor(uint32_t argb) {
    mTextColor = argb;
    ApplyStyle();
}

void Control::SetOwnStyle(const QString& style) {
    mOwnStyle = style;
    ApplyStyle();
}

void Control::ApplyStyle() {
    if (!mWidget) {
        return;
    }
    QString style = mOwnStyle;
    // 0 means the control has no text colour of its own, and only the own style is applied.
    if (mTextColor != 0) {
        // The colour is set both in the style sheet and in the palette, for widgets that paint
        // their text from the palette.
        style += QString("color: %1;").arg(ColorFromArgb(mTextColor).name(QColor::HexArgb));
        QPalette palette = mWidget->palette();
        palette.setColor(QPalette::ButtonText, ColorFromArgb(mTextColor));
        palette.setColor(QPalette::WindowText, ColorFromArgb(mTextColor));
        mWidget->setPalette(palette);
    }
    // setStyleSheet replaces the whole sheet, so the own style and the colour are rebuilt together
    // each time.
    mWidget->setStyleSheet(style);
}

void Control::SetImage(const std::string& imageName) {
    // The skin image is fetched for the window's current scale.
    QPixmap image = Skin::Instance().Image(imageName, mWindow.Scale());
    if (auto* panel = dynamic_cast<SkinPanel*>(mWidget.data())) {
        panel->SetImage(image);
    } else if (auto* button = dynamic_cast<SkinButton*>(mWidget.data())) {
        button->SetForeImage(image);
    } else if (auto* label = qobject_cast<QLabel*>(mWidget.data())) {
        // A label gets the image scaled to its present size with the aspect ratio kept; a null
        // image clears the pixmap.
        label->setPixmap(image.isNull() ? QPixmap()
                                        : image.scaled(label->size(), Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation));
    }
}

void Control::SetBkColor(uint32_t argb) {
    if (auto* panel = dynamic_cast<SkinPanel*>(mWidget.data())) {
        // An alpha of 0 means no background. Example: 0x00FF0000 gives 0, while 0x80FF0000 is
        // passed on unchanged.
        panel->SetBackground((argb >> 24) == 0 ? 0 : argb);
        return;
    }
    // Any other widget gets its background through its own style, which this call replaces as a
    // whole. A colour with alpha 0 clears that style.
    const QString background =
        (argb >> 24) == 0
            ? QString()
            : QString("background-color: %1;").arg(ColorFromArgb(argb).name(QColor::HexArgb));
    SetOwnStyle(background);
}

int Control::Value() const {
    QWidget* widget = mWidget.data();
    if (auto* slider = qobject_cast<QSlider*>(widget))
        return slider->value();
    if (auto* bar = qobject_cast<QProgressBar*>(widget))
        return bar->value();
    if (auto* stack = qobject_cast<QStackedWidget*>(widget))
        return stack->currentIndex();
    if (auto* circle = dynamic_cast<CircleProgress*>(widget))
        return circle->Value();
    // Widgets without a value report 0.
    return 0;
}

void Control::SetValue(int value) {
    QuietScope quiet(mQuiet);
    QWidget* widget = mWidget.data();
    if (auto* slider = qobject_cast<QSlider*>(widget)) {
        slider->setValue(value);
    } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        bar->setValue(value);
    } else if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
        // An index outside the stack's pages leaves the current page as it is.
        if (value >= 0 && value < stack->count())
            stack->setCurrentIndex(value);
    } else if (auto* circle = dynamic_cast<CircleProgress*>(widget)) {
        circle->SetValue(value);
    }
}

int Control::Minimum() const {
    if (auto* slider = qobject_cast<QSlider*>(mWidget.data()))
        return slider->minimum();
    if (auto* bar = qobject_cast<QProgressBar*>(mWidget.data()))
        return bar->minimum();
    return 0;
}

int Control::Maximum() const {
    if (auto* slider = qobject_cast<QSlider*>(mWidget.data()))
        return slider->maximum();
    if (auto* bar = qobject_cast<QProgressBar*>(mWidget.data()))
        return bar->maximum();
    if (auto* circle = dynamic_cast<CircleProgress*>(mWidget.data()))
        return circle->Maximum();
    return 0;
}

void Control::SetRange(int minimum, int maximum) {
    // An inverted range is ignored. A circle takes only the maximum, since no minimum is passed to
    // it.
    if (maximum < minimum) {
        return;
    }
    QuietScope quiet(mQuiet);
    if (auto* slider = qobject_cast<QSlider*>(mWidget.data())) {
        slider->setRange(minimum, maximum);
    } else if (auto* bar = qobject_cast<QProgressBar*>(mWidget.data())) {
        bar->setRange(minimum, maximum);
    } else if (auto* circle = dynamic_cast<CircleProgress*>(mWidget.data())) {
        circle->SetMaximum(maximum);
    }
}

void Control::ClearItems() {
    QuietScope quiet(mQuiet);
    // The stored items are cleared for every kind of widget.
    mItems.clear();
    if (auto* combo = qobject_cast<QComboBox*>(mWidget.data())) {
        combo->clear();
    } else if (auto* list = qobject_cast<QListWidget*>(mWidget.data())) {
        list->clear();
    }
}

void Control::AddItem(const std::string& text, const std::string& userData) {
    QuietScope quiet(mQuiet);
    if (auto* combo = qobject_cast<QComboBox*>(mWidget.data())) {
        combo->addItem(Shown(text));
    } else if (auto* list = qobject_cast<QListWidget*>(mWidget.data())) {
        list->addItem(Shown(text));
    } else {
        // Widgets without a list record nothing, which keeps ItemCount in step with what the
        // widget shows.
        return;
    }
    mItems.push_back({text, userData});
}

int Control::ItemCount() const {
    return static_cast<int>(mItems.size());
}

std::string Control::ItemText(int index) const {
    return index >= 0 && index < ItemCount() ? mItems[static_cast<size_t>(index)].text
                                             : std::string();
}

std::string Control::ItemUserData(int index) const {
    return index >= 0 && index < ItemCount() ? mItems[static_cast<size_t>(index)].userData
                                             : std::string();
}

// Read from the widget, so it follows selections the user makes; -1 when nothing is selected.
int Control::SelectedIndex() const {
    if (auto* combo = qobject_cast<QComboBox*>(mWidget.data()))
        return combo->currentIndex();
    if (auto* list = qobject_cast<QListWidget*>(mWidget.data()))
        return list->currentRow();
    return -1;
}

void Control::SelectItem(int index, bool notify) {
    // -1 is accepted and clears the selection; any index past the last item is ignored.
    if (index < -1 || index >= ItemCount()) {
        return;
    }
    {
        QuietScope quiet(mQuiet);
        if (auto* combo = qobject_cast<QComboBox*>(mWidget.data())) {
            combo->setCurrentIndex(index);
        } else if (auto* list = qobject_cast<QListWidget*>(mWidget.data())) {
            list->setCurrentRow(index);
        }
    }
    // The notification is sent after the inner scope has closed, so it is not dropped unless a
    // caller's own scope is still open.
    if (notify) {
        Notify(kNotifyItemSelect);
    }
}

void Control::SetItemVisible(int index, bool visible) {
    auto* combo = qobject_cast<QComboBox*>(mWidget.data());
    if (combo == nullptr || index < 0 || index >= combo->count()) {
        return;
    }
    // Hides the row in the popup list; this works only when the combo's view is a QListView.
    if (auto* view = qobject_cast<QListView*>(combo->view())) {
        view->setRowHidden(index, !visible);
    }
    // A hidden item must not be reachable by the keyboard or the wheel either.
    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model())) {
        if (QStandardItem* item = model->item(index)) {
            // Showing the item again enables it again.
            item->setEnabled(visible);
        }
    }
}

bool Control::ItemVisible(int index) const {
    auto* combo = qobject_cast<QComboBox*>(mWidget.data());
    if (combo == nullptr || index < 0 || index >= combo->count()) {
        return false;
    }
    auto* view = qobject_cast<QListView*>(combo->view());
    // A view that is not a QListView cannot hide rows, so every item in range counts as visible.
    // The item's enabled state is not checked here.
    return view == nullptr || !view->isRowHidden(index);
}

void Control::SetFocus() {
    if (mWidget) {
        mWidget->setFocus(Qt::OtherFocusReason);
    }
}

bool Control::HasFocus() const {
    return mWidget && mWidget->hasFocus();
}

void Control::SelectAllText() {
    if (auto* edit = qobject_cast<QLineEdit*>(mWidget.data())) {
        edit->selectAll();
    }
}

void Control::Activate() {
    auto* button = qobject_cast<QAbstractButton*>(mWidget.data());
    // A widget that is not a button, or a disabled one, takes no click and raises nothing.
    if (button == nullptr || !button->isEnabled()) {
        return;
    }
    // A checkable button that is not yet checked is checked first, raising its toggle notification
    // before the click. A checked one stays checked.
    if (button->isCheckable() && !button->isChecked()) {
        SetSelected(true, true);
    }
    Notify(kNotifyClick);
}

}  // namespace toolkit
