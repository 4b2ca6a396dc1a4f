/*
 * Builds the alignment window from its layout, with a builder that adds the chart control. Prepare
 * then creates an AlignmentPanel from the manager's context, delays, outputs and device, and most
 * of the window's notifications go to that panel. Notify handles the two apply buttons and the two
 * closing buttons itself and passes everything else to the panel. It falls back to the toolkit's
 * default handling when the panel is not open or does not take the notification. Prepare must run
 * before RunModal, because it is what creates the panel.
 */
#include "ui/dialogs/alignment_window.h"

#include "toolkit/extension_controls.h"
#include "ui/controls/ui_alignment_chart.h"
#include "ui/dialogs/message_box.h"

namespace ui {
namespace {

constexpr const char* kChartTag = "AlignChart";
constexpr const char* kChart = "align_chart";

// Tried in order: the toolkit's extension controls first, then the chart tag; any other tag gives
// nullptr.
QWidget* BuildControl(const std::string& tag, const toolkit::XmlElement& node, QWidget* parent,
                      toolkit::Window& window) {
    if (QWidget* extension = toolkit::MakeExtensionControl(tag, parent)) {
        return extension;
    }
    if (tag == kChartTag) {
        return UIAlignmentChart::Build(node, parent, window);
    }
    return nullptr;
}

}  // namespace

CAlignmentWnd::CAlignmentWnd(controller::EqualizerManager& manager, controller::UiServices& ui)
    : DialogFrame("AlignmentWnd", "alignwnd"), mManager(manager), mUi(ui) {
    SetBuilder(BuildControl);
}

UIAlignmentChart* CAlignmentWnd::Chart() const {
    toolkit::Control* control = Find(kChart);
    return control != nullptr ? dynamic_cast<UIAlignmentChart*>(control->Widget()) : nullptr;
}

void CAlignmentWnd::Prepare(toolkit::Window* owner) {
    CreateOver(owner, "XML_ALIGNMENT");
    // The panel is made after CreateOver, once the layout's controls exist for Chart() to find.
    mPanel = std::make_unique<controller::AlignmentPanel>(mManager.Context(), mManager.Delays(),
                                                          mManager.Outputs(), mManager.Device(),
                                                          mUi, *this, Chart());
    mPanel->Open();
}

void CAlignmentWnd::Notify(const toolkit::Notification& notification) {
    LogNotification(notification);
    if (mPanel == nullptr || !mPanel->IsOpen()) {
        DefaultNotify(notification);
        return;
    }
    if (IsClickOn(notification, controller::alignment::kApplyButton) ||
        IsClickOn(notification, controller::alignment::kApplyAnywayButton)) {
        // A false result from Apply keeps the window open, so a refused or failed apply leaves the
        // installer on the same view.
        if (mPanel->Apply()) {
            Close(kBoxConfirm);
        }
        return;
    }
    if (IsClickOn(notification, "cancel_btn") || IsClickOn(notification, "closebtn")) {
        Close(kBoxCancel);
        return;
    }
    if (!mPanel->Handle(notification)) {
        DefaultNotify(notification);
    }
}

int OpenAlignmentWindow(toolkit::Window* owner, controller::EqualizerManager& manager,
                        controller::UiServices& ui) {
    CAlignmentWnd window(manager, ui);
    window.Prepare(owner);
    return window.RunModal();
}

}  // namespace ui
