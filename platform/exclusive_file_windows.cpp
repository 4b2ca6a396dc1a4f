#include <fcntl.h>
#include <io.h>
#include <windows.h>
// windows.h names its own ReplaceFile as a macro; ours is platform::ReplaceFile.
#undef ReplaceFile

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/exclusive_file.h"
#include "platform/opened_file_read.h"
#include "platform/unguessable_name.h"

namespace platform {
namespace {

// Closes the handle when it goes.
class Handle {
public:
    explicit Handle(HANDLE handle) : mHandle(handle) {}
    Handle(Handle&& other) noexcept : mHandle(other.mHandle) {
        other.mHandle = INVALID_HANDLE_VALUE;
    }
    ~Handle() {
        if (Valid()) {
            ::CloseHandle(mHandle);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle& operator=(Handle&&) = delete;
    HANDLE Get() const { return mHandle; }
    bool Valid() const { return mHandle != INVALID_HANDLE_VALUE; }
    // The handle now belongs to another owner (a stream).
    void Release() { mHandle = INVALID_HANDLE_VALUE; }
    // Closing can report a write that failed late.
    bool Close() {
        const HANDLE handle = mHandle;
        mHandle = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0;
    }

private:
    HANDLE mHandle;
};

// A link (a reparse point) is opened as itself, never followed.
constexpr DWORD kNoLinks = FILE_FLAG_OPEN_REPARSE_POINT;

Handle CreateNew(const std::filesystem::path& file) {
    return Handle(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | kNoLinks, nullptr));
}

// ReadFile and WriteFile move at most this much at a time.
constexpr size_t kLargestTransfer = size_t{1} << 30;

bool WriteAll(HANDLE handle, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - done, kLargestTransfer));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// A regular file: not a folder, not a link, not a device.
bool IsRegularFile(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// A name beside the file that no one can guess beforehand.
std::filesystem::path UnguessableNameBeside(const std::filesystem::path& file) {
    std::filesystem::path name = file;
    name += "." + UnguessableSuffix();
    return name;
}

bool ReadAll(HANDLE handle, std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - done, kLargestTransfer));
        DWORD read = 0;
        if (!::ReadFile(handle, bytes.data() + done, chunk, &read, nullptr) || read == 0) {
            return false;
        }
        done += read;
    }
    return true;
}

// The temporary file takes the file's place. An existing file keeps its
// access list and attributes (ReplaceFileW); a link planted at the name is
// replaced itself, never written through.
bool MoveOver(const std::filesystem::path& temporary, const std::filesystem::path& file) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    const bool plainFile =
        attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
    if (plainFile && ::ReplaceFileW(file.c_str(), temporary.c_str(), nullptr,
                                    REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        return true;
    }
    return ::MoveFileExW(temporary.c_str(), file.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace

NewFileResult WriteNewFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    Handle handle = CreateNew(file);
    if (!handle.Valid()) {
        return NewFileResult::kNotCreated;
    }
    const bool written = WriteAll(handle.Get(), bytes);
    if (!handle.Close() || !written) {
        ::DeleteFileW(file.c_str());
        return NewFileResult::kIncomplete;
    }
    return NewFileResult::kWritten;
}

bool ReplaceFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    constexpr int kNameAttempts = 8;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::filesystem::path temporary = UnguessableNameBeside(file);
        Handle handle = CreateNew(temporary);
        if (!handle.Valid()) {
            if (::GetLastError() == ERROR_FILE_EXISTS) {
                continue;
            }
            return false;
        }
        const bool written = WriteAll(handle.Get(), bytes) && ::FlushFileBuffers(handle.Get()) != 0;
        if (!handle.Close() || !written || !MoveOver(temporary, file)) {
            ::DeleteFileW(temporary.c_str());
            return false;
        }
        return true;
    }
    return false;
}

// Windows has no owner check to make here: the folder's access list decides
// who may write in it, and a link is opened as itself and refused.
std::FILE* OpenOwnFileForWriting(const std::filesystem::path& file) {
    Handle handle(::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | kNoLinks, nullptr));
    if (!handle.Valid() || !IsRegularFile(handle.Get()) || !::SetEndOfFile(handle.Get())) {
        return nullptr;
    }
    const int fd =
        ::_open_osfhandle(reinterpret_cast<intptr_t>(handle.Get()), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        return nullptr;
    }
    handle.Release();  // the descriptor owns it now
    std::FILE* stream = ::_fdopen(fd, "wb");
    if (stream == nullptr) {
        ::_close(fd);
    }
    return stream;
}

FileBytes ReadWholeFile(const std::filesystem::path& file, size_t maxSize, Links links) {
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (links == Links::kDoNotFollow ? kNoLinks : 0);
    Handle handle(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, flags, nullptr));
    LARGE_INTEGER size{};
    // The checks go to the opened file itself, never to the name again.
    if (!handle.Valid() || !IsRegularFile(handle.Get()) || !::GetFileSizeEx(handle.Get(), &size)) {
        return {};
    }
    return ReadOpenedFile(size.QuadPart, maxSize, [&](std::vector<uint8_t>& bytes) {
        return ReadAll(handle.Get(), bytes);
    });
}

}  // namespace platform
