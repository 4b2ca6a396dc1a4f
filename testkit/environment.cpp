/*
 * Sets and removes environment variables of this process, using _putenv_s on Windows and setenv or
 * unsetenv elsewhere. ScopedEnv records the variable's value before setting or removing it, and
 * its destructor puts that value back, or removes the variable if it had none.
 */
#include "testkit/environment.h"

#include <cstdlib>
#include <utility>

namespace testkit {

// The overwrite flag 1 makes setenv replace a value that is already there.
void SetEnv(const std::string& name, const std::string& value) {
#ifdef _WIN32
    ::_putenv_s(name.c_str(), value.c_str());
#else
    ::setenv(name.c_str(), value.c_str(), 1);
#endif
}

void UnsetEnv(const std::string& name) {
#ifdef _WIN32
    ::_putenv_s(name.c_str(), "");  // an empty value removes it there
#else
    ::unsetenv(name.c_str());
#endif
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : mName(std::move(name)) {
    // A null from getenv means the variable was unset. mOld then stays empty, and the destructor
    // removes the variable again.
    if (const char* old = std::getenv(mName.c_str())) {
        mOld = old;
    }
    if (value) {
        SetEnv(mName, *value);
    } else {
        UnsetEnv(mName);
    }
}

ScopedEnv::~ScopedEnv() {
    if (mOld) {
        SetEnv(mName, *mOld);
    } else {
        UnsetEnv(mName);
    }
}

}  // namespace testkit
