/*
 * Turns the program's argument words into a CommandLine record and builds the help text.
 * ParseCommandLine walks the words once, in order. Fixed options set flags. A --virtual-firmware=
 * word is split by ParseFirmwareVersion into two parts, and VersionPart checks each one. A word
 * that IsTuneFileWord accepts becomes the file to open, and any other word records an error. Only
 * the first error is kept, so the message names the first bad word. WithoutTuneFile uses the same
 * file-word test, so the words it keeps are exactly those that ParseCommandLine reads as options.
 */
#include "app/command_line.h"

#include <cctype>

#include "platform/file_names.h"

namespace app {
namespace {

// The '=' is part of the prefix, so a bare --virtual-firmware does not match and is reported as an
// unrecognized option.
constexpr const char* kVirtualFirmwareOption = "--virtual-firmware=";

// Digits only, at most three, the value no more than 255.
std::optional<int> VersionPart(const std::string& text) {
    // Checking the length first caps the value at 999 before the loop runs, so the sum cannot
    // overflow; an empty part, as after "1.", gives nothing.
    if (text.empty() || text.size() > 3) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    // Three digits can reach 999: "300" is rejected here, while "007" passes as 7.
    if (value > 255) {
        return std::nullopt;
    }
    return value;
}

// A word that is no option names a file; only tune files are opened.
bool IsTuneFileWord(const std::string& word) {
    // A word beginning with '-' is always an option, so "-x.spf" is reported as unrecognized
    // rather than opened.
    if (word.empty() || word[0] == '-') {
        return false;
    }
    const std::string extension = platform::ExtensionOf(word);
    return extension == "spf" || extension == "wpf";
}

}  // namespace

std::optional<FirmwareVersionArg> ParseFirmwareVersion(const std::string& text) {
    // Splits at the first dot: for "1.2.3" the minor part "2.3" still holds a dot, which
    // VersionPart rejects.
    const size_t dot = text.find('.');
    if (dot == std::string::npos) {
        return std::nullopt;
    }
    const auto major = VersionPart(text.substr(0, dot));
    const auto minor = VersionPart(text.substr(dot + 1));
    if (!major || !minor) {
        return std::nullopt;
    }
    return FirmwareVersionArg{*major, *minor};
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            line.showHelp = true;
        } else if (argument == "--version" || argument == "-V") {
            line.showVersion = true;
        } else if (argument == "--virtual-device") {
            line.virtualDevice = true;
        } else if (argument == "--dump-model-config") {
            line.dumpModelCfg = true;
        } else if (argument == "--restarted") {
            line.restarted = true;
        } else if (argument.rfind(kVirtualFirmwareOption, 0) == 0) {
            const std::string value = argument.substr(std::string(kVirtualFirmwareOption).size());
            const auto version = ParseFirmwareVersion(value);
            if (version) {
                line.virtualFirmware = version;
                line.virtualDevice = true;
            } else if (line.error.empty()) {
                line.error = "invalid firmware version '" + value +
                             "' for --virtual-firmware (expected MAJOR.MINOR, such as 1.20)";
            }
        } else if (IsTuneFileWord(argument)) {
            // A second file word still replaces the first in tuneFile, and it records an error
            // unless an earlier one is already held.
            if (!line.tuneFile.empty() && line.error.empty()) {
                line.error = "only one file can be opened";
            }
            line.tuneFile = argument;
        } else if (line.error.empty()) {
            line.error = "unrecognized option '" + argument + "'";
        }
    }
    return line;
}

// Removes every tune file word, not only the first, and keeps the remaining words in their order.
std::vector<std::string> WithoutTuneFile(const std::vector<std::string>& arguments) {
    std::vector<std::string> kept;
    for (const std::string& argument : arguments) {
        if (!IsTuneFileWord(argument)) {
            kept.push_back(argument);
        }
    }
    return kept;
}

std::string UsageText(const std::string& programName) {
    return "Usage: " + programName +
           " [OPTION]... [FILE]\n"
           "Tune a TQ DSP car amplifier over USB.\n"
           "\n"
           "FILE, a scene profile (.spf) or a whole configuration (.wpf), is opened\n"
           "once the amplifier found at start has been read, or at once without one.\n"
           "\n"
           "  --virtual-device       add a virtual amplifier to the device list, to try\n"
           "                         the program or prepare a tune without hardware\n"
           "  --virtual-firmware=M.N   the virtual amplifier reports firmware M.N (older than "
           "1.32 to see the update)\n"
           "  --dump-model-config    write the model record to ./modelCfg/0.txt and exit\n"
           "  --restarted            wait up to 10 s for a closing copy of the program\n"
           "                         to end instead of refusing to start\n"
           "  -h, --help             show this help and exit\n"
           "  -V, --version          show the version and exit\n"
           "\n"
           "With \"savelog.ini\" in the current directory the program writes a\n"
           "diagnostic log to \"save.log\" there and to standard output.\n";
}

}  // namespace app
