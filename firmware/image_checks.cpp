#include "firmware/image_checks.h"

#include "app/log.h"
#include "firmware/image_layout.h"

namespace firmware {
namespace {

// The model first: a file for another model is that, whatever else is wrong
// with it, and the user needs to hear it first.
ImageRefusal ModelAndChecksumFault(const FirmwareImage& image, const ImageRules& rules) {
    if (!rules.noCheckID && image.FW_MODEL_ID != rules.pc_model_id) {
        return {ImageFault::kOtherModel, image.FW_MODEL_ID, rules.pc_model_id};
    }
    if (!image.checksumMatches()) {
        return {ImageFault::kBadChecksum};
    }
    return {};
}

}  // namespace

ImageRefusal McuImageFault(const FirmwareImage& image, const ImageRules& rules) {
    if (rules.noCheckID) {
        app::Log("noCheckID=true, FW_PART=0x%x\n", image.FW_PART);
    } else {
        app::Log("noCheckID=false, FW_PART=0x%x, FW_MODEL_ID=0x%x, pc_model_id=0x%x\n",
                 image.FW_PART, image.FW_MODEL_ID, rules.pc_model_id);
    }
    if (image.FW_PART != FW_PART_MCU) {
        return {ImageFault::kNotMicrocontroller};
    }
    return ModelAndChecksumFault(image, rules);
}

bool McuImageAcceptable(const FirmwareImage& image, const ImageRules& rules) {
    return !McuImageFault(image, rules).Refused();
}

ImageRefusal FlashImageFault(const FirmwareImage& image, const ImageRules& rules) {
    return ModelAndChecksumFault(image, rules);
}

bool FlashImageAcceptable(const FirmwareImage& image, const ImageRules& rules) {
    return !FlashImageFault(image, rules).Refused();
}

}  // namespace firmware
