/*
 * Text helpers: trimming of ASCII white space, comparison without ASCII case, and conversion
 * between UTF-16, wide text and UTF-8. Utf16ToUtf8 and WideToUtf8 both feed AppendUtf8 one code
 * point at a time; the UTF-8-to-wide direction goes through PathFromUtf8 instead.
 */
#include "platform/text_util.h"

#include <cctype>

#include "platform/file_names.h"

namespace platform {

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    // All blanks or empty: nothing remains.
    if (first == std::string::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char keeps bytes above 0x7F from reaching tolower as negative
        // values, which the standard leaves undefined.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x110000) {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back('?');
    }
}

std::string Utf16ToUtf8(std::u16string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    const auto isHigh = [](char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isLow = [](char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        // A high half pairs only with a low one right after it; D83C DFB5 gives 0x10000 + (0x3C <<
        // 10) + 0x3B5 = 0x1F3B5, and ++i consumes the low half.
        if (isHigh(unit) && i + 1 < text.size() && isLow(text[i + 1])) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (isHigh(unit) || isLow(unit)) {
            unit = kReplacement;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

std::string WideToUtf8(std::wstring_view wide) {
    // With 16-bit wchar_t the text is UTF-16 and takes the pairing decoder; otherwise each unit is
    // a whole code point and surrogates become U+FFFD.
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
        return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
    }
    std::string out;
    for (wchar_t unit : wide) {
        const auto code = static_cast<char32_t>(unit);
        AppendUtf8(out, code >= 0xD800 && code <= 0xDFFF ? 0xFFFD : code);
    }
    return out;
}

// The standard library's own UTF-8 codec, the one every file name goes
// through (file_names.h).
std::wstring Utf8ToWide(std::string_view utf8) {
    return PathFromUtf8(utf8).wstring();
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    return PathFromUtf8(utf8).u16string();
}

}  // namespace platform
