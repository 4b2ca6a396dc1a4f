// What an amplifier reports of itself. The handshake carries the model and
// the firmware, or says that the amplifier waits in its upgrade program (and
// carries nothing else then). The DSP flash and the boot-loader versions
// have no request in the amplifier's catalogue: only `info` asks for them,
// with a short wait, and shows them as not reported when no answer comes.
#pragma once

#include <optional>
#include <string>

#include "cli/amplifier_session.h"

namespace cli {

struct Versions {
    bool upgradeProgram = false;
    int model = -1;
    std::string firmware;
    std::string dspFlash;
    std::string bootloader;
};

// Opens the session's amplifier: the handshake alone, quick, and answered
// also by an amplifier whose update was cut short.
std::optional<Failure> ReadHandshakeVersions(AmplifierSession& session, Versions& versions);
// The handshake, then the DSP flash and boot-loader versions.
std::optional<Failure> ReadAllVersions(AmplifierSession& session, Versions& versions);

// "not reported" for a version the amplifier did not tell.
std::string ShownVersion(const std::string& version);
// The model's number, and its name only when it is the one this tool tunes.
std::string ModelText(const Versions& versions);

}  // namespace cli
