// A part of a file name that no one can guess beforehand: sixteen hex digits
// from the system's random source.
#pragma once

#include <string>

namespace platform {

std::string UnguessableSuffix();

}  // namespace platform
