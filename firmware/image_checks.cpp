#include "firmware/image_checks.h"

#include "app/log.h"
#include "firmware/image_layout.h"

namespace firmware {
namespace {

// A refused file whose part byte is neither image's is no firmware image at
// all (a text or a picture given the name of one): its "model" and "checksum"
// would only puzzle the user.
bool IsImagePart(uint8_t part) {
    return part == FW_PART_MCU || part == FW_PART_FLASH;
}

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
        return {IsImagePart(image.FW_PART) ? ImageFault::kNotMicrocontroller
                                           : ImageFault::kNotFirmware};
    }
    return ModelAndChecksumFault(image, rules);
}

bool McuImageAcceptable(const FirmwareImage& image, const ImageRules& rules) {
    return !McuImageFault(image, rules).Refused();
}

// The part byte decides nothing for a DSP flash file, only what is said.
ImageRefusal FlashImageFault(const FirmwareImage& image, const ImageRules& rules) {
    const ImageRefusal refusal = ModelAndChecksumFault(image, rules);
    if (refusal.Refused() && !IsImagePart(image.FW_PART)) {
        return {ImageFault::kNotFirmware};
    }
    return refusal;
}

bool FlashImageAcceptable(const FirmwareImage& image, const ImageRules& rules) {
    return !FlashImageFault(image, rules).Refused();
}

}  // namespace firmware
