// The undo history and the saved mark, kept while the program restarts
// itself for a new display scale. The amplifier keeps playing meanwhile; the
// new copy reads it and takes the steps back only when the amplifier still
// holds the tune they refer to, as after any reconnect.
//
// The bytes are this build's own (the profile's memory layout): only a copy
// of the same program, started for the restart, reads them back.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "controller/core/edit_history.h"
#include "model/profile.h"

namespace controller {

struct KeptHistory {
    std::unique_ptr<model::Profile> tune = std::make_unique<model::Profile>();   // the steps' tune
    std::unique_ptr<model::Profile> saved = std::make_unique<model::Profile>();  // last kept
    bool renamed = false;  // outputs named since the tune was last kept
    EditHistory::Steps steps;
};

std::string KeptHistoryBytes(const KeptHistory& kept);
// False, with `kept` of no use, when the bytes are not whole or of another build.
bool ReadKeptHistory(std::string_view bytes, KeptHistory& kept);

// The file is written as one step (never through a planted link) and read
// once: taking it removes it. nullptr when there was none or it was damaged.
bool WriteKeptHistory(const std::filesystem::path& file, const KeptHistory& kept);
std::unique_ptr<KeptHistory> TakeKeptHistory(const std::filesystem::path& file);

}  // namespace controller
