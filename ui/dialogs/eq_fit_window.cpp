#include "ui/dialogs/eq_fit_window.h"

#include <QListWidget>
#include <cmath>
#include <string>
#include <utility>

#include "controller/eq_fit_chart.h"
#include "model/filter_import_summary.h"
#include "model/units.h"
#include "toolkit/extension_controls.h"
#include "toolkit/text_resources.h"
#include "ui/controls/ui_alignment_chart.h"
#include "ui/dialogs/message_box.h"

namespace ui {
namespace {

constexpr const char* kList = "fit_list";
constexpr const char* kApply = "apply_btn";
constexpr const char* kNothing = "cancel_btn";
constexpr const char* kAgain = "fit_again_btn";
constexpr const char* kDips = "fit_dips";
constexpr const char* kChartTag = "AlignChart";
constexpr const char* kChart = "fit_chart";
constexpr const char* kDbPrefix = "fit_db_";
constexpr int kDbMarks = 5;

std::string Filled(const std::string& key, const std::vector<std::string>& values) {
    return model::FillInValues(toolkit::Translate(key), values);
}

QWidget* BuildControl(const std::string& tag, const toolkit::XmlElement& node, QWidget* parent,
                      toolkit::Window& window) {
    if (QWidget* extension = toolkit::MakeExtensionControl(tag, parent)) {
        return extension;
    }
    return tag == kChartTag ? UIAlignmentChart::Build(node, parent, window) : nullptr;
}

}  // namespace

CEqFitWnd::CEqFitWnd(controller::EqFitSummary& summary, controller::EqFitRefit refit)
    : DialogFrame("EqFitWnd", "msgwnd"), mSummary(summary), mRefit(std::move(refit)) {
    SetBuilder(BuildControl);
}

UIAlignmentChart* CEqFitWnd::Chart() const {
    toolkit::Control* control = Find(kChart);
    return control != nullptr ? dynamic_cast<UIAlignmentChart*>(control->Widget()) : nullptr;
}

void CEqFitWnd::Prepare(toolkit::Window* owner) {
    CreateOver(owner, "XML_EQ_FIT");
    if (toolkit::Control* list = Find(kList)) {
        if (auto* view = qobject_cast<QListWidget*>(list->Widget())) {
            view->setSelectionMode(QAbstractItemView::NoSelection);
            view->setFocusPolicy(Qt::NoFocus);
        }
    }
    const int bands = static_cast<int>(mSummary.result.bands.size());
    if (toolkit::Control* source = Find("fit_source")) {
        source->SetText(Filled("${ui_eq_fit_source}",
                               {std::to_string(mSummary.output + 1), mSummary.measurementFile,
                                toolkit::Translate(mSummary.targetName)}));
    }
    if (toolkit::Control* mode = Find("fit_mode")) {
        mode->SetText(Filled(mSummary.peq ? "${ui_eq_fit_mode_peq}" : "${ui_eq_fit_mode_geq}",
                             {std::to_string(bands)}));
    }
    ShowSettings();
    ShowResult();
}

void CEqFitWnd::ShowSettings() {
    const std::pair<const char*, std::string> edits[] = {
        {"fit_from", model::FixedText(mSummary.settings.fromHz, 0)},
        {"fit_to", model::FixedText(mSummary.settings.toHz, 0)},
        {"fit_boost", model::FixedText(mSummary.settings.maxBoostDb, 1)}};
    for (const auto& [name, text] : edits) {
        if (toolkit::Control* edit = Find(name)) {
            edit->SetText(text);
        }
    }
}

void CEqFitWnd::ShowResult() {
    const dsp::EqFitResult& r = mSummary.result;
    if (toolkit::Control* rms = Find("fit_rms")) {
        rms->SetText(
            Filled("${ui_eq_fit_rms}",
                   {model::FixedText(r.errorFromHz, 0), model::FixedText(r.errorToHz, 0),
                    model::FixedText(r.rmsBeforeDb, 2), model::FixedText(r.rmsAfterDb, 2)}));
    }
    ShowChart();
    toolkit::Control* list = Find(kList);
    if (list == nullptr) {
        return;
    }
    list->ClearItems();
    ShowDips(*list);
    int flatFrom = 0;
    const int count = static_cast<int>(r.bands.size());
    for (int b = 0; b < count; ++b) {
        const model::EqBand& band = r.bands[static_cast<size_t>(b)];
        if (band.eqGain == 0.0f && mSummary.peq) {
            flatFrom = flatFrom == 0 ? b + 1 : flatFrom;
            continue;
        }
        list->AddItem(Filled("${filter_import_band}",
                             {std::to_string(b + 1), std::to_string(band.freq),
                              model::FixedText(band.eqGain, 1), model::formatQText(band.eqFactor)}),
                      "");
    }
    if (flatFrom > 0) {
        list->AddItem(flatFrom == count
                          ? Filled("${filter_import_last_flat}", {std::to_string(count)})
                          : Filled("${filter_import_rest_flat}",
                                   {std::to_string(flatFrom), std::to_string(count)}),
                      "");
    }
}

// Each narrow dip left as a row before the bands, and why above them.
void CEqFitWnd::ShowDips(toolkit::Control& list) {
    const std::vector<dsp::NarrowDip>& dips = mSummary.result.narrowDips;
    if (toolkit::Control* why = Find(kDips)) {
        why->SetVisible(!dips.empty());
    }
    for (size_t d = 0; d < dips.size(); ++d) {
        list.AddItem(Filled("${ui_eq_fit_dip}",
                            {model::FixedText(dips[d].hz, 0), model::FixedText(dips[d].depthDb, 1),
                             model::FixedText(dips[d].widthOctaves, 2)}),
                     "");
    }
}

void CEqFitWnd::ShowChart() {
    const controller::AlignmentView view = controller::EqFitChartView(mSummary.result);
    if (UIAlignmentChart* chart = Chart()) {
        chart->ShowAlignment(view);
    }
    for (int i = 0; i < kDbMarks; ++i) {
        if (toolkit::Control* mark = Find(kDbPrefix + std::to_string(i))) {
            mark->SetText(std::to_string(std::lround(view.highDb - 10.0 * i)));
        }
    }
}

// The values typed are taken only when every one is a number in its range;
// otherwise the window says so and the fit shown stays.
void CEqFitWnd::FitAgain() {
    controller::EqFitSettings settings;
    const auto inRange = [](std::optional<double> value, double lowest, double highest) {
        return value && *value >= lowest && *value <= highest ? value : std::nullopt;
    };
    const auto text = [this](const char* name) {
        const toolkit::Control* edit = Find(name);
        return edit != nullptr ? edit->Text() : std::string();
    };
    // Frequencies read as the crossover's and the bands' fields read them.
    const auto frequency = [&](const char* name) {
        const std::optional<int> hz = model::parseFrequencyText(text(name));
        return inRange(hz ? std::optional<double>(*hz) : std::nullopt, 10.0, 24000.0);
    };
    const std::optional<double> from = frequency("fit_from");
    const std::optional<double> to = frequency("fit_to");
    const std::optional<double> boost = inRange(model::leadingNumber(text("fit_boost")), 0.0, 12.0);
    if (!from || !to || !boost || !(*to > *from)) {
        ShowMessage(this, "${tips}", "${ui_eq_fit_bad_range}");
        ShowSettings();
        return;
    }
    mSummary.settings = {*from, *to, *boost};
    if (mRefit) {
        mRefit(mSummary);
    }
    ShowSettings();
    ShowResult();
}

void CEqFitWnd::Notify(const toolkit::Notification& notification) {
    LogNotification(notification);
    if (IsClickOn(notification, kApply)) {
        Close(kBoxConfirm);
        return;
    }
    if (IsClickOn(notification, kAgain)) {
        FitAgain();
        return;
    }
    if (IsClickOn(notification, kNothing) || IsClickOn(notification, "closebtn")) {
        Close(kBoxCancel);
        return;
    }
    DefaultNotify(notification);
}

bool RunEqFitWindow(toolkit::Window* owner, controller::EqFitSummary& summary,
                    const controller::EqFitRefit& refit) {
    CEqFitWnd window(summary, refit);
    window.Prepare(owner);
    return window.RunModal() == kBoxConfirm;
}

}  // namespace ui
