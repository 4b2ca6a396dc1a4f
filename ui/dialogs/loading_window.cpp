/*
 * Shows a modal loading window whose ring spins on a timer until the job reports how far it is;
 * from then on the ring, a bar and a count label show the share done. SetProgress and
 * SetDeviceWait each format a translated count and pass it to ShowShare, which kills the spin
 * timer. LoadingCover runs one such window on its own stack frame. It keeps a pointer to it only
 * while RunModal runs, so Hide and the progress setters can reach the window from posted messages.
 */
#include "ui/dialogs/loading_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "toolkit/skin_widgets.h"
#include "toolkit/text_resources.h"
#include "ui/dialogs/message_box.h"

namespace ui {

namespace {
// Turns the progress ring while the window is up.
constexpr int kSpinTimer = 1;
// Each tick moves the spin forward by 2 of 100, so one turn is 50 ticks, which is 2 seconds at 40
// ms.
constexpr int kSpinPeriodMs = 40;
}  // namespace

toolkit::CircleProgress* CLoadingWnd::Ring() const {
    toolkit::Control* ring = Find("loading_progress");
    return ring != nullptr ? dynamic_cast<toolkit::CircleProgress*>(ring->Widget()) : nullptr;
}

void CLoadingWnd::Prepare(toolkit::Window* owner) {
    CreateOver(owner, "XML_LOADING");
    if (toolkit::CircleProgress* ring = Ring()) {
        ring->SetSpinning(true);
    }
    SetTimer(kSpinTimer, kSpinPeriodMs);
}

void CLoadingWnd::SetProgress(int done, int total) {
    // A zero or negative total has no share to show, and ShowShare divides by it.
    if (total <= 0) {
        return;
    }
    done = std::clamp(done, 0, total);
    const std::string format = toolkit::Translate("${ui_loading_progress}");
    char text[128];
    std::snprintf(text, sizeof text, format.c_str(), done, total);
    ShowShare(done, total, text);
}

void CLoadingWnd::SetDeviceWait(const std::string& what, int secondsLeft, int totalSeconds) {
    if (totalSeconds <= 0) {
        return;
    }
    secondsLeft = std::clamp(secondsLeft, 0, totalSeconds);
    if (toolkit::Control* detail = Find("loading_detail")) {
        detail->SetText(what);
    }
    const std::string format = toolkit::Translate("${ui_seconds_left}");
    char text[128];
    std::snprintf(text, sizeof text, format.c_str(), secondsLeft);
    // The share shown is the time gone. For example, 30 seconds left of 120 shows 90 of 120, which
    // is 75 percent.
    ShowShare(totalSeconds - secondsLeft, totalSeconds, text);
}

void CLoadingWnd::ShowShare(int done, int total, const std::string& count) {
    // The ring turned while nothing was known; now it shows the share done.
    KillTimer(kSpinTimer);
    if (toolkit::CircleProgress* spinner = Ring()) {
        spinner->SetSpinning(false);
    }
    if (toolkit::Control* ring = Find("loading_progress")) {
        // The value is widened to 64 bits so done times 100 cannot overflow. For example, 3 of 8
        // gives 300 / 8 = 37 percent.
        ring->SetValue(static_cast<int>(int64_t{done} * 100 / total));
    }
    if (toolkit::Control* bar = Find("loading_bar")) {
        bar->SetRange(0, total);
        bar->SetValue(done);
        bar->SetVisible(true);
    }
    if (toolkit::Control* label = Find("loading_count")) {
        label->SetText(count);
        label->SetVisible(true);
    }
}

void CLoadingWnd::OnTimer(int id) {
    if (id != kSpinTimer) {
        return;
    }
    // Wraps from 98 back to 0, so the ring keeps turning while the job reports nothing.
    mSpin = (mSpin + 2) % 100;
    if (toolkit::Control* ring = Find("loading_progress")) {
        ring->SetValue(mSpin);
    }
}

void CLoadingWnd::Notify(const toolkit::Notification& notification) {
    if (IsClickOn(notification, "confirm_btn")) {
        Close(kBoxConfirm);
    } else if (IsClickOn(notification, "cancel_btn") || IsClickOn(notification, "closebtn")) {
        Close(kBoxCancel);
    }
}

void LoadingCover::Show(toolkit::Window* owner) {
    if (mLoading != nullptr) {
        return;
    }
    CLoadingWnd loading;
    loading.Prepare(owner);
    mLoading = &loading;
    loading.RunModal();
    // Hide may already have cleared the pointer. It is reset only if it still names this window,
    // which lives only until this function returns.
    if (mLoading == &loading) {
        mLoading = nullptr;
    }
}

void LoadingCover::Hide() {
    if (mLoading != nullptr) {
        mLoading->Close(1);
        mLoading = nullptr;
    }
}

void LoadingCover::SetProgress(int done, int total) {
    if (mLoading != nullptr) {
        mLoading->SetProgress(done, total);
    }
}

void LoadingCover::SetDeviceWait(const std::string& what, int secondsLeft, int totalSeconds) {
    if (mLoading != nullptr) {
        mLoading->SetDeviceWait(what, secondsLeft, totalSeconds);
    }
}

}  // namespace ui
