/*
 * Checks whether bytes read from a file are UTF-8 text and trims them, working on string views so
 * that the text is never copied.
 */
#include "model/text_file.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace model {

std::string_view withoutUtf8Bom(std::string_view text) {
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    // Only one mark at the start is removed.
    if (text.starts_with(kUtf8Bom)) {
        text.remove_prefix(kUtf8Bom.size());
    }
    return text;
}

bool isPlainText(std::string_view text) {
    // NUL is valid UTF-8, so it needs its own test to tell a binary file from text.
    return text.find('\0') == std::string_view::npos && isValidUtf8(text);
}

// Continuation bytes 10xxxxxx; overlong forms, surrogates and code points
// beyond U+10FFFF are refused like any other broken sequence.
bool isValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        size_t length = 0;
        uint32_t code = 0;
        // ASCII bytes stand alone and need no further checks.
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            // Continuation bytes 0x80 to 0xBF and leads of 0xF8 and above cannot start a sequence.
            return false;
        }
        // A sequence cut short by the end of the text is refused, so the loop never reads past it.
        if (i + length > s.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length, this is the smallest code point each length may carry, so C0 80, a
        // two-byte 0, is refused as overlong.
        constexpr std::array<uint32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Takes a plain char, so unlike std::isspace it needs no unsigned cast and does not depend on the
// locale.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace model
