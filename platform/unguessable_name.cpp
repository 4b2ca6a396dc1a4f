/*
 * Builds sixteen hex digits from two draws of std::random_device, the first shifted into the high
 * half and the second XORed in; %016llx pads with zeros.
 */
#include "platform/unguessable_name.h"

#include <cstdio>
#include <random>

namespace platform {

std::string UnguessableSuffix() {
    std::random_device random;
    const unsigned long long value = (static_cast<unsigned long long>(random()) << 32) ^
                                     static_cast<unsigned long long>(random());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", value);
    return text;
}

}  // namespace platform
