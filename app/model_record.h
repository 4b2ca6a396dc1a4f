// The record of the model this program runs for, as every layer reads it.
#pragma once

#include "app/model_cfg.h"

namespace app {

inline const ModelCfg& Cfg() {
    return CurrentModelCfg();
}

}  // namespace app
