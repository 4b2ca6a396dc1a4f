#include "model/output_name.h"

#include "app/settings.h"
#include "model/device_names.h"

namespace model {
namespace {

constexpr const char* kNoDeviceSection = "output_names_no_device";
// A name of 24 Chinese or Cyrillic letters takes 72 bytes in the file.
constexpr size_t kSettingBytes = 4 * kOutputNameChars + 1;

// The length of the UTF-8 sequence a lead byte starts, 0 for a byte that
// cannot start one.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// The well-formed character at `at`, empty when the bytes there are broken.
std::string_view CharacterAt(std::string_view text, size_t at) {
    const size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
    if (length == 0 || at + length > text.size()) {
        return {};
    }
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) {
            return {};
        }
    }
    return text.substr(at, length);
}

bool IsControl(std::string_view character) {
    const auto first = static_cast<unsigned char>(character[0]);
    return character.size() == 1 ? first < 0x20 || first == 0x7F
                                 : first == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The text trimmed, without control characters and broken bytes.
std::string Cleaned(std::string_view utf8) {
    std::string kept;
    for (size_t at = 0; at < utf8.size();) {
        const std::string_view character = CharacterAt(utf8, at);
        if (character.empty()) {
            ++at;
            continue;
        }
        at += character.size();
        if (IsControl(character)) {
            kept += ' ';  // a line break or tab in a file reads as a space
        } else {
            kept += character;
        }
    }
    return Trimmed(kept);
}

}  // namespace

size_t Utf8CharCount(std::string_view utf8) {
    size_t count = 0;
    for (size_t at = 0; at < utf8.size(); ++count) {
        const std::string_view character = CharacterAt(utf8, at);
        at += character.empty() ? 1 : character.size();
    }
    return count;
}

std::string OutputNameOf(std::string_view utf8) {
    const std::string kept = Cleaned(utf8);
    size_t end = 0;
    for (size_t chars = 0; end < kept.size() && chars < kOutputNameChars; ++chars) {
        end += CharacterAt(kept, end).size();
    }
    return Trimmed(kept.substr(0, end));
}

bool OutputNameTooLong(std::string_view utf8) {
    return Utf8CharCount(Cleaned(utf8)) > kOutputNameChars;
}

std::string OutputNamesSection(const std::string& deviceName) {
    return deviceName.empty() ? kNoDeviceSection : DeviceKeyOf(deviceName);
}

std::string OutputNameKey(int output) {
    return "output_name_" + std::to_string(output);
}

std::vector<std::string> KeptOutputNames(const std::string& deviceName, int outputs) {
    std::vector<std::string> names;
    const std::string section = OutputNamesSection(deviceName);
    for (int c = 0; c < outputs; ++c) {
        names.push_back(
            OutputNameOf(app::ReadSettingString(section, OutputNameKey(c), "", kSettingBytes)));
    }
    return names;
}

}  // namespace model
