/*
 * Carries the virtual amplifier's state across the program's restart through one file. The closing
 * copy wraps its starter so that the state is written before the new copy starts and removed again
 * if that start fails. The new copy then loads the file once and removes it, whatever the outcome.
 */
#include "ui/main/virtual_handover.h"

#include <string>
#include <system_error>
#include <utility>

#include "app/log.h"
#include "platform/file_names.h"
#include "platform/paths.h"
#include "virtual_device/state_file.h"

namespace ui {

std::filesystem::path VirtualHandoverFile() {
    const std::string folder = platform::UserDataFolder("virtualAmplifier");
    // Without a data folder the path is empty, and both functions below then skip the file.
    return folder.empty() ? std::filesystem::path() : platform::PathFromUtf8(folder) / "state.json";
}

DisplayRestart::Starter KeepingVirtualState(
    DisplayRestart::Starter start, std::shared_ptr<virtual_device::AmplifierProtocol> protocol,
    std::filesystem::path file) {
    return [start = std::move(start), protocol = std::move(protocol),
            file = std::move(file)](std::string* error) {
        // Nothing is written without a protocol or a path; a missing protocol is not treated as a
        // failure and is not logged.
        const bool kept = protocol != nullptr && !file.empty() &&
                          virtual_device::SaveAmplifierState(file, *protocol);
        if (protocol != nullptr && !kept) {
            app::Log("the virtual amplifier's state could not be kept for the restart\n");
        }
        // On success the file stays for the new copy to take.
        if (start(error)) {
            return true;
        }
        std::error_code ignored;
        // A failed start removes the file; the error code keeps a missing file from throwing.
        std::filesystem::remove(file, ignored);
        return false;
    };
}

bool TakeVirtualState(virtual_device::AmplifierProtocol& protocol,
                      const std::filesystem::path& file) {
    if (file.empty()) {
        return false;
    }
    bool found = false;
    virtual_device::ScriptedFaults faults;
    std::string error;
    // found tells whether a file was there, and taken whether its state was applied.
    const bool taken = virtual_device::LoadAmplifierState(file, protocol, found, faults, error);
    if (found && !taken) {
        app::Log("the virtual amplifier's state from before the restart is not used: %s\n",
                 error.c_str());
    }
    std::error_code ignored;
    // Removed in every case, so a later start never takes the same state again.
    std::filesystem::remove(file, ignored);
    return found && taken;
}

}  // namespace ui
