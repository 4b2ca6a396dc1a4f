/*
 * TempDir makes a folder with an unguessable name under the system's temporary directory and can
 * make it the current directory. Its destructor restores the old current directory and removes the
 * folder recursively, ignoring errors. FilesLeftBeside counts sibling files whose names start with
 * a file's name and a dot. PlantSymlink reports whether a link could be made. FileSizeLimit lowers
 * the soft RLIMIT_FSIZE and ignores SIGXFSZ while it lives, restores both afterwards, and does
 * nothing on Windows, where Available reports false.
 */
#include "testkit/temp_dir.h"

#include <csignal>
#include <stdexcept>

#include "platform/unguessable_name.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace testkit {

TempDir::TempDir(Enter enter) {
    mPath = std::filesystem::temp_directory_path() / ("tq-test-" + platform::UnguessableSuffix());
    std::error_code error;
    // create_directory also returns false when the path already exists, so a name that is taken
    // throws instead of reusing someone's folder.
    if (!std::filesystem::create_directory(mPath, error)) {
        throw std::runtime_error("cannot make the temporary folder " + mPath.string());
    }
    if (enter == Enter::kYes) {
        // The old directory is recorded only when entering the new one. An empty mPrevious tells
        // the destructor there is nothing to restore.
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mPath);
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The folder is left before it is removed, so it is not the current directory while it is
    // deleted.
    if (!mPrevious.empty()) {
        std::filesystem::current_path(mPrevious, ignored);
    }
    std::filesystem::remove_all(mPath, ignored);
}

size_t FilesLeftBeside(const std::filesystem::path& file) {
    // The prefix is the name plus a dot. Example: for a.spf, "a.spf.Xy12Ab" counts, but "a.spf"
    // itself and "b.spf.x" do not.
    const std::string prefix = file.filename().string() + ".";
    size_t count = 0;
    std::error_code ignored;
    // With the error_code overload, a missing or unreadable parent folder gives an empty loop and
    // a count of 0.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ignored)) {
        // rfind with position 0 can only match at the start, so it tests whether the name begins
        // with the prefix.
        count += entry.path().filename().string().rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

bool PlantSymlink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
}

#ifdef _WIN32
bool FileSizeLimit::Available() {
    return false;
}
FileSizeLimit::FileSizeLimit(unsigned long) {}
FileSizeLimit::~FileSizeLimit() = default;
#else
bool FileSizeLimit::Available() {
    return true;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    // The signal a write past the limit raises would end the test program.
    mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise the
    // soft limit back up to it.
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    mPreviousSoft = limit.rlim_cur;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // The limits are read again so that the hard limit stays as it is now; only the soft value is
    // put back.
    limit.rlim_cur = mPreviousSoft;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The handler is restored after the limit, so no write past the lowered limit meets the
    // default action.
    std::signal(SIGXFSZ, mPreviousHandler);
}
#endif

}  // namespace testkit
