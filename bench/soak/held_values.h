// Whether the amplifier holds what the burst's changes left in the program:
// after the link's queue replaced setters by later ones of the same key,
// every value the changes reach must still be the last one the user made.
#pragma once

#include "bench/soak/changes.h"
#include "device/model_params.h"
#include "model/profile.h"
#include "virtual_device/amplifier_state.h"

namespace soak {

// The values the changes reach (the trims and delays of their outputs, the
// dragged bands of their EQ outputs, the levels of the mixer points of
// `source`) that the amplifier holds otherwise than the working profile,
// encoded as the link encodes them for a model of these parameters.
int ValuesNotHeld(const virtual_device::AmplifierState& amp, const model::Profile& p,
                  const SoakTargets& targets, int source, const device::ModelParams& params);

}  // namespace soak
