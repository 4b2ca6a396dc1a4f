// Small text helpers shared by the layers: trimming, comparing without case,
// and wide text to and from UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text without white space at either end.
std::string Trimmed(const std::string& text);

// Equal when compared letter by letter without regard to ASCII case.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

// One code point as UTF-8; code points beyond Unicode become '?'.
void AppendUtf8(std::string& out, char32_t codePoint);

// UTF-16 text as UTF-8: a high surrogate followed by a low one is one code
// point; a surrogate without its other half becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Wide text (as hidapi reports it) as UTF-8: UTF-16 where wchar_t has 16
// bits, code points elsewhere; a surrogate there becomes U+FFFD as well.
std::string WideToUtf8(std::wstring_view wide);

// UTF-8 as wide text, for the system's wide-character calls (UTF-16 on
// Windows).
std::wstring Utf8ToWide(std::string_view utf8);

// UTF-8 as UTF-16.
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace platform
