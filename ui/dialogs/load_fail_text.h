// What an update window shows when the amplifier was not sent a file: the
// window's own "could not be loaded" and, after it, why in words.
#pragma once

#include <string>

#include "firmware/image_refusal.h"

namespace ui {

std::string LoadFailText(const firmware::ImageRefusal& refusal);

}  // namespace ui
