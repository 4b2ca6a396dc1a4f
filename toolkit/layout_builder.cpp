/*
 * Builds a window's Qt widgets and their controls from a parsed layout tree. BuildChildren walks
 * each element: MakeWidget picks a widget by tag (or asks the context's custom builder), then a
 * Control is made, handed to the window, given the shared attributes by ApplyCommon, wired to
 * notifications by ConnectSignals and watched by the top widget, with containers and tab layouts
 * built recursively. ApplyRootAttributes applies the root element's size, caption, font, theme and
 * background. Lengths are multiplied through Scaled by context.scale. Signals are connected only
 * after the attributes are applied, so initial checked states, slider values and item selections
 * set while building raise no notification.
 */
#include "toolkit/layout_builder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSlider>
#include <QStackedWidget>
#include <QVariant>

#include "toolkit/layout_spec.h"
#include "toolkit/skin.h"
#include "toolkit/skin_slider.h"
#include "toolkit/skin_widgets.h"
#include "toolkit/text_resources.h"

namespace toolkit {

namespace {

// Static storage, so the reference Attr returns for a missing attribute stays valid for as long as
// callers keep it.
const std::string kEmpty;

// A missing attribute and an empty one both read as ""; where the difference matters (text,
// tooltip, images) callers use node.Attribute directly.
const std::string& Attr(const XmlElement& node, const char* key) {
    const std::string* value = node.Attribute(key);
    return value != nullptr ? *value : kEmpty;
}

// Matches substrings, so "topleft" and "left top" both work. "bottom" wins over "top" and "left"
// over "right"; for example "bottomright" gives AlignRight | AlignBottom, and "" centres both
// ways.
Qt::Alignment AlignmentOf(const std::string& align) {
    Qt::Alignment vertical = Qt::AlignVCenter;
    if (align.find("top") != std::string::npos)
        vertical = Qt::AlignTop;
    if (align.find("bottom") != std::string::npos)
        vertical = Qt::AlignBottom;
    if (align.find("left") != std::string::npos)
        return Qt::AlignLeft | vertical;
    if (align.find("right") != std::string::npos)
        return Qt::AlignRight | vertical;
    return Qt::AlignHCenter | vertical;
}

// Reads the spec's leading digits as a pixel size: "14b" gives 14 scaled by the display, never
// below 6, and bold. A size outside 1..199 keeps the inherited size. Bold is set or cleared by
// whether 'b' appears anywhere, so a spec without it drops a parent's bold.
QFont FontOf(const XmlElement& node, QFont font, int scale) {
    const std::string& spec = Attr(node, "font");
    if (spec.empty()) {
        return font;
    }
    // When the spec is all digits, find_first_not_of returns npos and substr takes the whole
    // string.
    int size = ParseInt(spec.substr(0, spec.find_first_not_of("0123456789")), 0);
    if (size > 0 && size < 200) {
        font.setPixelSize(qMax(6, Scaled(size, scale)));
    }
    font.setBold(spec.find('b') != std::string::npos);
    return font;
}

// Only the four skin button classes can report a user toggle; any other button, such as a custom
// one, reads false, so its toggles notify at once.
bool UserToggling(QAbstractButton* button) {
    if (auto* b = dynamic_cast<SkinButton*>(button))
        return b->UserToggling();
    if (auto* b = dynamic_cast<SkinCheckBox*>(button))
        return b->UserToggling();
    if (auto* b = dynamic_cast<SkinRadioButton*>(button))
        return b->UserToggling();
    if (auto* b = dynamic_cast<SwitchButton*>(button))
        return b->UserToggling();
    return false;
}

// Called when a click arrives and when an exclusive group unchecks a button, on whichever of the
// four skin classes the button is; other classes are left alone.
void TakeUserToggle(QAbstractButton* button) {
    if (auto* b = dynamic_cast<SkinButton*>(button))
        b->TakeUserToggle();
    if (auto* b = dynamic_cast<SkinCheckBox*>(button))
        b->TakeUserToggle();
    if (auto* b = dynamic_cast<SkinRadioButton*>(button))
        b->TakeUserToggle();
    if (auto* b = dynamic_cast<SwitchButton*>(button))
        b->TakeUserToggle();
}

// Orders a button's notifications: a toggle from the user defers "selectchanged" until after
// "click", while any other toggle notifies at once. For example, a user click on an unchecked
// option raises "click" then "selectchanged" on it, and the option its group unchecks gets
// "selectchanged" from the toggled handler.
void ConnectButton(Control* control, QAbstractButton* button) {
    QObject::connect(button, &QAbstractButton::toggled, button, [control, button](bool checked) {
        bool user = UserToggling(button);
        // An exclusive group unchecks the previous option through the same
        // path as a user's toggle; that one is never followed by a click.
        if (!checked && button->group() != nullptr && button->group()->exclusive()) {
            TakeUserToggle(button);
            user = false;
        }
        // The quiet check comes after the user mark is taken, so a programmatic change still
        // consumes the mark.
        if (control->Quiet()) {
            return;
        }
        if (user) {
            // The flag lives on the control and is read and cleared by the clicked handler.
            control->PendingSelectChanged() = true;  // raised after the click
        } else {
            control->Notify(kNotifySelectChanged);
        }
    });
    QObject::connect(button, &QAbstractButton::clicked, button, [control, button] {
        TakeUserToggle(button);
        // A handler of the click may destroy the button; the guard drops the pending
        // "selectchanged" rather than touching it afterwards.
        QPointer<QAbstractButton> alive(button);
        control->Notify(kNotifyClick);
        if (alive && control->PendingSelectChanged()) {
            control->PendingSelectChanged() = false;
            control->Notify(kNotifySelectChanged);
        }
    });
}

// Each state image is optional; a missing attribute leaves that state as the button already has
// it. Images are taken from the skin at the display scale.
void SetStateImages(SkinButton* button, const XmlElement& node, int scale) {
    static const std::pair<const char*, ButtonState> kStates[] = {
        {"normalimage", ButtonState::Normal},     {"hotimage", ButtonState::Hot},
        {"pushedimage", ButtonState::Pushed},     {"disabledimage", ButtonState::Disabled},
        {"selectedimage", ButtonState::Selected},
    };
    for (const auto& [key, state] : kStates) {
        if (const std::string* name = node.Attribute(key)) {
            button->SetStateImage(state, Skin::Instance().Image(*name, scale));
        }
    }
    if (const std::string* fore = node.Attribute("foreimage")) {
        button->SetForeImage(Skin::Instance().Image(*fore, scale));
    }
}

// look "check" or "radio" picks a check box or a radio button; any other look, including none,
// makes an image button.
QAbstractButton* MakeOption(const XmlElement& node, QWidget* parent, const BuildContext& context) {
    const std::string& look = Attr(node, "look");
    QAbstractButton* button;
    if (look == "check") {
        button = new SkinCheckBox(parent);
    } else if (look == "radio") {
        button = new SkinRadioButton(parent);
    } else {
        auto* skinButton = new SkinButton(parent);
        SetStateImages(skinButton, node, context.scale);
        button = skinButton;
    }
    button->setCheckable(true);
    button->setChecked(ParseBool(node.Attribute("selected"), false));
    const std::string& group = Attr(node, "group");
    if (!group.empty()) {
        // The group is found by name among the top widget's direct children, so options with the
        // same group anywhere in the window share one exclusive QButtonGroup, owned by the top
        // widget.
        QString groupName = QString::fromStdString("tqGroup_" + group);
        auto* buttonGroup =
            context.top.findChild<QButtonGroup*>(groupName, Qt::FindDirectChildrenOnly);
        if (buttonGroup == nullptr) {
            buttonGroup = new QButtonGroup(&context.top);
            buttonGroup->setObjectName(groupName);
            buttonGroup->setExclusive(true);
        }
        buttonGroup->addButton(button);
    }
    return button;
}

// Builds the items of a combo or list from its Item children; a hidden item is marked through
// ItemCount() - 1, the index just added.
void AddItems(const XmlElement& node, Control* control) {
    for (const auto& child : node.children) {
        if (child.name == "Item") {
            control->AddItem(Attr(child, "text"), Attr(child, "userdata"));
            if (!ParseBool(child.Attribute("visible"), true)) {
                control->SetItemVisible(control->ItemCount() - 1, false);
            }
        }
    }
    // A combo shows its first item unless the layout chooses another.
    int selected = ParseInt(Attr(node, "selected"), control->ItemCount() > 0 ? 0 : -1);
    // notify is false, so building raises no "itemselect".
    control->SelectItem(selected, false);
}

// A null widget means the tag made nothing and the element is skipped; kind stays Custom for
// widgets from the context's builder.
struct Made {
    QWidget* widget = nullptr;
    ControlKind kind = ControlKind::Custom;
};

// Ranges default to 0..100 for sliders and progress bars, with a slider step of 1. The multiline
// Edit test must come before the plain Edit one, which would otherwise take every Edit.
Made MakeWidget(const BuildContext& context, const XmlElement& node, QWidget* parent) {
    const std::string& tag = node.name;
    if (tag == "Label") {
        auto* label = new QLabel(parent);
        label->setAlignment(AlignmentOf(Attr(node, "align")));
        label->setWordWrap(ParseBool(node.Attribute("wrap"), false));
        return {label, ControlKind::Label};
    }
    if (tag == "Image") {
        auto* label = new QLabel(parent);
        label->setAlignment(Qt::AlignCenter);
        return {label, ControlKind::Image};
    }
    if (tag == "Button") {
        auto* button = new SkinButton(parent);
        SetStateImages(button, node, context.scale);
        button->setFocusPolicy(Qt::TabFocus);
        return {button, ControlKind::Button};
    }
    if (tag == "Option") {
        QAbstractButton* button = MakeOption(node, parent, context);
        button->setFocusPolicy(Qt::TabFocus);
        return {button, ControlKind::Option};
    }
    if (tag == "Switch") {
        auto* button = new SwitchButton(parent);
        button->setChecked(ParseBool(node.Attribute("selected"), false));
        return {button, ControlKind::Switch};
    }
    if (tag == "Slider") {
        bool vertical = Attr(node, "orientation") == "vertical";
        auto* slider =
            new SkinSlider(vertical ? Qt::Vertical : Qt::Horizontal, parent, context.scale);
        slider->setRange(ParseInt(Attr(node, "min"), 0), ParseInt(Attr(node, "max"), 100));
        slider->SetStep(ParseInt(Attr(node, "step"), 1));
        slider->setValue(ParseInt(Attr(node, "value"), 0));
        slider->setFocusPolicy(Qt::StrongFocus);
        return {slider, ControlKind::Slider};
    }
    // A note of several lines: the text is kept as typed, line breaks and all.
    if (tag == "Edit" && ParseBool(node.Attribute("multiline"), false)) {
        auto* box = new QPlainTextEdit(parent);
        box->setTabChangesFocus(true);
        box->setProperty("tqPrompt", QString::fromStdString(Attr(node, "prompt")));
        return {box, ControlKind::Edit};
    }
    if (tag == "Edit") {
        auto* edit = new QLineEdit(parent);
        edit->setAlignment(AlignmentOf(Attr(node, "align")));
        int maxChars = ParseInt(Attr(node, "maxchar"), 0);
        if (maxChars > 0) {
            edit->setMaxLength(maxChars);
        }
        edit->setReadOnly(ParseBool(node.Attribute("readonly"), false));
        edit->setProperty("tqPrompt", QString::fromStdString(Attr(node, "prompt")));
        return {edit, ControlKind::Edit};
    }
    if (tag == "Combo") {
        auto* combo = new QComboBox(parent);
        combo->setFocusPolicy(Qt::StrongFocus);
        return {combo, ControlKind::Combo};
    }
    if (tag == "List") {
        return {new QListWidget(parent), ControlKind::List};
    }
    if (tag == "Container") {
        auto* panel = new SkinPanel(parent);
        if (auto color = ParseColor(Attr(node, "bkcolor")))
            panel->SetBackground(*color);
        if (auto border = ParseColor(Attr(node, "bordercolor"))) {
            panel->SetBorder(*border, qMax(1, ParseInt(Attr(node, "bordersize"), 1)),
                             Scaled(ParseInt(Attr(node, "round"), 0), context.scale));
        }
        if (const std::string* image = node.Attribute("bkimage")) {
            panel->SetImage(Skin::Instance().Image(*image, context.scale));
        }
        return {panel, ControlKind::Container};
    }
    if (tag == "TabLayout") {
        return {new QStackedWidget(parent), ControlKind::TabLayout};
    }
    if (tag == "Progress") {
        auto* bar = new QProgressBar(parent);
        bar->setRange(ParseInt(Attr(node, "min"), 0), ParseInt(Attr(node, "max"), 100));
        bar->setValue(ParseInt(Attr(node, "value"), 0));
        bar->setTextVisible(ParseBool(node.Attribute("showtext"), false));
        if (Attr(node, "orientation") == "vertical") {
            bar->setOrientation(Qt::Vertical);
        }
        return {bar, ControlKind::Progress};
    }
    // Unknown tags go to the context's builder, which also sees the window; a null result makes
    // the element, and its children, be skipped.
    if (context.builder) {
        if (QWidget* custom = context.builder(tag, node, parent, context.window)) {
            return {custom, ControlKind::Custom};
        }
    }
    return {};
}

// Only buttons, sliders, combos and lists get signals here; labels, edits, containers and tab
// layouts raise nothing through this function.
void ConnectSignals(Control* control, QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        ConnectButton(control, button);
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
        QObject::connect(slider, &QSlider::valueChanged, slider, [control, slider](int) {
            // While the thumb is dragged each change raises "movevaluechanged"; the release then
            // raises "valuechanged" once, and changes by keys or clicks on the track raise
            // "valuechanged" directly.
            control->Notify(slider->isSliderDown() ? kNotifyMoveValueChanged : kNotifyValueChanged);
        });
        QObject::connect(slider, &QSlider::sliderReleased, slider,
                         [control] { control->Notify(kNotifyValueChanged); });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // activated fires only for the user's choice, so SelectItem on a combo stays silent unless
        // asked to notify.
        QObject::connect(combo, &QComboBox::activated, combo,
                         [control](int) { control->Notify(kNotifyItemSelect); });
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        // currentRowChanged fires on programmatic row changes as well as the user's.
        QObject::connect(list, &QListWidget::currentRowChanged, list,
                         [control](int) { control->Notify(kNotifyItemSelect); });
        QObject::connect(list, &QListWidget::itemClicked, list,
                         [control](QListWidgetItem*) { control->Notify(kNotifyItemClick); });
    }
}

// Only "bkcolor" becomes style here, written as #AARRGGBB so its alpha is kept; containers get an
// empty string because MakeWidget already gave the panel its background.
QString OwnStyle(const XmlElement& node, const Made& made) {
    QString style;
    if (made.kind == ControlKind::Container) {
        return style;  // containers paint their own background
    }
    if (auto color = ParseColor(Attr(node, "bkcolor"))) {
        style += QString("background-color: %1;").arg(ColorFromArgb(*color).name(QColor::HexArgb));
    }
    return style;
}

// Order matters: user data and own style come before the text colour, which SetTextColor combines
// with the kept style; the elide flag before the text; items after the text; enabled and visible
// last.
void ApplyCommon(const BuildContext& context, const XmlElement& node, const Made& made,
                 Control* control) {
    QWidget* widget = made.widget;
    // "pos" is in layout units; each of x, y, width and height is scaled separately.
    if (auto rect = ParseRect(Attr(node, "pos"))) {
        int s = context.scale;
        widget->setGeometry(Scaled(rect->x, s), Scaled(rect->y, s), Scaled(rect->width, s),
                            Scaled(rect->height, s));
    }
    // Fonts start from the parent's, which the window scaled with the
    // display: the window's own style sheet stops Qt from handing fonts down.
    const QWidget* parent = widget->parentWidget();
    widget->setFont(
        FontOf(node, parent != nullptr ? parent->font() : widget->font(), context.scale));
    // Set before the text, which is cut to fit from the start.
    widget->setProperty("tqElide", ParseBool(node.Attribute("elide"), false));
    const std::string& themeClass = Attr(node, "class");
    if (!themeClass.empty()) {
        widget->setProperty("class", QString::fromStdString(themeClass));
    }
    control->SetUserData(Attr(node, "userdata"));
    control->SetOwnStyle(OwnStyle(node, made));
    if (auto color = ParseColor(Attr(node, "textcolor"))) {
        control->SetTextColor(*color);
    }
    if (const std::string* text = node.Attribute("text")) {
        control->SetText(*text);
    }
    if (const std::string* tip = node.Attribute("tooltip")) {
        control->SetToolTip(*tip);
    }
    if (made.kind == ControlKind::Image) {
        control->SetImage(Attr(node, "image"));
    }
    // Custom widgets that are buttons take "selected" here, since MakeWidget knows nothing of
    // their attributes.
    if (auto* button = qobject_cast<QAbstractButton*>(widget);
        button && made.kind == ControlKind::Custom) {
        button->setChecked(ParseBool(node.Attribute("selected"), false));
    }
    if (made.kind == ControlKind::Combo || made.kind == ControlKind::List) {
        AddItems(node, control);
    }
    widget->setEnabled(ParseBool(node.Attribute("enabled"), true));
    widget->setVisible(ParseBool(node.Attribute("visible"), true));
}

}  // namespace

