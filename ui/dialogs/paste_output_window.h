// The paste window: says which output the copied settings came from and
// when, lets the user choose the parts to paste (crossover, EQ, delay, trim,
// phase) and the outputs to paste onto (an output that cannot take them is
// greyed with the reason), and shows, before anything is sent, what would
// change on each and which linked outputs would follow. "Paste" pastes as
// one step that can be undone; "Cancel" and closing send nothing.
#pragma once

#include <string>
#include <vector>

#include "controller/equalizer_manager.h"
#include "ui/dialogs/dialog_frame.h"

namespace ui {

class CPasteOutputWnd : public DialogFrame {
public:
    // `target`: the output whose menu opened the window, chosen at first.
    CPasteOutputWnd(controller::EqualizerManager& manager, int target);

    void Prepare(toolkit::Window* owner);
    controller::PasteParts Parts() const;
    std::vector<int> Targets() const;

protected:
    void Notify(const toolkit::Notification& notification) override;

private:
    void ShowTargets();
    void ShowPreview();
    std::vector<std::string> PreviewOf(const controller::PastedOutput& change) const;
    std::string BandsNotPasted(const controller::PastedOutput& change) const;

    controller::EqualizerManager& mManager;
    int mTarget;
};

// Runs the window over the owner; when the user pastes, the settings are
// pasted. True when they were.
bool RunPasteOutputWindow(toolkit::Window* owner, controller::EqualizerManager& manager,
                          int target);

}  // namespace ui
