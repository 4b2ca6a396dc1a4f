// GBK, the Chinese code page in which the amplifier keeps scene names and
// the model files keep their comments: iconv on Linux, the system's code
// page 936 on Windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The GBK bytes of each character of the text, in order (a surrogate pair
// is one character); empty for a character GBK does not have.
std::vector<std::string> GbkOfEachCharacter(std::u16string_view text);

// GBK bytes as UTF-16; a byte that starts no GBK character becomes U+FFFD.
std::u16string Utf16FromGbk(std::string_view bytes);

}  // namespace platform