// Item elements are skipped because AddItems already turned them into items of their combo or
// list. A child's pump is its own "pump" attribute, or its parent's when it has none.
void BuildChildren(const BuildContext& context, const XmlElement& node, QWidget* parent,
                   const std::string& pump) {
    for (const auto& child : node.children) {
        if (child.name == "Item") {
            continue;
        }
        Made made = MakeWidget(context, child, parent);
        if (made.widget == nullptr) {
            continue;
        }
        std::string childPump = child.AttributeOr("pump", pump);
        std::string name = Attr(child, "name");
        made.widget->setObjectName(QString::fromStdString(name));
        // The window takes ownership of the Control; the widget carries a raw pointer to it in
        // "tqControl", for code that holds only the widget.
        auto owned = std::make_unique<Control>(context.window, made.widget, made.kind, name);
        Control* control = owned.get();
        control->SetPumpName(childPump);
        made.widget->setProperty("tqControl", QVariant::fromValue(static_cast<void*>(control)));
        context.window.RegisterControl(std::move(owned));
        // Attributes are applied after the control is registered, so they go through the Control
        // and are kept in its records.
        ApplyCommon(context, child, made, control);
        ConnectSignals(control, made.widget);
        context.top.Watch(made.widget);
        // Containers recurse with themselves as parent and their own pump passed down.
        if (made.kind == ControlKind::Container) {
            BuildChildren(context, child, made.widget, childPump);
        } else if (made.kind == ControlKind::TabLayout) {
            auto* stack = static_cast<QStackedWidget*>(made.widget);
            // Each child of a tab layout becomes one page: the page node is wrapped in a new
            // element so that BuildChildren builds the node itself, not only its children, inside
            // the page's holder widget.
            for (const auto& pageNode : child.children) {
                XmlElement wrapper;
                wrapper.children.push_back(pageNode);
                auto* holder = new QWidget(stack);
                stack->addWidget(holder);
                BuildChildren(context, wrapper, holder, childPump);
            }
            // Defaults to the first page; an index outside the pages leaves the stack's current
            // page as it is.
            int selected = ParseInt(Attr(child, "selected"), 0);
            if (selected >= 0 && selected < stack->count()) {
                stack->setCurrentIndex(selected);
            }
        }
    }
}

