// A fresh temporary folder, removed with everything in it when the object
// goes. Optionally the current directory for its life (the program writes
// "save.log" and the auto-save folder beside itself).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace testkit {

class TempDir {
public:
    enum class Enter { kNo, kYes };
    explicit TempDir(Enter enter = Enter::kNo);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return mPath; }
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
    std::filesystem::path mPrevious;  // empty unless the folder was entered
};

// How many files beside `file` carry its name with something added ("a.spf"
// and "a.spf.Xy12Ab"): what a save that failed or forgot would leave.
size_t FilesLeftBeside(const std::filesystem::path& file);

// While it lives, no file of this process can grow past `bytes` (a write
// beyond fails as on a full disk, even for root): how a test makes a save
// fail part-way. Windows has no such limit: a test that needs one skips
// there with TQ_SKIP_WITHOUT_FILE_SIZE_LIMIT(), saying why.
class FileSizeLimit {
public:
    static bool Available();
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long mPreviousSoft = 0;
    void (*mPreviousHandler)(int) = nullptr;
};

// Plants a symbolic link at `link` to `target`, as someone who wants the
// program to write elsewhere would; false where the system lets no test make
// one (Windows without its developer mode, wine). Such a test skips there
// with TQ_PLANT_LINK_OR_SKIP, saying why.
bool PlantSymlink(const std::filesystem::path& target, const std::filesystem::path& link);

#define TQ_PLANT_LINK_OR_SKIP(target, link)                              \
    if (!testkit::PlantSymlink(target, link)) {                          \
        GTEST_SKIP() << "this system lets no test make a symbolic link"; \
    }

#define TQ_SKIP_WITHOUT_FILE_SIZE_LIMIT()                                                 \
    if (!testkit::FileSizeLimit::Available()) {                                           \
        GTEST_SKIP() << "a full disk cannot be made on this system (no file size limit)"; \
    }

}  // namespace testkit

namespace testkit {

// A fresh temporary folder that is the current directory for its life; the
// old current directory comes back afterwards.
class TempWorkingDir : public TempDir {
public:
    TempWorkingDir() : TempDir(Enter::kYes) {}
};

}  // namespace testkit
