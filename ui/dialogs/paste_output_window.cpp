/*
 * Pastes a copied output's settings onto other outputs. Check boxes pick the parts (crossover, EQ,
 * delay, trim, phase) and the target outputs, and a list previews what each affected output would
 * change. Each selection change rebuilds the preview from Parts and Targets, which read the boxes
 * directly. Paste is enabled only when at least one part and one target are checked.
 * RunPasteOutputWindow opens nothing without a copy; after confirm it reads Parts and Targets
 * again from the closed window and applies them through the manager.
 */
#include "ui/dialogs/paste_output_window.h"

#include <QListWidget>
#include <array>

#include "app/model_record.h"
#include "model/filter_import_summary.h"
#include "model/units.h"
#include "report/report_values.h"
#include "toolkit/text_resources.h"
#include "ui/dialogs/message_box.h"

namespace ui {
namespace {

// The preview list and the paste button are looked up by these names in several methods.
constexpr const char* kPreview = "paste_preview";
constexpr const char* kPaste = "paste_btn";
// The layout's target check boxes (layout_paste_output.py); a model of more
// outputs offers its first sixteen.
constexpr int kTargetBoxes = 16;
// The lines of one output stand under its name.
const std::string kIndent = "    ";

// Ties a part check box to the PasteParts flag it sets, so Parts fills the struct through a member
// pointer in one loop.
struct PartBox {
    const char* name;
    bool controller::PasteParts::*part;
};
constexpr std::array<PartBox, 5> kParts = {{
    {"part_crossover", &controller::PasteParts::crossover},
    {"part_eq", &controller::PasteParts::eq},
    {"part_delay", &controller::PasteParts::delay},
    {"part_trim", &controller::PasteParts::trim},
    {"part_phase", &controller::PasteParts::phase},
}};

// Translates the key and fills its placeholders in order with the values.
std::string Filled(const std::string& key, const std::vector<std::string>& values) {
    return model::FillInValues(toolkit::Translate(key), values);
}

std::string SideText(const model::FilterSection& side) {
    return report::CrossoverSideText(side, toolkit::Translate);
}

// Any nonzero phase shows as inverted.
std::string PhaseText(int phase) {
    return phase != 0 ? "180°" : "0°";
}

std::string OnOff(bool on) {
    return toolkit::Translate(on ? "${ui_paste_on}" : "${ui_paste_off}");
}

}  // namespace

// Outputs of different band counts take the bands by their numbers: those
// beyond the output's own are left out, and its own beyond the pasted keep
// their settings. "" when the counts match or no EQ is pasted.
std::string CPasteOutputWnd::BandsNotPasted(const controller::PastedOutput& change) const {
    const std::string label = mManager.Context().outputNames.Label(change.output);
    const int own = change.bandCount;
    const int pasted = change.bandsPasted;
    // For example, 10 bands pasted onto an output of 8 names bands 9 to 10 as left out.
    if (pasted > own) {
        return Filled("${ui_paste_eq_left_out}", {std::to_string(own + 1), std::to_string(pasted),
                                                  label, std::to_string(own)});
    }
    // For example, 6 bands pasted onto an output of 8 says bands 7 to 8 keep their settings. A
    // paste of 0 bands means no EQ and gives no line.
    if (pasted > 0 && pasted < own) {
        return Filled("${ui_paste_eq_kept}",
                      {std::to_string(pasted + 1), std::to_string(own), std::to_string(pasted)});
    }
    return "";
}

CPasteOutputWnd::CPasteOutputWnd(controller::EqualizerManager& manager, int target)
    : DialogFrame("PasteOutputWnd", "pastewnd"), mManager(manager), mTarget(target) {}

void CPasteOutputWnd::Prepare(toolkit::Window* owner) {
    CreateOver(owner, "XML_PASTE_OUTPUT");
    if (toolkit::Control* list = Find(kPreview)) {
        if (auto* view = qobject_cast<QListWidget*>(list->Widget())) {
            // The list is only a preview: it takes no selection and no focus.
            view->setSelectionMode(QAbstractItemView::NoSelection);
            view->setFocusPolicy(Qt::NoFocus);
            // A long line (two crossover sides in Russian) wraps.
            view->setWordWrap(true);
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Adjust lays the items out again when the view resizes, so wrapped lines get their
            // new height.
            view->setResizeMode(QListView::Adjust);
        }
    }
    const controller::CopiedOutput& copied = mManager.Paste().Copied();
    if (toolkit::Control* source = Find("paste_source")) {
        source->SetText(Filled("${ui_paste_source}",
                               {mManager.Context().outputNames.Label(copied.output), copied.time}));
    }
    // The targets are set before the preview, which reads their check state.
    ShowTargets();
    ShowPreview();
}

void CPasteOutputWnd::ShowTargets() {
    const int outputs = app::Cfg().mOUT_CHANNEL_NUMBER;
    for (int t = 0; t < kTargetBoxes; ++t) {
        toolkit::Control* box = Find("target_" + std::to_string(t));
        toolkit::Control* why = Find("target_why_" + std::to_string(t));
        // A layout lacking this box or its reason label skips the pair.
        if (box == nullptr || why == nullptr) {
            continue;
        }
        // Boxes past the model's output count are hidden, and Targets ignores hidden boxes.
        box->SetVisible(t < outputs);
        why->SetVisible(t < outputs);
        // Only visible boxes ask for a refusal. A nonempty refusal disables the box and shows the
        // translated reason next to it.
        const std::string refusal = t < outputs ? mManager.Paste().Refusal(t) : "";
        box->SetText(mManager.Context().outputNames.Label(t));
        box->SetEnabled(refusal.empty());
        // The output the window opened for starts checked, unless it is refused.
        box->SetSelected(refusal.empty() && t == mTarget, false);
        why->SetText(refusal.empty() ? "" : toolkit::Translate(refusal));
    }
}

controller::PasteParts CPasteOutputWnd::Parts() const {
    controller::PasteParts parts;
    for (const PartBox& box : kParts) {
        const toolkit::Control* option = Find(box.name);
        // A missing box counts as unchecked.
        parts.*box.part = option != nullptr && option->Selected();
    }
    return parts;
}

std::vector<int> CPasteOutputWnd::Targets() const {
    std::vector<int> targets;
    for (int t = 0; t < kTargetBoxes; ++t) {
        const toolkit::Control* box = Find("target_" + std::to_string(t));
        // A checked box counts only while it is visible and enabled, so a hidden or refused output
        // is never a target.
        if (box != nullptr && box->Visible() && box->Enabled() && box->Selected()) {
            targets.push_back(t);
        }
    }
    return targets;
}

// A chosen output says what changes and then, on one line, the parts chosen
// that stay as they are; one that follows says only what changes on it.
std::vector<std::string> CPasteOutputWnd::PreviewOf(const controller::PastedOutput& change) const {
    const controller::PasteParts parts = Parts();
    const model::Channel& a = change.before;
    const model::Channel& b = change.after;
    std::vector<std::string> lines;
    std::string unchanged;
    // A chosen part whose text differs adds an indented change line. A chosen part that is
    // unchanged only joins the summary line, and only for an output chosen directly (leader below
    // 0).
    const auto add = [&](bool chosen, const char* part, const std::string& before,
                         const std::string& after) {
        if (!chosen) {
            return;
        }
        if (before != after) {
            lines.push_back(
                kIndent + Filled("${ui_paste_change}", {toolkit::Translate(part), before, after}));
        } else if (change.leader < 0) {
            unchanged += (unchanged.empty() ? "" : ", ") + toolkit::Translate(part);
        }
    };
    add(parts.crossover, "${ui_hpf}", SideText(a.crossover.hp), SideText(b.crossover.hp));
    add(parts.crossover, "${ui_lpf}", SideText(a.crossover.lp), SideText(b.crossover.lp));
    // With EQ chosen and bands changed, the band count replaces per-band lines. Otherwise the two
    // equal empty texts list EQ as unchanged when it was chosen.
    if (parts.eq && change.bandsChanged > 0) {
        lines.push_back(kIndent +
                        Filled("${ui_paste_eq_bands}", {std::to_string(change.bandsChanged)}));
    } else {
        add(parts.eq, "${ui_paste_eq}", "", "");
    }
    if (const std::string notPasted = BandsNotPasted(change); !notPasted.empty()) {
        lines.push_back(kIndent + notPasted);
    }
    // Bypass appears only when EQ is chosen and the bypass differs, so it never lands in the
    // unchanged summary.
    add(parts.eq && a.bypass != b.bypass, "${ui_paste_eq_bypass}", OnOff(a.bypass),
        OnOff(b.bypass));
    add(parts.delay, "${ui_paste_delay}", report::DelayText(a.delay, toolkit::Translate),
        report::DelayText(b.delay, toolkit::Translate));
    add(parts.trim, "${ui_paste_trim}", report::TrimText(a.gain, toolkit::Translate),
        report::TrimText(b.gain, toolkit::Translate));
    add(parts.phase, "${ui_paste_phase}", PhaseText(a.phase), PhaseText(b.phase));
    if (!unchanged.empty()) {
        lines.push_back(kIndent + Filled("${ui_paste_unchanged}", {unchanged}));
    }
    return lines;
}

void CPasteOutputWnd::ShowPreview() {
    toolkit::Control* list = Find(kPreview);
    if (list == nullptr) {
        return;
    }
    list->ClearItems();
    const controller::PasteParts parts = Parts();
    const std::vector<int> targets = Targets();
    // Paste needs both a part and a target; without them the list stays empty.
    const bool ready = parts.Any() && !targets.empty();
    if (toolkit::Control* paste = Find(kPaste)) {
        paste->SetEnabled(ready);
    }
    if (toolkit::Control* hint = Find("paste_hint")) {
        // The hint asks for a part first, then for a target, and is empty when both are chosen.
        hint->SetText(!parts.Any()      ? toolkit::Translate("${ui_paste_need_part}")
                      : targets.empty() ? toolkit::Translate("${ui_paste_need_target}")
                                        : "");
    }
    if (!ready) {
        return;
    }
    const controller::OutputNames& names = mManager.Context().outputNames;
    // An output with no leader heads its lines with its label. One that follows another names
    // both, using the bridge wording when it is bridged.
    for (const controller::PastedOutput& change : mManager.Paste().Changes(parts, targets)) {
        const char* follows = change.bridged ? "${ui_paste_follows_bridge}" : "${ui_paste_follows}";
        list->AddItem(change.leader < 0 ? names.Label(change.output) + ":"
                                        : Filled(follows, {names.Label(change.output),
                                                           names.Label(change.leader)}),
                      "");
        for (const std::string& line : PreviewOf(change)) {
            list->AddItem(line, "");
        }
    }
}

void CPasteOutputWnd::Notify(const toolkit::Notification& notification) {
    LogNotification(notification);
    // Closing with confirm lets the caller read the choices from the boxes, which still hold them.
    if (IsClickOn(notification, kPaste)) {
        Close(kBoxConfirm);
        return;
    }
    if (IsClickOn(notification, "cancel_btn") || IsClickOn(notification, "closebtn")) {
        Close(kBoxCancel);
        return;
    }
    // Any selection change, of a part or a target box, rebuilds the preview, the hint and the
    // paste button.
    if (notification.type == toolkit::kNotifySelectChanged) {
        ShowPreview();
        return;
    }
    DefaultNotify(notification);
}

bool RunPasteOutputWindow(toolkit::Window* owner, controller::EqualizerManager& manager,
                          int target) {
    // Without a copy there is nothing to paste: no window opens and the result is false.
    if (!manager.Paste().HasCopy()) {
        return false;
    }
    CPasteOutputWnd window(manager, target);
    window.Prepare(owner);
    if (window.RunModal() != kBoxConfirm) {
        return false;
    }
    // The window has closed but still exists, so its boxes give the final choice. The result is
    // whatever the manager's paste returns.
    return manager.PasteOutputSettings(window.Parts(), window.Targets());
}

}  // namespace ui
