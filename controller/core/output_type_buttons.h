// The output-type buttons of the strips are live exactly while the output
// types are unlocked (the lock, or the link mode that implies it); their
// tips say which, so a greyed-out button explains itself.
#pragma once

#include "app/model_cfg.h"
#include "controller/core/controller_context.h"

namespace controller {

inline void EnableOutputTypeButtons(ControllerContext& ctx, bool enabled) {
    const std::string tip = enabled ? "${ui_output_type_tip}" : "${ui_output_type_locked_tip}";
    for (int c = 0; c < app::CurrentModelCfg().mOUT_CHANNEL_NUMBER; ++c) {
        Ctl& button = ctx.controls.Indexed("ch_output_btn_%d", c);
        button.SetEnabled(enabled);
        button.SetToolTip(ctx.ui != nullptr ? ctx.ui->Translate(tip) : tip);
    }
}

}  // namespace controller