// The window's size and caption height are scaled; its font size defaults to 12 layout pixels,
// scaled and never below 6.
void ApplyRootAttributes(const BuildContext& context, const XmlElement& root) {
    WindowWidget& top = context.top;
    if (auto size = ParseSize(Attr(root, "size"))) {
        top.resize(Scaled(size->width, context.scale), Scaled(size->height, context.scale));
    }
    top.SetCaptionHeight(Scaled(ParseInt(Attr(root, "caption"), 0), context.scale));
    QFont font = top.font();
    font.setPixelSize(qMax(6, Scaled(ParseInt(Attr(root, "fontsize"), 12), context.scale)));
    top.setFont(font);
    QString style;
    if (const std::string* theme = root.Attribute("theme")) {
        // The theme is set on the application, so that popup menus, combo
        // lists and file dialogs, which are windows of their own, share it,
        // with the window's display scale: its lengths and the application's
        // font, which those windows take their text from.
        if (auto qss = Skin::Instance().ReadFile(*theme)) {
            QString sheet = QString::fromStdString(ScaleStyleSheet(*qss, context.scale));
            QFont appFont = QApplication::font();
            // The application font is set to 12 scaled pixels whatever the window's own
            // "fontsize".
            const int appPixels = qMax(6, Scaled(12, context.scale));
            // Font and style sheet are set only when they differ, so building another window at
            // the same scale does not restyle every widget again.
            if (appFont.pixelSize() != appPixels) {
                appFont.setPixelSize(appPixels);
                QApplication::setFont(appFont);
            }
            if (qApp->styleSheet() != sheet) {
                qApp->setStyleSheet(sheet);
            }
        }
    }
    if (auto color = ParseColor(Attr(root, "bkcolor"))) {
        top.setAutoFillBackground(true);
        QPalette palette = top.palette();
        palette.setColor(QPalette::Window, ColorFromArgb(*color));
        top.setPalette(palette);
        // The palette takes the full colour, while name() writes only #RRGGBB, dropping the alpha;
        // the rule reaches only a widget named "tqWindow".
        style += QString("\nQWidget#tqWindow { background-color: %1; }")
                     .arg(ColorFromArgb(*color).name());
    }
    // The window's style sheet is replaced whole, so it ends up empty when the root has no
    // "bkcolor".
    top.setStyleSheet(style);
}

}  // namespace toolkit
