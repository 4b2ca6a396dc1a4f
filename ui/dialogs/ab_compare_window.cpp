/*
 * A modal window for A/B comparison through controller::AbCompare, with A as one side and B as a
 * snapshot, a file or a scene read from the amplifier. Prepare builds the window, may begin the
 * comparison with the snapshot, fills the scene list, registers a scene-read listener (cleared
 * again in the destructor) and starts a timer that watches the link. Clicks go through Notify to
 * the controller, and ShowState then redraws the buttons and text from the controller's state and
 * mSource. OpenAbCompareWindow runs the window, then always forgets any scene read and leaves the
 * comparison, and reports a lost link afterwards.
 */
#include "ui/dialogs/ab_compare_window.h"

#include <QString>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/log.h"
#include "model/filter_import_summary.h"
#include "toolkit/text_resources.h"
#include "ui/dialogs/message_box.h"

namespace ui {
namespace {

// How often the window looks whether the amplifier is still there.
constexpr int kLinkWatchTimer = 1;
// Every 200 ms the timer also tries again to take back activation.
constexpr int kLinkWatchMs = 200;

// Translates the key and fills its placeholder with the one value given.
std::string Filled(const char* key, const std::string& value) {
    return model::FillInValues(toolkit::Translate(key), {value});
}

// A file's name as the big button shows it: a long one is cut short.
std::string ShortName(const std::string& name) {
    // Length is counted in QString units: a 25-character name becomes its first 19 characters plus
    // an ellipsis, 20 in all.
    constexpr qsizetype kLongest = 20;
    const QString text = QString::fromStdString(name);
    return text.size() <= kLongest ? name : (text.left(kLongest - 1) + QChar(0x2026)).toStdString();
}

std::string Utf8(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// Outputs as the user counts them: "CH8, CH10".
std::string OutputList(const std::vector<int>& outputs) {
    // Indices are 0-based and are shown 1-based: {7, 9} gives "CH8, CH10", and an empty list gives
    // "".
    std::string list;
    for (int output : outputs) {
        list += (list.empty() ? "CH" : ", CH") + std::to_string(output + 1);
    }
    return list;
}

}  // namespace

CAbCompareWnd::CAbCompareWnd(controller::AbCompare& compare)
    : DialogFrame("AbCompareWnd", "abcomparewnd"), mCompare(compare) {}

CAbCompareWnd::~CAbCompareWnd() {
    // The listener is cleared so that the controller no longer calls into this window once it is
    // gone.
    mCompare.SetSceneReadListener({});
}

void CAbCompareWnd::Prepare(toolkit::Window* owner) {
    CreateOver(owner, "XML_AB_COMPARE");
    // Space switches wherever the focus is, as the button says.
    AddKeyCommand("Space", "ab_switch");
    // With a snapshot available and no comparison running yet, the window opens with the snapshot
    // as B.
    if (!mCompare.Active() && mCompare.HasSnapshot()) {
        mCompare.BeginWithSnapshot();
    }
    if (toolkit::Control* snapshot = Find("ab_b_snapshot")) {
        snapshot->SetEnabled(mCompare.HasSnapshot());
        // The button is disabled without a snapshot, and its text shows the snapshot's time only
        // when there is one.
        if (mCompare.HasSnapshot()) {
            snapshot->SetText(Filled("${ui_ab_snapshot_at}", mCompare.SnapshotTime()));
        }
    }
    FillScenes();
    // A scene read's end comes as the controller handles its job's step.
    mCompare.SetSceneReadListener(
        [this](controller::AbCompare::SceneRead read) { OnSceneRead(read); });
    SetTimer(kLinkWatchTimer, kLinkWatchMs);
    ShowState();
}

// The slots the amplifier holds a scene in, by number and name; reading one
// needs the amplifier.
void CAbCompareWnd::FillScenes() {
    toolkit::Control* scenes = Find("ab_b_scene");
    if (scenes == nullptr) {
        return;
    }
    scenes->ClearItems();
    scenes->AddItem("${ui_ab_scene_pick}", "0");
    const controller::SceneStore& store = mCompare.Scenes();
    // Slots 1 to 10 map to bits 0 to 9 of validMask. Each item's user data is its slot number, and
    // the prompt's "0" is the value ChooseScene ignores.
    for (int k = 1; k <= 10; ++k) {
        if ((store.validMask >> (k - 1) & 1u) != 0) {
            const std::string name = Utf8(store.names[static_cast<size_t>(k - 1)]);
            scenes->AddItem(model::FillInValues(toolkit::Translate("${ui_ab_scene_item}"),
                                                {std::to_string(k), name}),
                            std::to_string(k));
        }
    }
    scenes->SelectItem(0, false);
    // Offline, the list stays visible but disabled, with a tooltip saying why.
    scenes->SetEnabled(mCompare.Connected());
    if (!mCompare.Connected()) {
        scenes->SetToolTip("${ui_ab_scene_offline}");
    }
}

void CAbCompareWnd::ChooseScene(int index) {
    const toolkit::Control* scenes = Find("ab_b_scene");
    // A missing list or a non-numeric entry gives 0, and 0 starts no read.
    const int scene = scenes != nullptr ? std::atoi(scenes->ItemUserData(index).c_str()) : 0;
    // "Reading" is shown only when the controller accepted the read; the outcome comes later
    // through OnSceneRead.
    if (scene > 0 && mCompare.StartSceneRead(scene)) {
        if (toolkit::Control* status = Find("ab_status")) {
            status->SetText("${ui_ab_scene_reading}");
        }
    }
}

void CAbCompareWnd::OnSceneRead(controller::AbCompare::SceneRead read) {
    // The loading window took the activation: the switch key works here
    // again.
    if (QWidget* widget = Widget()) {
        widget->activateWindow();
    }
    // The timer keeps calling activateWindow until the window really is active.
    mTakeActivation = true;
    // A successful read becomes B only if the comparison is still active. A failed read shows the
    // state and then the failure message. Any other outcome changes only the activation.
    if (read == controller::AbCompare::SceneRead::kRead && mCompare.Active()) {
        mSource = BSource::kScene;
        ShowState();
    } else if (read == controller::AbCompare::SceneRead::kUnread) {
        ShowState();
        if (toolkit::Control* status = Find("ab_status")) {
            status->SetText("${ui_ab_scene_unread}");
        }
    }
}

void CAbCompareWnd::Notify(const toolkit::Notification& notification) {
    LogNotification(notification);
    if (IsClickOn(notification, "ab_switch")) {
        Switch();
    } else if (IsClickOn(notification, "ab_play_a") || IsClickOn(notification, "ab_play_b")) {
        // Play(true) plays B and Play(false) plays A.
        mCompare.Play(IsClickOn(notification, "ab_play_b"));
        ShowState();
    } else if (IsClickOn(notification, "ab_b_snapshot")) {
        mCompare.BeginWithSnapshot();
        mSource = BSource::kSnapshot;
        ShowState();
    } else if (IsClickOn(notification, "ab_b_file")) {
        // A file refused leaves the comparison as it was.
        if (mCompare.BeginWithFile()) {
            mSource = BSource::kFile;
        }
        ShowState();
    } else if (notification.type == toolkit::kNotifyItemSelect &&
               notification.name == "ab_b_scene" && notification.sender != nullptr) {
        // The selected index is mapped to a scene number through the item's user data.
        ChooseScene(notification.sender->SelectedIndex());
    } else if (IsClickOn(notification, "ab_keep_a") || IsClickOn(notification, "ab_keep_b")) {
        // Keeping one side plays it, leaves the comparison and closes the window, so the kept side
        // is what remains playing.
        LeavePlaying(IsClickOn(notification, "ab_keep_b"));
    } else if (IsClickOn(notification, "closebtn")) {
        OnCloseRequest();
    } else {
        DefaultNotify(notification);
    }
}

void CAbCompareWnd::OnTimer(int id) {
    if (id != kLinkWatchTimer) {
        return;
    }
    if (QWidget* widget = Widget(); mTakeActivation && widget != nullptr) {
        widget->activateWindow();
        // The flag is cleared once the window is active, so activation stops being forced after
        // that.
        mTakeActivation = !widget->isActiveWindow();
    }
    if (!mCompare.LinkLost()) {
        return;
    }
    app::Log("A/B compare: the amplifier is gone\n");
    // A lost link stops the timer, leaves the comparison and closes with kLinkLost, which
    // OpenAbCompareWindow turns into a message.
    KillTimer(kLinkWatchTimer);
    mCompare.Leave();
    Close(kLinkLost);
}

void CAbCompareWnd::OnCloseRequest() {
    mCompare.Leave();
    Close(0);
}

void CAbCompareWnd::Switch() {
    // A failed switch caused by a lost link goes down the timer's lost-link path and closes the
    // window; any other result just redraws.
    if (!mCompare.Switch() && mCompare.LinkLost()) {
        OnTimer(kLinkWatchTimer);
        return;
    }
    ShowState();
}

void CAbCompareWnd::LeavePlaying(bool b) {
    mCompare.Play(b);
    mCompare.Leave();
    Close(0);
}

std::string CAbCompareWnd::BName() const {
    if (!mCompare.Active()) {
        return toolkit::Translate("${ui_ab_b_none}");
    }
    // mSource decides how B is named; kSnapshot, and any value not listed, falls through to the
    // snapshot's time.
    switch (mSource) {
        case BSource::kScene:
            return Filled("${ui_ab_b_scene}", std::to_string(mCompare.Scene()));
        case BSource::kFile:
            return Filled("${ui_ab_b_file}", ShortName(mCompare.FileName()));
        case BSource::kSnapshot:
            break;
    }
    return Filled("${ui_ab_b_snapshot}", mCompare.SnapshotTime());
}

// Which one plays, unmistakably: its button lit and named in the big line.
void CAbCompareWnd::ShowState() {
    const bool active = mCompare.Active();
    const bool playsB = mCompare.PlaysB();
    const std::string aName = toolkit::Translate("${ui_ab_a_name}");
    const std::string bName = BName();
    // While active, exactly one play button is lit. While inactive, both are unlit and disabled.
    const std::pair<const char*, bool> lit[] = {{"ab_play_a", !playsB}, {"ab_play_b", playsB}};
    for (const auto& [name, on] : lit) {
        if (toolkit::Control* button = Find(name)) {
            button->SetSelected(on && active, false);
            button->SetEnabled(active);
        }
    }
    if (toolkit::Control* a = Find("ab_play_a")) {
        a->SetText(aName);
    }
    if (toolkit::Control* b = Find("ab_play_b")) {
        b->SetText(bName);
    }
    for (const char* name : {"ab_switch", "ab_keep_a", "ab_keep_b"}) {
        if (toolkit::Control* button = Find(name)) {
            button->SetEnabled(active);
        }
    }
    if (toolkit::Control* playing = Find("ab_playing")) {
        playing->SetText(active ? Filled("${ui_ab_playing}", playsB ? bName : aName)
                                : toolkit::Translate("${ui_ab_choose_b}"));
    }
    if (toolkit::Control* status = Find("ab_status")) {
        std::string text;
        // Only one status is shown, in this order: the same settings on both sides, then offline,
        // then the bridged outputs kept. With none of these the status is empty.
        if (active && mCompare.Same()) {
            text = "${ui_ab_same}";
        } else if (!mCompare.Connected()) {
            text = "${ui_ab_offline}";
        } else if (active && !mCompare.FollowingHalves().empty()) {
            text = Filled("${ui_ab_bridges_kept}", OutputList(mCompare.FollowingHalves()));
        }
        status->SetText(text);
    }
}

int OpenAbCompareWindow(toolkit::Window* owner, controller::AbCompare& compare) {
    CAbCompareWnd window(compare);
    window.Prepare(owner);
    const int code = window.RunModal();
    // Run whatever ended the modal loop, so a pending scene read cannot report to the destroyed
    // window and no comparison stays active.
    compare.ForgetSceneRead();
    compare.Leave();
    if (code == CAbCompareWnd::kLinkLost) {
        ShowMessage(owner, "${tips}", "${ui_ab_link_lost}");
    }
    return code;
}

}  // namespace ui
