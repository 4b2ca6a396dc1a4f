/*
 * Runs a modal list of the amplifier's stored scene slots in one of three modes (load, save as or
 * delete) and acts on the selected slot after a confirmation. Each row has two independent states.
 * mSelected is drawn as a frame and is moved by the mouse and arrow keys through the RowInput
 * event filter; mHighlighted is the current scene, drawn as a coloured background. An action posts
 * WM_SHOW_LOADING, sets the 1-based scene id, registers this window with the link and starts a
 * worker thread in the scene store. The results come back as window messages handled in OnMessage,
 * which hides the loading view, reports a save and moves the highlight. The registration is
 * released when the modal run ends and again on destruction.
 */
#include "ui/dialogs/scene_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <cstdio>

#include "app/log.h"
#include "controller/core/controller_messages.h"
#include "device/window_messages.h"
#include "model/scene_name_codec.h"
#include "toolkit/skin_widgets.h"
#include "toolkit/text_resources.h"
#include "ui/dialogs/loading_window.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/name_box.h"

namespace ui {
namespace {

using controller::SceneWindowMode;

// Scaled by the window's percentage scale, so at a scale of 150 it gives 25 * 150 / 100 = 37
// pixels.
constexpr int kHeaderHeight = 25;
// The selected row's frame, and the texts of the current scene's row, dark
// enough to read on its yellow.
constexpr uint32_t kSelectedFrame = 0xFF3D8BFD;
constexpr uint32_t kTextOnCurrent = 0xFF15181D;
constexpr uint32_t kText = 0xFFD9DEE6;
constexpr uint32_t kNumberText = 0xFF8A95A4;

// Row 3 is the control named "listitem3"; row numbers start at 0 while scene numbers start at 1.
std::string RowName(int row) {
    return "listitem" + std::to_string(row);
}

// Converts the UTF-16 scene names kept by the store to UTF-8 for the toolkit's texts.
std::string Utf8(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

}  // namespace

// Mouse and keys on the list: a press selects a row, a double-click or
// Enter activates the selected row, the arrow keys move the selection.
class CSceneWnd::RowInput : public QObject {
public:
    RowInput(CSceneWnd& window, QObject* parent) : QObject(parent), mWindow(window) {}

protected:
    // Only row widgets carry the tqSceneRow property, which Prepare sets, so events on the list
    // itself get row -1 and mouse presses there are passed on untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const int row = watched->property("tqSceneRow").isValid()
                            ? watched->property("tqSceneRow").toInt()
                            : -1;
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                if (row >= 0 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                    mWindow.SelectRow(row);
                    if (QWidget* list = ListWidget()) {
                        // Focus goes to the list after a click so that the arrow and Enter keys
                        // that follow reach this filter.
                        list->setFocus(Qt::MouseFocusReason);
                    }
                    return true;
                }
                break;
            case QEvent::MouseButtonDblClick:
                if (row >= 0 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                    mWindow.SelectRow(row);
                    Activate(row);
                    return true;
                }
                break;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                const int selected = mWindow.SelectedRow();
                if (key == Qt::Key_Down || key == Qt::Key_Up) {
                    const int step = key == Qt::Key_Down ? 1 : -1;
                    // With nothing selected, either arrow selects row 0; at the first or last row
                    // the key moves nothing but is still consumed.
                    const int next = selected < 0 ? 0 : selected + step;
                    if (next >= 0 && next < kSceneRows) {
                        mWindow.SelectRow(next);
                    }
                    return true;
                }
                // Enter with no selection falls through to the default handling.
                if ((key == Qt::Key_Return || key == Qt::Key_Enter) && selected >= 0) {
                    Activate(selected);
                    return true;
                }
                break;
            }
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* ListWidget() const {
        toolkit::Control* list = mWindow.Find("listview");
        return list != nullptr ? list->Widget() : nullptr;
    }
    // Builds an itemactivate notification named after the row and sends it through SendNotify, so
    // Notify's itemactivate branch runs the action.
    void Activate(int row) {
        toolkit::Control* item = mWindow.Find(RowName(row));
        toolkit::Notification notification;
        notification.type = "itemactivate";
        notification.sender = item;
        notification.name = RowName(row);
        notification.userData = std::to_string(row);
        notification.userDataInt = row;
        mWindow.SendNotify(notification);
    }

