// The program's profile files as the commands read them: a whole
// configuration (.wpf) or one scene profile (.spf), read and checked whole
// before anything is done with them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "jobs/reply_applier.h"

namespace cli {

enum class ProfileKind { kWholeConfig, kScene, kUnknown };

// By the file's extension.
ProfileKind KindOf(const std::filesystem::path& path);

// Reads the file into `into`: the working state, and for a whole
// configuration the stored scenes and their names; the names of the outputs
// the program keeps in the file go to `outputNames` when one is given (none
// when the file keeps none).
std::optional<Failure> ReadProfileFile(
    const std::string& path, ProfileKind kind, jobs::DeviceProfiles& into,
    std::optional<std::vector<std::string>>* outputNames = nullptr);

}  // namespace cli
