/*
 * Builds the un-bridge confirmation text. It starts with a translated heading naming the pair's
 * two outputs, then adds one translated sentence for each side effect the current model enables,
 * and always ends with the sentence about undoing.
 */
#include "controller/core/bridge_question.h"

#include <cstdio>

#include "app/model_cfg.h"
#include "controller/core/sentences.h"
#include "controller/core/ui_services.h"

namespace controller {

std::string UnbridgeQuestion(UiServices& ui, int pair) {
    const app::ModelCfg& cfg = app::CurrentModelCfg();
    const std::string format = ui.Translate("${unbridge_tips}");
    char head[256];
    // For pair 1, the heading names outputs 3 and 4.
    std::snprintf(head, sizeof head, format.c_str(), 2 * pair + 1, 2 * pair + 2);
    std::string text = head;
    const auto add = [&](bool happens, const char* key) {
        if (happens) {
            text = JoinSentences(text, ui.Translate(key));
        }
    };
    add(cfg.mSET_OUTPUT_TYPE_NULL_WHEN_UNBRIDGE, "${unbridge_empty_tips}");
    add(cfg.mCLEAR_MIXER_WHEN_UNBRIDGE, "${unbridge_routing_tips}");
    add(cfg.mSET_PHASE_0_WHEN_UNBRIDGE, "${unbridge_phase_tips}");
    add(true, "${unbridge_undo_tips}");
    return text;
}

}  // namespace controller
