// The loading window that covers a window while a background job runs, with
// how far the job is once it reports its steps. Its
// owner closes it with code 1 when the job is done; "confirm_btn" closes it
// with 1, "cancel_btn" and "closebtn" with 0.
#pragma once

#include <QTimer>
#include <string>

#include "ui/dialogs/dialog_frame.h"

namespace toolkit {
class CircleProgress;
}

namespace ui {

class CLoadingWnd : public DialogFrame {
public:
    CLoadingWnd() : DialogFrame("LoadingWnd", "loadingwnd") {}
    void Prepare(toolkit::Window* owner);
    // How far the job is: the bar and "done of total" appear with the first
    // report.
    void SetProgress(int done, int total);
    // The amplifier works on its own for a known time: the detail says what
    // it does (a language key), the count the seconds left, and the ring and
    // the bar the share of the time gone.
    void SetDeviceWait(const std::string& what, int secondsLeft, int totalSeconds);

protected:
    // The loading window stands for a job the user cannot cancel here.
    bool ClosesOnEscape() const override { return false; }
    void Notify(const toolkit::Notification& notification) override;
    void OnTimer(int id) override;

private:
    toolkit::CircleProgress* Ring() const;
    void ShowShare(int done, int total, const std::string& count);
    int mSpin = 0;
};

// The loading window a window runs over itself while a job works: at most
// one at a time, shown by the job's start and hidden by its end.
class LoadingCover {
public:
    // Runs a loading window modally over the owner and returns when it is
    // hidden (posted messages, the one that hides it too, go on meanwhile).
    // Does nothing while one is up.
    void Show(toolkit::Window* owner);
    void Hide();
    void SetProgress(int done, int total);
    void SetDeviceWait(const std::string& what, int secondsLeft, int totalSeconds);
    bool IsShown() const { return mLoading != nullptr; }

private:
    CLoadingWnd* mLoading = nullptr;  // the loading window running modally, if any
};

}  // namespace ui
