#include "model/quoted_text.h"

namespace model {
namespace {

// A quoted line is shown as far as it fits one row of a list.
constexpr size_t kShownLineBytes = 80;

constexpr std::string_view kIsolateStart = "\xE2\x81\xA8";  // U+2068 FIRST STRONG ISOLATE
constexpr std::string_view kIsolateEnd = "\xE2\x81\xA9";    // U+2069 POP DIRECTIONAL ISOLATE

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string QuotedLine(std::string_view line) {
    std::string shown(line.substr(0, kShownLineBytes));
    if (line.size() > kShownLineBytes) {
        while (!shown.empty() && IsContinuationByte(shown.back())) {
            shown.pop_back();
        }
        if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0) {
            shown.pop_back();  // the lead byte of the character that was cut
        }
        shown += "...";
    }
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    return std::string(kIsolateStart) + shown + std::string(kIsolateEnd);
}

std::string WithoutIsolates(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with(kIsolateStart) || rest.starts_with(kIsolateEnd)) {
            i += kIsolateStart.size();
            continue;
        }
        plain += text[i++];
    }
    return plain;
}

}  // namespace model
