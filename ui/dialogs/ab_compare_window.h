// The A/B compare window of the scene menu: what A and B are, the choice of
// B (the snapshot taken, a stored scene, a scene profile file), two big
// buttons showing which
// one plays, the switch key (Space) and the two ways to leave. Closing the
// window leaves keeping what plays. When the amplifier the comparison began
// with is gone, the comparison ends and the window closes, saying so.
#pragma once

#include <string>

#include "controller/history/ab_compare.h"
#include "ui/dialogs/dialog_frame.h"

namespace ui {

class CAbCompareWnd : public DialogFrame {
public:
    explicit CAbCompareWnd(controller::AbCompare& compare);
    ~CAbCompareWnd() override;
    CAbCompareWnd(const CAbCompareWnd&) = delete;
    CAbCompareWnd& operator=(const CAbCompareWnd&) = delete;
    void Prepare(toolkit::Window* owner);

    // RunModal's code when the amplifier went away during the comparison.
    static constexpr int kLinkLost = 3;

protected:
    void Notify(const toolkit::Notification& notification) override;
    void OnTimer(int id) override;
    void OnCloseRequest() override;

private:
    enum class BSource { kSnapshot, kScene, kFile };
    void FillScenes();
    void ChooseScene(int index);
    void OnSceneRead(controller::AbCompare::SceneRead read);
    void Switch();
    void LeavePlaying(bool b);
    void ShowState();
    std::string BName() const;

    controller::AbCompare& mCompare;
    BSource mSource = BSource::kSnapshot;
    // The loading window of a scene read hands the activation to another
    // window as it closes: this one takes it back on its timer's next ticks.
    bool mTakeActivation = false;
};

// Runs the window over the owner until it closes; the comparison is left
// keeping what plays however it closed.
int OpenAbCompareWindow(toolkit::Window* owner, controller::AbCompare& compare);

}  // namespace ui
