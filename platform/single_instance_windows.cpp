#include <windows.h>

#include "platform/single_instance.h"
#include "platform/text_util.h"

namespace platform {
namespace {

// A named mutex of the user's session: the first process that creates it
// is the one instance; the mutex goes when its last handle closes.
HANDLE CreateNamedMutex(const std::string& name, bool* first) {
    const std::wstring wide = Utf8ToWide(name);
    HANDLE mutex = ::CreateMutexW(nullptr, TRUE, wide.c_str());
    *first = mutex == nullptr || ::GetLastError() != ERROR_ALREADY_EXISTS;
    return mutex;
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(const std::string& name) : mName(name) {
    // A mutex that cannot be created must not keep the user out.
    mHandle = CreateNamedMutex(mName, &mFirst);
}

bool SingleInstanceLock::TryTake() {
    if (!mFirst) {
        // Our own handle keeps the other process's mutex alive: let it go
        // and ask again.
        if (mHandle != nullptr) {
            ::CloseHandle(static_cast<HANDLE>(mHandle));
        }
        mHandle = CreateNamedMutex(mName, &mFirst);
    }
    return mFirst;
}

SingleInstanceLock::~SingleInstanceLock() {
    if (mHandle != nullptr) {
        ::CloseHandle(static_cast<HANDLE>(mHandle));
    }
}

}  // namespace platform
