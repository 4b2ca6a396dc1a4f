/*
 * Builds the load failure message: the translated failure text, followed by the refusal's reason
 * with its values filled in.
 */
#include "ui/dialogs/load_fail_text.h"

#include "controller/core/sentences.h"
#include "model/filter_import_summary.h"
#include "toolkit/text_resources.h"

namespace ui {

std::string LoadFailText(const firmware::ImageRefusal& refusal) {
    const std::string text = toolkit::Translate("${load_fw_fail}");
    const firmware::RefusalNotice notice = firmware::NoticeOf(refusal);
    // A refusal whose notice has no key gets the bare failure text.
    if (notice.key.empty()) {
        return text;
    }
    return controller::JoinSentences(
        text, model::FillInValues(toolkit::Translate(notice.key), notice.values));
}

}  // namespace ui
