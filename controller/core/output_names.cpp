#include "controller/core/output_names.h"

#include <algorithm>

#include "app/model_record.h"
#include "app/settings.h"
#include "model/device_names.h"
#include "model/output_name.h"

namespace controller {
namespace {

// A name of 24 Chinese or Cyrillic letters takes 72 bytes in the file.
constexpr size_t kSettingBytes = 4 * model::kOutputNameChars + 1;

std::string KeyOf(int output) {
    return "output_name_" + std::to_string(output);
}

size_t Outputs() {
    return static_cast<size_t>(std::max(0, app::Cfg().mOUT_CHANNEL_NUMBER));
}

}  // namespace

void OutputNames::UseAmplifier(const std::string& deviceName) {
    const std::string section =
        deviceName.empty() ? kNoDeviceOutputNamesSection : model::DeviceKeyOf(deviceName);
    if (section == mSection && mNames.size() == Outputs()) {
        return;
    }
    mSection = section;
    mNames.assign(Outputs(), std::string());
    for (size_t c = 0; c < mNames.size(); ++c) {
        mNames[c] = model::OutputNameOf(
            app::ReadSettingString(mSection, KeyOf(static_cast<int>(c)), "", kSettingBytes));
    }
}

const std::string& OutputNames::Name(int output) const {
    static const std::string none;
    return output >= 0 && static_cast<size_t>(output) < mNames.size()
               ? mNames[static_cast<size_t>(output)]
               : none;
}

void OutputNames::SetName(int output, const std::string& name) {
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
    app::WriteSetting(mSection, KeyOf(output), Name(output));
}

}  // namespace controller
