// The virtual amplifier across the program's own restart (a new display
// scale): a real amplifier keeps playing its tune while the program starts
// again, so the virtual one keeps its state too. The copy that closes writes
// the state to a file of this user's; the new copy takes it once.
#pragma once

#include <filesystem>
#include <memory>

#include "ui/main/display_restart.h"

namespace virtual_device {
class AmplifierProtocol;
}

namespace ui {

// The file the state goes through; empty when this user has no data folder.
std::filesystem::path VirtualHandoverFile();

// Starts the new copy as `start` does, with the amplifier's state written
// first; a copy that did not start leaves no file behind.
DisplayRestart::Starter KeepingVirtualState(
    DisplayRestart::Starter start, std::shared_ptr<virtual_device::AmplifierProtocol> protocol,
    std::filesystem::path file = VirtualHandoverFile());

// Takes the state the closing copy left, then removes the file; false when
// there was none or it could not be used (the amplifier then keeps its own).
bool TakeVirtualState(virtual_device::AmplifierProtocol& protocol,
                      const std::filesystem::path& file = VirtualHandoverFile());

}  // namespace ui
