#include "ui/dialogs/load_fail_text.h"

#include <string_view>

#include "model/filter_import_summary.h"
#include "toolkit/text_resources.h"

namespace ui {

namespace {

// Chinese sentences follow a full stop without a space.
bool EndsWithWideStop(const std::string& text) {
    constexpr std::string_view kWideStop = "\u3002";
    return text.size() >= kWideStop.size() &&
           text.compare(text.size() - kWideStop.size(), kWideStop.size(), kWideStop) == 0;
}

}  // namespace

std::string LoadFailText(const firmware::ImageRefusal& refusal) {
    std::string text = toolkit::Translate("${load_fw_fail}");
    const firmware::RefusalNotice notice = firmware::NoticeOf(refusal);
    if (!notice.key.empty()) {
        text += EndsWithWideStop(text) ? "" : " ";
        text += model::FillInValues(toolkit::Translate(notice.key), notice.values);
    }
    return text;
}

}  // namespace ui
