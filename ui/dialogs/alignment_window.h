// The subwoofer alignment window: the installer chooses two or more outputs
// whose measurements carry phase, sees each as it plays now and their sum,
// and the delay and polarity of one of them that fill the sum where they
// play together, or why they cannot be aligned. Apply (or, for a proposal
// that lowers the sum somewhere, Apply anyway) sets them as one step to
// undo; Close and the close button send nothing.
#pragma once

#include <memory>

#include "controller/alignment_panel.h"
#include "controller/core/ui_services.h"
#include "controller/equalizer_manager.h"
#include "ui/dialogs/dialog_frame.h"

namespace ui {

class UIAlignmentChart;

class CAlignmentWnd : public DialogFrame {
public:
    CAlignmentWnd(controller::EqualizerManager& manager, controller::UiServices& ui);

    // Builds the window over its owner and shows the outputs' measurements.
    void Prepare(toolkit::Window* owner);
    // The chart, or nullptr when the layout has none.
    UIAlignmentChart* Chart() const;

protected:
    void Notify(const toolkit::Notification& notification) override;

private:
    controller::EqualizerManager& mManager;
    controller::UiServices& mUi;
    std::unique_ptr<controller::AlignmentPanel> mPanel;
};

// Opens the window over the owner and returns when it closed: 1 after
// Apply, 0 otherwise.
int OpenAlignmentWindow(toolkit::Window* owner, controller::EqualizerManager& manager,
                        controller::UiServices& ui);

}  // namespace ui
