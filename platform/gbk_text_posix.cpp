/*
 * Converts between UTF-16 and GBK with iconv. Encoding goes one character at a time, so a
 * character without a GBK form yields an empty entry while its neighbours still convert. When
 * iconv cannot open the codec, plain ASCII still passes and everything else is lost or replaced.
 */
#include "platform/gbk_text.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// One iconv conversion, closed with its owner.
class Conversion {
public:
    Conversion(const char* to, const char* from) : mCodec(iconv_open(to, from)) {}
    ~Conversion() {
        if (Opened()) {
            iconv_close(mCodec);
        }
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    bool Opened() const { return mCodec != reinterpret_cast<iconv_t>(-1); }
    // Converts what it can; false at a sequence it cannot, which is left
    // unread, or when the output is full.
    bool Convert(char** in, size_t* inLeft, char** out, size_t* outLeft) {
        return iconv(mCodec, in, inLeft, out, outLeft) != static_cast<size_t>(-1);
    }
    // Clears the shift state after each character so a failed conversion does not carry into the
    // next one.
    void Reset() { iconv(mCodec, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t mCodec;
};

size_t CharacterLength(std::u16string_view text, size_t at) {
    // A high surrogate followed by any unit counts as two units; one at the very end counts as
    // one.
    const bool pair = text[at] >= 0xD800 && text[at] <= 0xDBFF && at + 1 < text.size();
    return pair ? 2 : 1;
}

}  // namespace

std::vector<std::string> GbkOfEachCharacter(std::u16string_view text) {
    std::vector<std::string> characters;
    Conversion codec("GBK", "UTF-16LE");
    for (size_t at = 0; at < text.size(); at += CharacterLength(text, at)) {
        const size_t units = CharacterLength(text, at);
        std::u16string character(text.substr(at, units));
        // GBK characters take one or two bytes, so eight is ample; on failure length stays 0 and
        // the entry is empty.
        char encoded[8];
        size_t length = 0;
        if (codec.Opened()) {
            char* in = reinterpret_cast<char*>(character.data());
            size_t inLeft = units * sizeof(char16_t);
            char* out = encoded;
            size_t outLeft = sizeof encoded;
            if (codec.Convert(&in, &inLeft, &out, &outLeft)) {
                length = sizeof encoded - outLeft;
            }
            codec.Reset();
        } else if (character[0] < 0x80) {
            encoded[0] = static_cast<char>(character[0]);
            length = 1;
        }
        characters.emplace_back(encoded, length);
    }
    return characters;
}

std::u16string Utf16FromGbk(std::string_view bytes) {
    std::u16string text;
    Conversion codec("UTF-16LE", "GBK");
    if (!codec.Opened()) {
        for (unsigned char c : bytes) {
            text.push_back(c < 0x80 ? static_cast<char16_t>(c) : kReplacement);
        }
        return text;
    }
    std::string input(bytes);
    char* in = input.data();
    size_t inLeft = input.size();
    while (inLeft > 0) {
        // The output holds two units, so iconv stops with E2BIG each time it fills and the loop
        // simply calls again.
        char16_t unit[2];
        char* out = reinterpret_cast<char*>(unit);
        size_t outLeft = sizeof unit;
        const bool converted = codec.Convert(&in, &inLeft, &out, &outLeft);
        text.append(unit, (sizeof unit - outLeft) / sizeof(char16_t));
        // Any other failure (EILSEQ, or EINVAL for a lead byte at the end) skips one byte and
        // marks it.
        if (!converted && errno != E2BIG) {
            text.push_back(kReplacement);  // a byte that starts no GBK character
            ++in;
            --inLeft;
        }
    }
    return text;
}

}  // namespace platform
