// The import summary window: before a filter file changes an output, it
// lists the bands that will be applied, how far they stay from the file's
// response, every filter that is not taken with its reason and values, the
// preamp the file asks for and the lines that could not be read. Two boxes
// choose more: approximating what is not taken one to one (shown only when
// something is not) and putting the preamp onto the output's trim (shown
// only with a preamp); the summary follows them. Both open unticked, but
// for the approximation when the filters that fit would alone play further
// from the file than a flat EQ and it would not. The user applies what it
// shows or nothing; closing the window applies nothing. Bands that play
// further from the file than a flat EQ are said to, and applying nothing is
// then the first choice and applying them the other. When nothing fits it
// only offers closing.
#pragma once

#include <string>

#include "model/filter_import_summary.h"
#include "ui/dialogs/dialog_frame.h"

namespace ui {

class CFilterImportWnd : public DialogFrame {
public:
    explicit CFilterImportWnd(model::FilterImportOffer offer);

    // Builds the window over its owner and fills in the summary.
    void Prepare(toolkit::Window* owner);

    // The list's rows as shown, translated and filled in.
    static std::string Shown(const model::SummaryLine& line);

    // The boxes as ticked; apply is left to the caller.
    model::FilterImportChoice Choice() const;

protected:
    void Notify(const toolkit::Notification& notification) override;

private:
    // The summary the boxes ask for.
    const model::FilterImportSummary& Current() const;
    bool Ticked(const char* name) const;
    void ShowSummary();
    void ShowHeader();
    void FillList();
    void AddSection(const std::string& heading, const std::vector<model::SummaryLine>& lines);
    void ShowPreamp();
    void ShowButtons();

    model::FilterImportOffer mOffer;
};

// Runs the window over the owner until it closes: what the user chose, apply
// true only when he chose to apply.
model::FilterImportChoice RunFilterImportWindow(toolkit::Window* owner,
                                                const model::FilterImportOffer& offer);

}  // namespace ui
