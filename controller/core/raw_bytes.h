// Numbers and objects written as their bytes and read back, for files the
// program writes and reads itself (the undo steps kept across a restart).
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace controller {

template <typename T>
void AppendBytesOf(std::string& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads the value at bytes[at...] and moves `at` past it; false when the
// bytes end before it.
template <typename T>
bool ReadBytesOf(std::string_view bytes, size_t& at, T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (at > bytes.size() || bytes.size() - at < sizeof value) {
        return false;
    }
    std::memcpy(&value, bytes.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

}  // namespace controller
