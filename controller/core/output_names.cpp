/*
 * Holds one amplifier's output names in memory. It reloads them through model::KeptOutputNames
 * when the section or the model's output count changes, and writes each name to the settings as
 * soon as SetName changes it. Label puts the one-based channel first: output 2 named "Door" gives
 * "CH3 · Door".
 */
#include "controller/core/output_names.h"

#include <algorithm>

#include "app/model_record.h"
#include "app/settings.h"
#include "model/output_name.h"

namespace controller {
namespace {

size_t Outputs() {
    return static_cast<size_t>(std::max(0, app::Cfg().mOUT_CHANNEL_NUMBER));
}

}  // namespace

void OutputNames::UseAmplifier(const std::string& deviceName) {
    const std::string section = model::OutputNamesSection(deviceName);
    // Skips reloading when this section is already loaded with one name per output.
    if (section == mSection && mNames.size() == Outputs()) {
        return;
    }
    mSection = section;
    mNames = model::KeptOutputNames(deviceName, static_cast<int>(Outputs()));
}

const std::string& OutputNames::Name(int output) const {
    static const std::string none;
    return output >= 0 && static_cast<size_t>(output) < mNames.size()
               ? mNames[static_cast<size_t>(output)]
               : none;
}

void OutputNames::SetName(int output, const std::string& name) {
    // With no section loaded yet, loads the section for an empty device name so that Keep has a
    // section to write to.
    if (mSection.empty()) {
        UseAmplifier("");
    }
    if (output < 0 || static_cast<size_t>(output) >= mNames.size()) {
        return;
    }
    mNames[static_cast<size_t>(output)] = model::OutputNameOf(name);
    Keep(output);
}

void OutputNames::SetAll(std::span<const std::string> names) {
    for (size_t c = 0; c < names.size() && c < Outputs(); ++c) {
        SetName(static_cast<int>(c), names[c]);
    }
}

std::string OutputNames::Label(int output) const {
    const std::string channel = "CH" + std::to_string(output + 1);
    const std::string& name = Name(output);
    return name.empty() ? channel : channel + " \u00B7 " + name;
}

void OutputNames::Keep(int output) const {
    app::WriteSetting(mSection, model::OutputNameKey(output), Name(output));
}

}  // namespace controller
