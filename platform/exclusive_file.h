// Writing a file that must be new and reading one back without following
// links: for files the program writes and then trusts (the forced update's
// firmware images), so that nothing planted in their place is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

namespace platform {

// Creates the file (mode 0600) and writes all the bytes. Fails when anything
// (a file, a link, a folder) already has the name; a file that could not be
// written completely is removed.
enum class NewFileResult { kWritten, kNotCreated, kIncomplete };
NewFileResult WriteNewFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);

// Replaces the file's content as one step: the bytes go to a new file of a
// name no one can guess beside it (created exclusively, never through a
// link), are flushed to the disk, take the permissions of the file they
// replace (or the user's default for a new one) and are renamed over it. A
// link or a file planted at any fixed temporary name is never written
// through; on failure the file is as it was and nothing is left beside it.
bool ReplaceFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);

// Opens a log file for writing from its start, without following a link and
// only when it is a regular file of this user (a new one is created). The
// caller owns the stream; nullptr when it cannot be opened so.
std::FILE* OpenOwnFileForWriting(const std::filesystem::path& file);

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
