#include "ui/dialogs/ab_compare_window.h"

#include "app/log.h"
#include "model/filter_import_summary.h"
#include "toolkit/text_resources.h"
#include "ui/dialogs/message_box.h"

namespace ui {
namespace {

// How often the window looks whether the amplifier is still there.
constexpr int kLinkWatchTimer = 1;
constexpr int kLinkWatchMs = 200;

std::string Filled(const char* key, const std::string& value) {
    return model::FillInValues(toolkit::Translate(key), {value});
}

}  // namespace

CAbCompareWnd::CAbCompareWnd(controller::AbCompare& compare)
    : DialogFrame("AbCompareWnd", "abcomparewnd"), mCompare(compare) {}

void CAbCompareWnd::Prepare(toolkit::Window* owner) {
    CreateOver(owner, "XML_AB_COMPARE");
    // Space switches wherever the focus is, as the button says.
    AddKeyCommand("Space", "ab_switch");
    if (!mCompare.Active() && mCompare.HasSnapshot()) {
        mCompare.BeginWithSnapshot();
    }
    if (toolkit::Control* snapshot = Find("ab_b_snapshot")) {
        snapshot->SetEnabled(mCompare.HasSnapshot());
        if (mCompare.HasSnapshot()) {
            snapshot->SetText(Filled("${ui_ab_snapshot_at}", mCompare.SnapshotTime()));
        }
    }
    SetTimer(kLinkWatchTimer, kLinkWatchMs);
    ShowState();
}

void CAbCompareWnd::Notify(const toolkit::Notification& notification) {
    LogNotification(notification);
    if (IsClickOn(notification, "ab_switch")) {
        Switch();
    } else if (IsClickOn(notification, "ab_play_a") || IsClickOn(notification, "ab_play_b")) {
        mCompare.Play(IsClickOn(notification, "ab_play_b"));
        ShowState();
    } else if (IsClickOn(notification, "ab_b_snapshot")) {
        mCompare.BeginWithSnapshot();
        mBFromFile = false;
        ShowState();
    } else if (IsClickOn(notification, "ab_b_file")) {
        // A file refused leaves the comparison as it was.
        mBFromFile = mCompare.BeginWithFile() || mBFromFile;
        ShowState();
    } else if (IsClickOn(notification, "ab_keep_a") || IsClickOn(notification, "ab_keep_b")) {
        LeavePlaying(IsClickOn(notification, "ab_keep_b"));
    } else if (IsClickOn(notification, "closebtn")) {
        OnCloseRequest();
    } else {
        DefaultNotify(notification);
    }
}

void CAbCompareWnd::OnTimer(int id) {
    if (id != kLinkWatchTimer || !mCompare.LinkLost()) {
        return;
    }
    app::Log("A/B compare: the amplifier is gone\n");
    KillTimer(kLinkWatchTimer);
    mCompare.Leave();
    Close(kLinkLost);
}

void CAbCompareWnd::OnCloseRequest() {
    mCompare.Leave();
    Close(0);
}

void CAbCompareWnd::Switch() {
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
    return mBFromFile ? Filled("${ui_ab_b_file}", mCompare.FileName())
                      : Filled("${ui_ab_b_snapshot}", mCompare.SnapshotTime());
}

// Which one plays, unmistakably: its button lit and named in the big line.
void CAbCompareWnd::ShowState() {
    const bool active = mCompare.Active();
    const bool playsB = mCompare.PlaysB();
    const std::string aName = toolkit::Translate("${ui_ab_a_name}");
    const std::string bName = BName();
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
        if (active && mCompare.Same()) {
            text = "${ui_ab_same}";
        } else if (!mCompare.Connected()) {
            text = "${ui_ab_offline}";
        }
        status->SetText(text);
    }
}

int OpenAbCompareWindow(toolkit::Window* owner, controller::AbCompare& compare) {
    CAbCompareWnd window(compare);
    window.Prepare(owner);
    const int code = window.RunModal();
    compare.Leave();
    if (code == CAbCompareWnd::kLinkLost) {
        ShowMessage(owner, "${tips}", "${ui_ab_link_lost}");
    }
    return code;
}

}  // namespace ui
