// The requests of the amplifier's command catalogues (DSP, microcontroller,
// scene flash, karaoke): every OP_GET the amplifier is known to answer. A
// request outside it may go unanswered, and then costs its whole reply
// time-out, so the program's reads keep to these.
#pragma once

#include <cstdint>
#include <span>

namespace device {

struct CatalogueRequest {
    uint8_t type;
    uint8_t subCommand;
    const char* name;  // the request as the log names it
};

// In the catalogues' order: the DSP requests, then the microcontroller's,
// the scene flash's and the karaoke values.
std::span<const CatalogueRequest> CatalogueRequests();

// Whether an OP_GET of this packet type and sub-command is listed.
bool IsCatalogueRequest(uint8_t type, uint8_t subCommand);

}  // namespace device