    CSceneWnd& mWindow;
};

CSceneWnd::CSceneWnd(SceneWindowMode mode, controller::EqualizerManager& manager)
    : DialogFrame("MsgWnd", "scenewnd"), mMode(mode), mManager(manager) {}

// Releases the link registration also when the window is destroyed without Run having been called.
CSceneWnd::~CSceneWnd() {
    mManager.Link().ReleaseSceneWnd(Handle());
}

void CSceneWnd::Prepare(toolkit::Window* owner) {
    CreateOver(owner, "XML_SENCE_PROFILE");
    if (toolkit::Control* header = Find("list_header"); header != nullptr && header->Widget()) {
        header->Widget()->setFixedHeight(kHeaderHeight * Scale() / 100);
    }
    toolkit::Control* list = Find("listview");
    if (list != nullptr && list->Widget() != nullptr) {
        // The filter is parented to the list widget, so Qt deletes it together with the widget.
        mRowInput = new RowInput(*this, list->Widget());
        list->Widget()->setFocusPolicy(Qt::StrongFocus);
        list->Widget()->installEventFilter(mRowInput);
        for (int row = 0; row < kSceneRows; ++row) {
            toolkit::Control* item = Find(RowName(row));
            if (item == nullptr || item->Widget() == nullptr) {
                continue;
            }
            // The property tells the filter which row a watched widget is.
            item->Widget()->setProperty("tqSceneRow", row);
            item->Widget()->installEventFilter(mRowInput);
            // The labels pass the mouse on to their row.
            for (QWidget* label : item->Widget()->findChildren<QWidget*>()) {
                label->setAttribute(Qt::WA_TransparentForMouseEvents);
            }
        }
    }
    // Every row is drawn once before the highlight is set, so the rows start with no frame and no
    // background.
    for (int row = 0; row < kSceneRows; ++row) {
        ShowRowLook(row);
    }
    // Scene ids start at 1, so id 3 highlights row 2, and an id below 1 leaves every row
    // unhighlighted.
    if (mManager.Scenes().SceneId() >= 1) {
        UpdateCurrentScene(mManager.Scenes().SceneId() - 1);
    }
    // Registered before the scene id is requested, because the reply is handled in this window's
    // OnMessage.
    mManager.Link().SetSceneWnd(Handle());
    // The answer comes back later as WM_FLASH_SCENE_ID.
    mManager.Link().Get_Scene_Id();

    static constexpr const char* kTitles[] = {"${load_scene}", "${save_as_scene}",
                                              "${delete_scene}"};
    static constexpr const char* kConfirms[] = {"${load}", "${save}", "${delete}"};
    // Both arrays are indexed by the mode's numeric value, so their order must follow
    // SceneWindowMode.
    const int mode = static_cast<int>(mMode);
    if (toolkit::Control* title = Find("MessageTitle")) {
        title->SetText(kTitles[mode]);
    }
    ShowSystemTitle(owner);
    if (toolkit::Control* confirm = Find("confirm_btn")) {
        confirm->SetText(kConfirms[mode]);
    }
    if (toolkit::Control* cancel = Find("cancel_btn")) {
        cancel->SetText("${exit}");
    }
    FillRows();
}

// Returns the modal result and releases the link registration as soon as the window closes.
int CSceneWnd::Run() {
    const int code = RunModal();
    mManager.Link().ReleaseSceneWnd(Handle());
    return code;
}

// Finds a named label inside a row widget and returns the toolkit control stored in its tqControl
// property; if any step is missing it returns null.
toolkit::Control* CSceneWnd::RowLabel(int row, const char* name) const {
    toolkit::Control* item = Find(RowName(row));
    if (item == nullptr || item->Widget() == nullptr) {
        return nullptr;
    }
    QWidget* label = item->Widget()->findChild<QWidget*>(QString::fromLatin1(name));
    return label != nullptr
               ? static_cast<toolkit::Control*>(label->property("tqControl").value<void*>())
               : nullptr;
}

void CSceneWnd::ShowRowName(int row, const std::u16string& name) {
    if (toolkit::Control* value = RowLabel(row, "value")) {
        value->SetText(Utf8(name));
    }
}

void CSceneWnd::FillRows() {
    for (int row = 0; row < kSceneRows; ++row) {
        ShowRowName(row, mManager.Scenes().SceneName(row));
    }
}

// The background follows the highlight and the frame follows the selection, independently, so one
// row can show both; highlighted rows switch their texts to the dark colours.
void CSceneWnd::ShowRowLook(int row) {
    toolkit::Control* item = Find(RowName(row));
    if (item == nullptr) {
        return;
    }
    const bool current = row == mHighlighted;
    item->SetBkColor(current ? kCurrentSceneColor : 0);
    if (auto* panel = dynamic_cast<toolkit::SkinPanel*>(item->Widget())) {
        panel->SetBorder(row == mSelected ? kSelectedFrame : 0, 2, 3);
    }
    if (toolkit::Control* value = RowLabel(row, "value")) {
        value->SetTextColor(current ? kTextOnCurrent : kText);
    }
    if (toolkit::Control* number = RowLabel(row, "index")) {
        number->SetTextColor(current ? kTextOnCurrent : kNumberText);
    }
}

void CSceneWnd::SelectRow(int row) {
    // -1 is accepted and clears the selection, and selecting the same row again does nothing; only
    // the old and new rows are redrawn.
    if (row < -1 || row >= kSceneRows || row == mSelected) {
        return;
    }
    const int before = mSelected;
    mSelected = row;
    if (before >= 0) {
        ShowRowLook(before);
    }
    if (row >= 0) {
        ShowRowLook(row);
    }
}

void CSceneWnd::UpdateCurrentScene(int row) {
    app::Log("UpdateCurrentScene %d\n", row);
    // Any row outside 0..kSceneRows-1, such as -1, removes the highlight from every row.
    mHighlighted = row >= 0 && row < kSceneRows ? row : -1;
    for (int r = 0; r < kSceneRows; ++r) {
        ShowRowLook(r);
    }
    // Until the user picks a row, Load and Delete act on the highlighted
    // current scene; a save names its slot on purpose.
    if (mSelected < 0 && mMode != SceneWindowMode::kSaveAs) {
        SelectRow(mHighlighted);
    }
}

// The translated key is a printf format that takes the scene number and, when a name is given, the
// name as UTF-8; output longer than 511 bytes is cut.
std::string CSceneWnd::Format(const char* key, int scene, const std::u16string* name) {
    const std::string format = toolkit::Translate(key);
    char text[512];
    if (name != nullptr) {
        std::snprintf(text, sizeof text, format.c_str(), scene, Utf8(*name).c_str());
    } else {
        std::snprintf(text, sizeof text, format.c_str(), scene);
    }
    return text;
}

void CSceneWnd::Notify(const toolkit::Notification& notification) {
    LogNotification(notification);
    // rfind from position 0 tests that the name starts with "listitem", so only row activations
    // take this branch.
    if (notification.type == "itemactivate" && notification.name.rfind("listitem", 0) == 0) {
        ActOnSelection(true);
        DefaultNotify(notification);
        return;
    }
    if (IsClickOn(notification, "confirm_btn")) {
        app::Log("Click confirm_btn\n");
        ActOnSelection(false);
        return;
    }
    // Cancel closes with code 0 and starts nothing.
    if (IsClickOn(notification, "cancel_btn")) {
        app::Log("Click cancel_btn\n");
        Close(0);
        return;
    }
    DefaultNotify(notification);
}

// A row activated moves the highlight to it whatever comes of the action
// (load and save); the button moves it only for a save that started.
void CSceneWnd::ActOnSelection(bool fromRow) {
    // Row s maps to scene s + 1 for the store and the amplifier; a delete never moves the
    // highlight.
    const int s = mSelected;
    const bool valid = s >= 0 && s < kSceneRows;
    switch (mMode) {
        case SceneWindowMode::kSaveAs:
            app::Log("SENCE_SAVE id = %d\n", s);
            if (fromRow) {
                if (valid) {
                    Save(s + 1);
                }
                UpdateCurrentScene(s);
            } else if (valid && Save(s + 1)) {
                UpdateCurrentScene(s);
            }
            break;
        case SceneWindowMode::kLoad:
            app::Log("SENCE_LOAD id = %d\n", s);
            if (valid) {
                Load(s + 1);
            }
            if (fromRow) {
                UpdateCurrentScene(s);
            }
            break;
        case SceneWindowMode::kDelete:
            app::Log("SENCE_DELETE id = %d\n", s);
            if (valid) {
                Delete(s + 1);
            }
            break;
    }
}

bool CSceneWnd::Save(int scene) {
    app::Log("SaveSence\n");
    // Any name left from an earlier attempt is cleared first, so a cancelled save leaves no name
    // pending.
    mManager.Scenes().SetSceneNameToSave({});
    const int slot = scene - 1;
    const std::u16string before = mManager.Scenes().SceneName(slot);
    std::u16string name = before;
    // Only a slot that already has a name asks before it is overwritten; the name box then opens
    // with that old name to edit.
    if (!before.empty() &&
        ShowConfirmBox(this, "${tips}", Format("${save_scene_overwrite}", scene)) != kBoxConfirm) {
        return false;
    }
    if (ShowNameBox(this, name) != kBoxConfirm) {
        return false;
    }
    mManager.Scenes().SetSceneNameToSave(model::SceneNameToBytes(name));
    // An empty name skips the duplicate check; any other name already used by another slot stops
    // the save with a message naming that slot's number.
    if (!name.empty()) {
        for (int other = 0; other < kSceneRows; ++other) {
            if (other == slot || mManager.Scenes().SceneName(other) != name) {
                continue;
            }
            const std::string format = toolkit::Translate("${same_name_tips}");
            char text[512];
            std::snprintf(text, sizeof text, format.c_str(), Utf8(name).c_str(), other + 1,
                          Utf8(mManager.Scenes().SceneName(other)).c_str());
            ShowMessage(this, toolkit::Translate("${tips}"), text);
            // The amplifier keeps the slot's old name: so does the list.
            mManager.Scenes().SetSceneNameToSave({});
            return false;
        }
    }
    // The list shows the new name at once; the name to save and the scene id are both set before
    // the save thread starts.
    mManager.Scenes().SetSceneName(slot, name);
    ShowRowName(slot, name);
    // Posted rather than shown directly, so the loading view appears when the message loop hands
    // it to OnMessage.
    platform::PostMessage(Handle(), controller::WM_SHOW_LOADING, 0, 0);
    mManager.Scenes().SetSceneId(scene);
    mManager.Link().SetSceneWnd(Handle());
    mManager.Scenes().StartSaveSenceThread();
    return true;
}

bool CSceneWnd::Load(int scene) {
    app::Log("LoadSence\n");
    // The question includes the slot's name when it has one; an empty name uses the shorter text
    // with only the number.
    const std::u16string& name = mManager.Scenes().SceneName(scene - 1);
    const std::string question = name.empty() ? Format("${load_scene_tips2}", scene)
                                              : Format("${load_scene_tips1}", scene, &name);
    if (ShowConfirmBox(this, "${tips}", question) != kBoxConfirm) {
        return false;
    }
    platform::PostMessage(Handle(), controller::WM_SHOW_LOADING, 0, 0);
    mManager.Scenes().SetSceneId(scene);
    mManager.Link().SetSceneWnd(Handle());
    mManager.Scenes().StartLoadSenceThread();
    return true;
}

bool CSceneWnd::Delete(int scene) {
    app::Log("DeleteSence\n");
    const std::u16string name = mManager.Scenes().SceneName(scene - 1);
    const std::string question = name.empty() ? Format("${delete_scene_tips2}", scene)
                                              : Format("${delete_scene_tips1}", scene, &name);
    if (ShowConfirmBox(this, "${delete_scene}", question) != kBoxConfirm) {
        return false;
    }
    platform::PostMessage(Handle(), controller::WM_SHOW_LOADING, 0, 0);
    mManager.Scenes().SetSceneId(scene);
    mManager.Link().SetSceneWnd(Handle());
    // The slot's name is cleared and the list redrawn before the delete thread starts, not after
    // the amplifier answers.
    mManager.Scenes().SetSceneName(scene - 1, u"");
    FillRows();
    mManager.Scenes().StartDeleteSenceThread();
    return true;
}

void CSceneWnd::ShowLoading() {
    mLoading.Show(this);
}

void CSceneWnd::HideLoading() {
    mLoading.Hide();
}

void CSceneWnd::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam,
                          std::unique_ptr<platform::PostedRecord>& record) {
    switch (message) {
        case controller::WM_SHOW_LOADING:
            ShowLoading();
            return;
        case controller::WM_HIDE_LOADING:
            HideLoading();
            return;
        case device::WM_READ_FLASH_VALUE:
            // Shown for every acknowledgement, whatever its status.
            platform::PostMessage(Handle(), controller::WM_HIDE_LOADING, 0, 0);
            ShowMessage(this, toolkit::Translate("${tips}"),
                        toolkit::Translate("${save_scene_ok}"));
            break;
        // A delete answer only hides the loading view.
        case device::WM_FLASH_SCENE_DELETED:
            platform::PostMessage(Handle(), controller::WM_HIDE_LOADING, 0, 0);
            break;
        case device::WM_FLASH_SCENE_ID: {
            // lParam carries the current scene id, which starts at 1; an id below 1 is stored but
            // highlights no row.
            const int scene = static_cast<int>(lParam);
            mManager.Scenes().SetSceneId(scene);
            app::Log("FLASH_SCENE_ID/mSceneId %d\n", scene);
            if (scene >= 1) {
                UpdateCurrentScene(scene - 1);
            }
            break;
        }
        default:
            break;
    }
    // Every message except the two loading messages also goes on to the base handler.
    DialogFrame::OnMessage(message, wParam, lParam, record);
}

// Uses Run rather than RunModal, so the link registration ends when the window closes.
int OpenSceneWindow(toolkit::Window* owner, SceneWindowMode mode,
                    controller::EqualizerManager& manager) {
    CSceneWnd window(mode, manager);
    window.Prepare(owner);
    return window.Run();
}

}  // namespace ui
