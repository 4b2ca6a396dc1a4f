// The tune report window of the scene menu: what the report holds, the
// installer's note, "Save report…" and Cancel. Saving asks for a .pdf file
// and writes the report of the working state (what the amplifier plays) with
// the stored scenes' names as the program knows them; a report that cannot
// be written is told with its reason and leaves no file. Nothing is sent to
// the amplifier.
#pragma once

#include "controller/core/ui_services.h"
#include "controller/equalizer_manager.h"
#include "ui/dialogs/dialog_frame.h"

namespace ui {

class CReportWnd : public DialogFrame {
public:
    CReportWnd(controller::EqualizerManager& manager, controller::UiServices& ui);
    void Prepare(toolkit::Window* owner);

protected:
    void Notify(const toolkit::Notification& notification) override;

private:
    // True when the report was written; false when the user cancelled the
    // file dialog or the report could not be written (and was told why).
    bool SaveReport();

    controller::EqualizerManager& mManager;
    controller::UiServices& mUi;
};

// Runs the window over the owner until it closes.
int OpenReportWindow(toolkit::Window* owner, controller::EqualizerManager& manager,
                     controller::UiServices& ui);

}  // namespace ui
