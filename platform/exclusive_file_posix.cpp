#include "platform/exclusive_file.h"
#include "platform/opened_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace platform {
namespace {

// Closes the descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor() {
        if (mFd >= 0) {
            ::close(mFd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return mFd; }
    // The descriptor now belongs to another owner (a stream).
    void Release() { mFd = -1; }
    bool Valid() const { return mFd >= 0; }
    // close() can report a write that failed late.
    bool Close() {
        const int fd = mFd;
        mFd = -1;
        return ::close(fd) == 0;
    }

private:
    int mFd;
};

// Moves every byte through `transfer` (::read or ::write), which may move
// part of them at a time or be interrupted by a signal.
template <typename Byte, typename Transfer>
bool TransferAll(int fd, std::span<Byte> bytes, Transfer transfer) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = transfer(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    return TransferAll(fd, bytes, ::write);
}

bool ReadAll(int fd, std::vector<uint8_t>& bytes) {
    return TransferAll(fd, std::span<uint8_t>(bytes), ::read);
}

}  // namespace

NewFileResult WriteNewFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    Descriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.Valid()) {
        return NewFileResult::kNotCreated;
    }
    const bool written = WriteAll(fd.Get(), bytes);
    if (!fd.Close() || !written) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        return NewFileResult::kIncomplete;
    }
    return NewFileResult::kWritten;
}

bool ReplaceFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    std::string pattern = file.string() + ".XXXXXX";
    Descriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.Valid()) {
        return false;
    }
    struct stat original {};
    mode_t mode = 0;
    if (::stat(file.c_str(), &original) == 0) {
        mode = original.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const bool written =
        WriteAll(fd.Get(), bytes) && ::fchmod(fd.Get(), mode) == 0 && ::fsync(fd.Get()) == 0;
    if (!fd.Close() || !written || ::rename(pattern.c_str(), file.c_str()) != 0) {
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

std::FILE* OpenOwnFileForWriting(const std::filesystem::path& file) {
    // Opened without truncating: a file that is not this user's own is left
    // as it was.
    Descriptor fd(
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644));
    struct stat info {};
    if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid() || ::ftruncate(fd.Get(), 0) != 0) {
        return nullptr;
    }
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(fd.Get(), "wb");
    if (stream != nullptr) {
        fd.Release();
    }
    return stream;
}

FileBytes ReadWholeFile(const std::filesystem::path& file, size_t maxSize, Links links) {
    const int flags = O_RDONLY | O_CLOEXEC | (links == Links::kDoNotFollow ? O_NOFOLLOW : 0);
    // O_NONBLOCK: a fifo put in the file's place must not hold the open.
    Descriptor fd(::open(file.c_str(), flags | O_NONBLOCK));
    struct stat info {};
    // The checks go to the opened file itself, never to the name again.
    if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    return ReadOpenedFile(info.st_size, maxSize,
                          [&](std::vector<uint8_t>& bytes) { return ReadAll(fd.Get(), bytes); });
}

}  // namespace platform
