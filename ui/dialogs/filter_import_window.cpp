#include "ui/dialogs/filter_import_window.h"

#include <QFont>
#include <QListWidget>
#include <utility>

#include "toolkit/text_resources.h"
#include "ui/dialogs/message_box.h"

namespace ui {
namespace {

constexpr const char* kList = "import_list";
constexpr const char* kApply = "apply_btn";
constexpr const char* kNothing = "cancel_btn";
// The same two choices for bands that play further from the file than a
// flat EQ: applying nothing comes first, applying is the other button.
constexpr const char* kApplyAnyway = "apply_anyway_btn";
constexpr const char* kNothingFirst = "nothing_btn";
constexpr const char* kApproximate = "approximate_check";
constexpr const char* kApplyPreamp = "preamp_check";
constexpr const char* kIndent = "    ";

}  // namespace

CFilterImportWnd::CFilterImportWnd(model::FilterImportOffer offer)
    : DialogFrame("FilterImportWnd", "msgwnd"), mOffer(std::move(offer)) {}

std::string CFilterImportWnd::Shown(const model::SummaryLine& line) {
    std::string shown = model::FillInValues(toolkit::Translate(line.text), line.values);
    if (!line.detail.empty()) {
        shown += " \xE2\x80\x94 " + line.detail;
    }
    return shown;
}

void CFilterImportWnd::Prepare(toolkit::Window* owner) {
    CreateOver(owner, "XML_FILTER_IMPORT");
    if (toolkit::Control* box = Find(kApproximate)) {
        box->SetVisible(mOffer.approximated.has_value());
    }
    if (toolkit::Control* box = Find(kApplyPreamp)) {
        box->SetVisible(mOffer.oneToOne.preamp.has_value());
    }
    // The filters that fit would alone play further from the file than a
    // flat EQ: the approximation comes first where it would not.
    const bool approximationFirst = mOffer.oneToOne.WorseThanFlat() && mOffer.approximated &&
                                    !mOffer.approximated->WorseThanFlat();
    if (toolkit::Control* box = Find(kApproximate); box != nullptr && approximationFirst) {
        box->SetSelected(true, false);
    }
    ShowSummary();
}

bool CFilterImportWnd::Ticked(const char* name) const {
    const toolkit::Control* box = Find(name);
    return box != nullptr && box->Visible() && box->Selected();
}

model::FilterImportChoice CFilterImportWnd::Choice() const {
    model::FilterImportChoice choice;
    choice.approximate = Ticked(kApproximate) && mOffer.approximated.has_value();
    choice.applyPreamp = Ticked(kApplyPreamp);
    return choice;
}

const model::FilterImportSummary& CFilterImportWnd::Current() const {
    return Choice().approximate ? *mOffer.approximated : mOffer.oneToOne;
}

void CFilterImportWnd::ShowSummary() {
    ShowHeader();
    FillList();
    ShowPreamp();
    ShowButtons();
}

void CFilterImportWnd::ShowHeader() {
    if (toolkit::Control* file = Find("import_file")) {
        file->SetText(Shown({"${ui_filter_import_file}", {Current().fileName}}));
    }
    if (toolkit::Control* headline = Find("import_headline")) {
        headline->SetText(Shown(Current().headline));
    }
    if (toolkit::Control* remaining = Find("import_remaining")) {
        remaining->SetText(Shown(Current().remaining));
    }
    if (toolkit::Control* worse = Find("import_worse")) {
        worse->SetVisible(Current().WorseThanFlat());
        worse->SetText(Current().worseThanFlat ? Shown(*Current().worseThanFlat) : std::string());
    }
}

// Long rows wrap inside the list instead of running out of it sideways; a
// list longer than the window scrolls.
void CFilterImportWnd::FillList() {
    toolkit::Control* list = Find(kList);
    if (list == nullptr) {
        return;
    }
    if (auto* view = qobject_cast<QListWidget*>(list->Widget())) {
        view->setWordWrap(true);
        view->setResizeMode(QListView::Adjust);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setSelectionMode(QAbstractItemView::NoSelection);
        view->setFocusPolicy(Qt::NoFocus);
    }
    list->ClearItems();
    AddSection("${ui_filter_import_taken}", Current().taken);
    AddSection("${ui_filter_import_refused}", Current().refused);
    AddSection("${ui_filter_import_unread}", Current().unread);
}

void CFilterImportWnd::AddSection(const std::string& heading,
                                  const std::vector<model::SummaryLine>& lines) {
    toolkit::Control* list = Find(kList);
    if (list == nullptr || lines.empty()) {
        return;
    }
    list->AddItem(Shown({heading, {std::to_string(lines.size())}}), "");
    if (auto* view = qobject_cast<QListWidget*>(list->Widget())) {
        QListWidgetItem* row = view->item(view->count() - 1);
        QFont bold = row->font();
        bold.setBold(true);
        row->setFont(bold);
    }
    for (const model::SummaryLine& line : lines) {
        list->AddItem(kIndent + Shown(line), "");
    }
}

void CFilterImportWnd::ShowPreamp() {
    const std::optional<model::SummaryLine>& line =
        Ticked(kApplyPreamp) ? Current().preampApplied : Current().preamp;
    if (toolkit::Control* preamp = Find("import_preamp")) {
        preamp->SetVisible(line.has_value());
        preamp->SetText(line ? Shown(*line) : std::string());
    }
}

void CFilterImportWnd::ShowButtons() {
    const bool nothing = Current().NothingFits();
    const bool worse = Current().WorseThanFlat();  // never when nothing fits
    const auto show = [this](const char* name, bool visible) {
        if (toolkit::Control* button = Find(name)) {
            button->SetVisible(visible);
            button->SetEnabled(visible);
        }
    };
    show(kApply, !nothing && !worse);
    show(kNothing, !worse);
    show(kApplyAnyway, worse);
    show(kNothingFirst, worse);
    if (toolkit::Control* close = Find(kNothing)) {
        close->SetText(nothing ? "${ui_filter_import_close}" : "${ui_filter_import_nothing}");
    }
}

void CFilterImportWnd::Notify(const toolkit::Notification& notification) {
    LogNotification(notification);
    // Only the two boxes change their selection here.
    if (notification.type == toolkit::kNotifySelectChanged) {
        ShowSummary();
        return;
    }
    if ((IsClickOn(notification, kApply) || IsClickOn(notification, kApplyAnyway)) &&
        !Current().NothingFits()) {
        Close(kBoxConfirm);
        return;
    }
    if (IsClickOn(notification, kNothing) || IsClickOn(notification, kNothingFirst) ||
        IsClickOn(notification, "closebtn")) {
        Close(kBoxCancel);
        return;
    }
    DefaultNotify(notification);
}

model::FilterImportChoice RunFilterImportWindow(toolkit::Window* owner,
                                                const model::FilterImportOffer& offer) {
    CFilterImportWnd window(offer);
    window.Prepare(owner);
    const bool apply = window.RunModal() == kBoxConfirm;
    model::FilterImportChoice choice = window.Choice();
    choice.apply = apply;
    return choice;
}

}  // namespace ui
