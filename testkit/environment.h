// Environment variables a test sets for itself and for the programs it
// starts, the same way on Linux and on Windows.
#pragma once

#include <optional>
#include <string>

namespace testkit {

void SetEnv(const std::string& name, const std::string& value);
void UnsetEnv(const std::string& name);

// A variable set (or, without a value, removed) for the object's life and
// put back as it was afterwards.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};

}  // namespace testkit
