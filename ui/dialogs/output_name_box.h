// The output name box: edits the installer's name of one output, at most 24
// characters (Chinese and Cyrillic letters count one each). A longer name is
// refused with the reason in the box, which stays open; Enter in the edit or
// "confirm_btn" takes the name (trimmed, empty for none) and closes with 1,
// "cancel_btn" and "closebtn" close with 0 and leave it as it was.
#pragma once

#include <string>

#include "ui/dialogs/dialog_frame.h"

namespace ui {

class OutputNameBox : public DialogFrame {
public:
    explicit OutputNameBox(std::string& name);
    // `channel` ("CH3") goes into the title.
    void Prepare(toolkit::Window* owner, const std::string& channel);

protected:
    void Notify(const toolkit::Notification& notification) override;
    void OnKeyDown(int key) override;

private:
    bool TakeName();
    std::string& mName;
};

// Runs the box over the owner; true when the user confirmed a name.
bool AskOutputName(toolkit::Window* owner, const std::string& channel, std::string& name);

}  // namespace ui
