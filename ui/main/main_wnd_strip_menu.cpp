// The output strip's menu: a right-click on an output's CH button opens it
// for that output. Each item is one row of the table below (what it offers
// for the output) and one row of the menu items' routing table.
#include <QCursor>
#include <QPoint>
#include <QWidget>
#include <string>

#include "app/model_record.h"
#include "model/filter_import_summary.h"
#include "toolkit/popup_menu.h"
#include "toolkit/text_resources.h"
#include "ui/dialogs/output_name_box.h"
#include "ui/dialogs/paste_output_window.h"
#include "ui/main/main_wnd.h"

namespace ui {
namespace {

// An item of the strip menu and whether it is offered for the output.
struct StripItem {
    const char* name;
    bool (*offered)(controller::EqualizerManager& manager, int channel);
};

constexpr StripItem kStripItems[] = {
    {"strip_item_name", [](controller::EqualizerManager&, int) { return true; }},
    {"strip_item_clear_name", [](controller::EqualizerManager& manager,
                                 int channel) { return !manager.OutputName(channel).empty(); }},
    // Copy and paste of the output's settings.
    {"strip_item_copy", [](controller::EqualizerManager&, int) { return true; }},
    {"strip_item_paste",
     [](controller::EqualizerManager& manager, int) { return manager.Paste().HasCopy(); }},
};

}  // namespace

void CMainWnd::OpenStripMenu(int channel, const toolkit::Control& button) {
    if (!mManager->Context().IsOutput(channel) || !LoadMenu("xml/strip_menu.xml")) {
        return;
    }
    mMenuChannel = channel;
    for (const StripItem& item : kStripItems) {
        if (toolkit::ControlHandle* entry = mMenu->FindItem(item.name)) {
            entry->SetEnabled(item.offered(*mManager, channel));
        }
    }
    if (toolkit::ControlHandle* copy = mMenu->FindItem("strip_item_copy")) {
        copy->SetText(model::FillInValues(toolkit::Translate("${menu_output_copy}"),
                                          {std::to_string(channel + 1)}));
    }
    mMenu->SetRightHandPlacement(channel >= app::Cfg().mOUT_CHANNEL_NUMBER / 2);
    OpenMenuBelow(button);
}

void CMainWnd::NameOutput(int channel) {
    std::string name = mManager->OutputName(channel);
    if (AskOutputName(this, "CH" + std::to_string(channel + 1), name)) {
        mManager->RenameOutput(channel, name);
    }
}

void CMainWnd::PasteOutputSettings(int channel) {
    RunPasteOutputWindow(this, *mManager, channel);
}

}  // namespace ui
