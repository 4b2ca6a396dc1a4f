// Writing a file that must be new and reading one back without following
// links: for files the program writes and then trusts (the forced update's
// firmware images), so that nothing planted in their place is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace platform {

// Creates the file (mode 0600) and writes all the bytes. Fails when anything
// (a file, a link, a folder) already has the name; a file that could not be
// written completely is removed.
enum class NewFileResult { kWritten, kNotCreated, kIncomplete };
NewFileResult WriteNewFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);

// What reading a whole file gave.
enum class ReadStatus {
    kRead,
    kCannotOpen,  // missing, a link when links are not followed, no permission, not a regular file
    kTooLarge,    // larger than the limit: nothing was allocated
    kShortRead,   // it ended before its stated size
};
enum class Links { kFollow, kDoNotFollow };

struct FileBytes {
    ReadStatus status = ReadStatus::kCannotOpen;
    std::vector<uint8_t> bytes;  // only with kRead
};

// The whole regular file of at most maxSize bytes.
FileBytes ReadWholeFile(const std::filesystem::path& file, size_t maxSize, Links links);

}  // namespace platform
