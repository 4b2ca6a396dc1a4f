/*
 * Reads and writes INI settings by loading the whole file as lines, with a trailing CR dropped, so
 * files with Windows line ends read the same. Each walk tracks whether the latest heading matches
 * the section, and it compares section and key names without case. Writing does the same walk,
 * replaces the matching key line or inserts one, then hands the rebuilt text to ReplaceFile. A
 * missing file reads as no lines, so reads give the fallback and a write creates the file.
 */
#include "platform/ini_file.h"

#include "platform/exclusive_file.h"
#include "platform/file_names.h"
#include "platform/text_util.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace platform {
namespace {

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(PathFromUtf8(path));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// The section name when the line is a "[section]" heading.
std::optional<std::string> SectionOf(const std::string& line) {
    std::string trimmed = Trimmed(line);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
        // "[ Audio ]" gives "Audio": the brackets are dropped and the name is trimmed.
        return Trimmed(trimmed.substr(1, trimmed.size() - 2));
    }
    return std::nullopt;
}

// The key when the line is "key=value" (sets value).
std::optional<std::string> KeyOf(const std::string& line, std::string* value) {
    // The first '=' splits the line, so "a=b=c" has key "a" and value "b=c".
    size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    if (value != nullptr) {
        *value = Trimmed(line.substr(equals + 1));
    }
    return Trimmed(line.substr(0, equals));
}

std::optional<std::string> Lookup(const std::string& section, const std::string& key,
                                  const std::string& path) {
    bool inSection = false;
    for (const std::string& line : ReadLines(path)) {
        if (auto heading = SectionOf(line)) {
            inSection = EqualsIgnoringCase(*heading, section);
            continue;
        }
        std::string value;
        auto lineKey = KeyOf(line, &value);
        // The first matching key in the section wins; a key line before any heading belongs to no
        // section.
        if (inSection && lineKey && EqualsIgnoringCase(*lineKey, key)) {
            return value;
        }
    }
    return std::nullopt;
}

// Whether writing would change the file's structure rather than one value:
// a line break anywhere starts a line of its own ("X\n[other]\nkey=1"
// would add a section and a key), and in a section or key a bracket or '='
// would read back as another heading or another key.
bool BreaksTheStructure(const std::string& section, const std::string& key,
                        const std::string& value) {
    constexpr const char* kLineBreaks = "\r\n";
    constexpr const char* kNameBreakers = "\r\n[]=";
    return section.find_first_of(kNameBreakers) != std::string::npos ||
           key.find_first_of(kNameBreakers) != std::string::npos ||
           value.find_first_of(kLineBreaks) != std::string::npos;
}

}  // namespace

int GetPrivateProfileInt(const std::string& section, const std::string& key, int fallback,
                         const std::string& path) {
    auto value = Lookup(section, key, path);
    if (!value || value->empty()) {
        return fallback;
    }
    char* end = nullptr;
    // strtol takes the leading number, so "42ms" gives 42, while "ms" leaves end at the start and
    // gives the fallback.
    long number = std::strtol(value->c_str(), &end, 10);
    if (end == value->c_str()) {
        return fallback;
    }
    return static_cast<int>(number);
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& fallback, const std::string& path,
                                    size_t maxChars) {
    std::string value = Lookup(section, key, path).value_or(fallback);
    // maxChars leaves room for a terminator: 260 keeps at most 259 characters, and 0 keeps the
    // whole value.
    if (maxChars > 0 && value.size() > maxChars - 1) {
        value.resize(maxChars - 1);
    }
    return value;
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path) {
    if (BreaksTheStructure(section, key, value)) {
        return false;
    }
    std::vector<std::string> lines = ReadLines(path);
    bool inSection = false;
    bool written = false;
    size_t sectionEnd = lines.size();
    bool sectionFound = false;
    // The walk stops once a key is replaced. sectionEnd becomes the heading that closes a matching
    // section, and it stays at the end of the file when that section is last.
    for (size_t i = 0; i < lines.size() && !written; ++i) {
        if (auto heading = SectionOf(lines[i])) {
            if (inSection) {
                sectionEnd = i;
            }
            inSection = EqualsIgnoringCase(*heading, section);
            sectionFound = sectionFound || inSection;
            continue;
        }
        auto lineKey = KeyOf(lines[i], nullptr);
        if (inSection && lineKey && EqualsIgnoringCase(*lineKey, key)) {
            // The line is rewritten with the key spelled as given, so a key stored in another case
            // takes the caller's case.
            lines[i] = key + "=" + value;
            written = true;
        }
    }
    if (!written) {
        if (sectionFound) {
            // Keep the new key inside its section, before the next heading.
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd),
                         key + "=" + value);
        } else {
            // When the section is absent, a new heading and its key go at the end of the file.
            lines.push_back("[" + section + "]");
            lines.push_back(key + "=" + value);
        }
    }

    std::string text;
    for (const std::string& line : lines) {
        // Every line, the last included, ends with '\n', whatever line ends the file had before.
        text += line + '\n';
    }
    return ReplaceFile(PathFromUtf8(path),
                       std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace platform
