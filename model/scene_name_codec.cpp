/*
 * Converts scene names between UTF-16 text and the amplifier's 16-byte GBK field. Reading decodes
 * up to the first zero byte. Writing and the fit check share one encoder, and SceneNameFits gives
 * it no limit, so it measures the whole encoded name.
 */
#include "model/scene_name_codec.h"

#include <algorithm>

#include "platform/gbk_text.h"

namespace model {
namespace {

// The GBK bytes of the name's whole characters, as many as fit in `limit`;
// a character GBK lacks is '?'.
std::string EncodeWholeCharacters(const std::u16string& name, size_t limit) {
    std::string bytes;
    const std::u16string_view text(name.data(), std::min(name.find(u'\0'), name.size()));
    for (const std::string& character : platform::GbkOfEachCharacter(text)) {
        const std::string encoded = character.empty() ? "?" : character;
        // Stops at the first character that would overflow: with 15 of 16 bytes used, a two-byte
        // character ends the name here.
        if (bytes.size() + encoded.size() > limit) {
            break;
        }
        bytes += encoded;
    }
    return bytes;
}

}  // namespace

std::u16string SceneNameFromBytes(const std::string& bytes) {
    return platform::Utf16FromGbk(std::string_view(bytes).substr(0, bytes.find('\0')));
}

std::array<uint8_t, kSceneNameStoredBytes> SceneNameToBytes(const std::u16string& name) {
    std::array<uint8_t, kSceneNameStoredBytes> bytes{};
    const std::string encoded = EncodeWholeCharacters(name, bytes.size());
    std::copy(encoded.begin(), encoded.end(), bytes.begin());
    return bytes;
}

bool SceneNameFits(const std::u16string& name) {
    return EncodeWholeCharacters(name, std::string::npos).size() <= kSceneNameStoredBytes;
}

}  // namespace model
