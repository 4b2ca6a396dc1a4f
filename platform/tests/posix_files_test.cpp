// What only POSIX systems have: a lock folder of the user's own when there
// is no runtime folder, and the permission bits a replaced file keeps.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/exclusive_file.h"
#include "platform/paths.h"
#include "platform/single_instance.h"
#include "testkit/temp_dir.h"

namespace {

// Without a runtime folder the lock lives in a folder of the user's own in
// the temporary folder: another user holding the name in the shared folder,
// or planting a link where the own folder goes, keeps no one out.
TEST(SingleInstanceTest, WithoutARuntimeFolderTheLockIsTheUsersOwn) {
    testkit::TempDir shared;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = runtime != nullptr ? runtime : "";
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", shared.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (shared.path() / "data").c_str(), 1);
    const std::string name = "TQ_TEST_SHARED_" + std::to_string(::getpid());

    const int other = ::open((shared.path() / (name + ".lock")).c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "the other user's hold";
    {
        platform::SingleInstanceLock mine(name);
        EXPECT_TRUE(mine.IsFirstInstance());
        const std::string own = platform::UserTempFolder();
        ASSERT_FALSE(own.empty());
        EXPECT_TRUE(std::filesystem::exists(own + "/" + name + ".lock"));
        struct stat status {};
        ASSERT_EQ(::stat(own.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        platform::SingleInstanceLock second(name);
        EXPECT_FALSE(second.IsFirstInstance());
    }
    // A link planted where the own folder goes is not used.
    std::filesystem::remove_all(platform::UserTempFolder());
    const std::filesystem::path own =
        shared.path() / ("tq-dsp-audio-" + std::to_string(::geteuid()));
    std::filesystem::create_directory(shared.path() / "planted");
    std::filesystem::create_directory_symlink(shared.path() / "planted", own);
    EXPECT_EQ(platform::UserTempFolder(), "");
    {
        platform::SingleInstanceLock mine(name);
        EXPECT_TRUE(mine.IsFirstInstance());
        EXPECT_TRUE(std::filesystem::is_empty(shared.path() / "planted"));
    }
    ::close(other);
    ::unsetenv("TMPDIR");
    ::unsetenv("XDG_DATA_HOME");
    if (!savedRuntime.empty()) {
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    }
}

// A file replaced keeps the permissions the user gave it: a tune shared
// with the group (0640) stays shared, a private one (0600) stays private.
TEST(ReplaceFileTest, AReplacedFileKeepsItsPermissions) {
    const testkit::TempDir folder;
    const std::vector<uint8_t> bytes = {'t', 'u', 'n', 'e'};
    for (const mode_t mode : {mode_t{0640}, mode_t{0600}}) {
        const std::filesystem::path file = folder / ("tune" + std::to_string(mode) + ".spf");
        ASSERT_EQ(platform::WriteNewFile(file, bytes), platform::NewFileResult::kWritten);
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        ASSERT_TRUE(platform::ReplaceFile(file, bytes));
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, mode);
    }
}

}  // namespace
