#include "model/file_bytes.h"

#include <cstdint>
#include <fstream>
#include <span>
#include <system_error>

#include "platform/exclusive_file.h"

namespace model {

FileReadStatus readWholeFile(const std::filesystem::path& path, size_t maxBytes,
                             std::string& text) {
    std::error_code error;
    // Devices and pipes could be endless; only regular files are profiles.
    if (!std::filesystem::is_regular_file(path, error)) {
        return FileReadStatus::CannotOpen;
    }
    uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return FileReadStatus::CannotOpen;
    }
    if (size > maxBytes) {
        return FileReadStatus::TooLarge;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return FileReadStatus::CannotOpen;
    }
    // One byte more than the size seen, so a file that grew meanwhile is caught.
    std::string bytes(static_cast<size_t>(size) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        return FileReadStatus::CannotOpen;
    }
    size_t got = static_cast<size_t>(in.gcount());
    if (got > maxBytes) {
        return FileReadStatus::TooLarge;
    }
    bytes.resize(got);
    text = std::move(bytes);
    return FileReadStatus::Ok;
}

bool writeFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
    return platform::ReplaceFile(
        path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace model
