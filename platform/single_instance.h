// The single-instance guard, held for the life of the process: on Windows the
// named mutex, elsewhere a lock on a file named after it.
#pragma once

#include <chrono>
#include <string>

namespace platform {

class SingleInstanceLock {
public:
    // Takes the lock named `name` (for example "MARAVO4TO8_VTA3300.4-KM"):
    // the mutex of that name in the user's session on Windows; elsewhere a
    // file in the user's runtime folder, else in a folder of the user's own
    // (platform::UserTempFolder, else the data folder's "run").
    explicit SingleInstanceLock(const std::string& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // False when another process holds the lock of the same name.
    bool IsFirstInstance() const { return mFirst; }

    // Tries once more to take a lock that another process held; true when
    // this process holds it now.
    bool TryTake();
    // Tries every `poll` until the lock is taken or `patience` has passed
    // (a copy of the program that is closing lets go of it soon).
    bool TakeWithin(std::chrono::milliseconds patience, std::chrono::milliseconds poll);

private:
#ifdef _WIN32
    std::string mName;
    void* mHandle = nullptr;  // the mutex
#else
    int mFd = -1;
#endif
    bool mFirst = false;
};

}  // namespace platform
