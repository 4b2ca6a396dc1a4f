#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/paths.h"

namespace platform {

namespace {

// The user's runtime folder; without one a folder of this user's own, never
// a name in the shared temporary folder that another user could hold first.
std::string LockFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && *runtime == '/') {
        return runtime;
    }
    const std::string own = UserTempFolder();
    return own.empty() ? UserDataFolder("run") : own;
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(const std::string& name) {
    const std::string folder = LockFolder();
    if (!folder.empty()) {
        const std::string path = folder + "/" + name + ".lock";
        mFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    // A lock file that cannot be created must not keep the user out.
    mFirst = mFd < 0 || ::flock(mFd, LOCK_EX | LOCK_NB) == 0;
}

bool SingleInstanceLock::TryTake() {
    if (!mFirst) {
        mFirst = ::flock(mFd, LOCK_EX | LOCK_NB) == 0;
    }
    return mFirst;
}

SingleInstanceLock::~SingleInstanceLock() {
    if (mFd >= 0) {
        ::close(mFd);  // releases the lock
    }
}

}  // namespace platform
