/*
 * Splits the command line into global options, which are stored on Arguments, and the command's
 * words. A word is anything that does not start with '-', a lone "-", an empty word, any word
 * after "--", or one of the command's own options, which the command parses itself. An unknown
 * option, or --device or --virtual-device= with an empty value, stops parsing with an error
 * message.
 */
#include "cli/arguments.h"

namespace cli {
namespace {

constexpr const char* kDeviceOption = "--device";
constexpr const char* kVirtualOption = "--virtual-device";

bool StartsWith(const std::string& text, const std::string& prefix) {
    // A text shorter than the prefix compares unequal, so it never matches.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Options a command takes for itself; they stay among its words.
bool IsCommandOption(const std::string& word) {
    // These stay among the words in place, and their values follow as plain words. A value that
    // starts with '-' is parsed as an option unless it comes after "--".
    return word == "--mcu" || word == "--bootloader" || word == "--flash" ||
           word == "--apply-fitting" || word == "--approximate" || word == "--apply-preamp" ||
           word == "--apply" || word == "--target" || word == "--from" || word == "--to" ||
           word == "--max-boost" || word == "--mode" || word == "--note" || word == "--out";
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& argv, Arguments& arguments,
                    std::string& error) {
    bool onlyWords = false;
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string& word = argv[i];
        // After "--", even option-like words are kept as words.
        if (onlyWords || word.empty() || word[0] != '-' || word == "-") {
            arguments.words.push_back(word);
        } else if (word == "--") {
            onlyWords = true;
        } else if (word == "--help" || word == "-h") {
            arguments.help = true;
        } else if (word == "--version") {
            arguments.version = true;
        } else if (word == "--json") {
            arguments.json = true;
        } else if (word == "--quiet" || word == "-q") {
            arguments.quiet = true;
        } else if (word == kDeviceOption) {
            // The following word is taken whatever it is, even one starting with '-'. A repeated
            // --device replaces the earlier value.
            if (i + 1 >= argv.size() || argv[i + 1].empty()) {
                error = "--device needs a path or a serial number";
                return false;
            }
            arguments.device = argv[++i];
        } else if (StartsWith(word, std::string(kDeviceOption) + "=")) {
            // "--device=ABC" gives "ABC"; "--device=" is refused below.
            arguments.device = word.substr(std::string(kDeviceOption).size() + 1);
            if (arguments.device->empty()) {
                error = "--device needs a path or a serial number";
                return false;
            }
        } else if (word == kVirtualOption) {
            // The bare form uses no state file, so the demo starts fresh and is not saved.
            arguments.virtualDevice = true;
        } else if (StartsWith(word, std::string(kVirtualOption) + "=")) {
            arguments.virtualDevice = true;
            arguments.virtualStateFile = word.substr(std::string(kVirtualOption).size() + 1);
            if (arguments.virtualStateFile.empty()) {
                error = "--virtual-device= needs a state file name";
                return false;
            }
        } else if (IsCommandOption(word)) {
            arguments.words.push_back(word);
        } else {
            error = "unknown option '" + word + "'";
            return false;
        }
    }
    return true;
}

}  // namespace cli
