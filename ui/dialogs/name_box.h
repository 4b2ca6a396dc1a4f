// The name box: edits a scene name of at most what the amplifier keeps (16
// bytes: 16 Latin letters, or 8 Chinese or Cyrillic ones). Enter in the
// edit or "confirm_btn" stores the text and closes with 1; "cancel_btn" and
// "closebtn" close with 0, "third_btn" with 2, leaving the name as it was.
#pragma once

#include <string>

#include "ui/dialogs/dialog_frame.h"

namespace ui {

class CNameMsgWnd : public DialogFrame {
public:
    explicit CNameMsgWnd(std::u16string& name);
    void Prepare(toolkit::Window* owner);

protected:
    void Notify(const toolkit::Notification& notification) override;
    void OnKeyDown(int key) override;

private:
    void StoreName();
    std::u16string& mName;
};

int ShowNameBox(toolkit::Window* owner, std::u16string& name);

}  // namespace ui
