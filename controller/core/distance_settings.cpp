/*
 * Reads and writes the kept distance texts, one setting per output, keyed "distance_" plus the
 * output's number counted from 0, in the section DistancesSectionOf picks. Reading and keeping
 * build their keys the same way, so the text kept at index c is read back at index c.
 */
#include "controller/core/distance_settings.h"

#include <string>

#include "app/settings.h"
#include "model/device_names.h"

namespace controller {
namespace {

std::string KeyOf(int output) {
    return "distance_" + std::to_string(output);
}

}  // namespace

std::string DistancesSectionOf(const std::string& deviceName) {
    return deviceName.empty() ? kNoDeviceDistancesSection : model::DeviceKeyOf(deviceName);
}

std::vector<std::string> ReadKeptDistances(const std::string& section, int outputs) {
    std::vector<std::string> texts;
    for (int c = 0; c < outputs; ++c) {
        texts.push_back(app::ReadSettingString(section, KeyOf(c), ""));
    }
    return texts;
}

// Writes only texts.size() keys; the keys of any outputs past that keep their old text.
void KeepDistances(const std::string& section, const std::vector<std::string>& texts) {
    for (size_t c = 0; c < texts.size(); ++c) {
        app::WriteSetting(section, KeyOf(static_cast<int>(c)), texts[c]);
    }
}

}  // namespace controller
