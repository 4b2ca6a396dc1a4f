// The installer's names of the outputs ("Door woofer L"), the program's own:
// kept in the settings file per amplifier (under the section its nickname
// and distances are kept in; tuning without an amplifier has its own), and
// written into the profile files beside the tune. Nothing of them goes to
// the amplifier, and renaming is no step of the tuning's history.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace controller {

class OutputNames {
public:
    // The names kept for the amplifier of this name (the no-device section
    // for an empty one) become the names shown; nothing is read when the
    // section stays the same.
    void UseAmplifier(const std::string& deviceName);
    // The output's name, empty when it has none or there is no such output.
    const std::string& Name(int output) const;
    // The name as OutputNameOf makes it ("" clears it), kept in the settings
    // at once.
    void SetName(int output, const std::string& name);
    // Names for the first outputs (a loaded file's), each kept as above.
    void SetAll(std::span<const std::string> names);
    const std::vector<std::string>& All() const { return mNames; }
    // The output as the page names it: "CH3 · Door woofer L", or "CH3".
    std::string Label(int output) const;

private:
    void Keep(int output) const;

    std::string mSection;
    std::vector<std::string> mNames;
};

}  // namespace controller
