// The checks every reader of another program's text file makes first: the
// byte-order mark, whether the bytes are text at all, and trimming.
#pragma once

#include <string_view>

namespace model {

// The text without a UTF-8 byte-order mark at its start.
std::string_view withoutUtf8Bom(std::string_view text);

// Valid UTF-8 without a NUL byte: what a text export is and a binary file
// is not.
bool isPlainText(std::string_view text);
bool isValidUtf8(std::string_view s);

// Spaces, tabs and line ends.
bool isSpace(char c);
std::string_view trimmed(std::string_view s);

}  // namespace model
