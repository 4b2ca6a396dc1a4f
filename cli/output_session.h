// What the commands on one output share: the output as the user counts it,
// the amplifier connected and its working state read, and a changed copy of
// that state sent as the difference.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/amplifier_session.h"
#include "cli/arguments.h"
#include "cli/exit_codes.h"
#include "model/profile.h"

namespace cli {

// 1..the model's outputs, as the user counts them; nothing for anything else.
std::optional<int> OutputNumber(const std::string& text);
Failure BadOutput(const std::string& text);

std::optional<Failure> ConnectSession(AmplifierSession& session);
std::unique_ptr<model::Profile> WorkingProfile(AmplifierSession& session);

// Sends what differs between the two states and waits until the amplifier
// has taken it; what names the change in a failure ("sending the bands").
int SendDifference(const Arguments& arguments, AmplifierSession& session,
                   const model::Profile& before, const model::Profile& after, const char* what);

}  // namespace cli
