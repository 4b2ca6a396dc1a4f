// The installer's name for an output ("Door woofer L"): the program's own,
// never sent to the amplifier. A name is at most 24 characters (Chinese and
// Cyrillic letters count one each), without surrounding spaces and without
// control characters; an empty name means the output has none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace model {

inline constexpr size_t kOutputNameChars = 24;

// The characters of UTF-8 text; a byte that starts no character counts one.
size_t Utf8CharCount(std::string_view utf8);

// The text as a name: trimmed, control characters and broken UTF-8 left
// out, cut to the first 24 characters (never inside one).
std::string OutputNameOf(std::string_view utf8);

// Whether the text, trimmed and cleaned as above, has more than 24
// characters: what a name box refuses rather than cut.
bool OutputNameTooLong(std::string_view utf8);

// Where the program's settings keep the names of an amplifier's outputs:
// the section of the amplifier of this name (its own section for tuning
// with no amplifier, an empty name) and the key of each output.
std::string OutputNamesSection(const std::string& deviceName);
std::string OutputNameKey(int output);
// The names kept for the amplifier's first `outputs` outputs.
std::vector<std::string> KeptOutputNames(const std::string& deviceName, int outputs);

}  // namespace model
