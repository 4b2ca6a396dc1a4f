#include "platform/gbk_text.h"

#include <windows.h>

namespace platform {
namespace {

constexpr UINT kGbkCodePage = 936;
constexpr char16_t kReplacement = 0xFFFD;

size_t CharacterLength(std::u16string_view text, size_t at) {
    const bool pair = text[at] >= 0xD800 && text[at] <= 0xDBFF && at + 1 < text.size();
    return pair ? 2 : 1;
}

// The GBK bytes of one character; empty when the code page has none for it
// (Windows would put its default character in instead).
std::string EncodeCharacter(std::u16string_view character) {
    const auto* wide = reinterpret_cast<const wchar_t*>(character.data());
    char encoded[8];
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide,
                                           static_cast<int>(character.size()), encoded,
                                           sizeof encoded, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) {
        return {};
    }
    return std::string(encoded, static_cast<size_t>(length));
}

// The UTF-16 of `count` GBK bytes that make one character, or nothing.
std::u16string DecodeCharacter(const char* bytes, int count) {
    wchar_t wide[2];
    const int length =
        MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes, count, wide, 2);
    if (length <= 0) {
        return {};
    }
    return std::u16string(reinterpret_cast<const char16_t*>(wide), static_cast<size_t>(length));
}

}  // namespace

std::vector<std::string> GbkOfEachCharacter(std::u16string_view text) {
    std::vector<std::string> characters;
    for (size_t at = 0; at < text.size(); at += CharacterLength(text, at)) {
        characters.push_back(EncodeCharacter(text.substr(at, CharacterLength(text, at))));
    }
    return characters;
}

std::u16string Utf16FromGbk(std::string_view bytes) {
    std::u16string text;
    size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        std::u16string character;
        size_t used = 1;
        if (lead < 0x80) {
            character = std::u16string(1, static_cast<char16_t>(lead));
        } else if (at + 1 < bytes.size()) {
            character = DecodeCharacter(bytes.data() + at, 2);
            used = 2;
        }
        if (character.empty()) {
            character = std::u16string(1, kReplacement);  // a byte that starts no GBK character
            used = 1;
        }
        text += character;
        at += used;
    }
    return text;
}

}  // namespace platform
