// Asking an amplifier every request of its command catalogue once: whether
// it answers each, how fast, and whether the answer has the layout the
// program's decoders read. For the first run against a real amplifier of a
// firmware we have not met: the report tells which requests the program
// can rely on. Only requests are sent; never a setter, a scene or a
// firmware command.
#pragma once

#include <vector>

#include "cli/amplifier_session.h"
#include "device/request_catalogue.h"

namespace cli {

struct ProbeAnswer {
    device::CatalogueRequest request;
    bool answered = false;      // a frame of the request's type and sub-command came back
    bool decoded = false;       // ... and the decoders took a value from it
    bool late = false;          // ... but only after the wait, during a later request
    double milliseconds = 0.0;  // from sending to the answer, or the wait when none came
};

// Asks each catalogue request once, in the catalogue's order, waiting at
// most waitMs for each answer: the whole probe is bounded by the catalogue's
// length times the wait. The session's amplifier must be open and past its
// handshake; the answers are decoded but not applied to anything.
std::vector<ProbeAnswer> ProbeCatalogue(AmplifierSession& session, int waitMs);

}  // namespace cli
