// The measurements the installer loaded for each output, kept with the
// program's settings for the amplifier they were made on (never sent to the
// amplifier): one file per output beside the settings file, in
// "measurements/<amplifier's section>/output_<n>.txt". Each keeps the
// measured points, the name of the file they came from, the output's
// crossover, delay and polarity when it was loaded and, when the installer
// says the file was measured through it, the output's EQ then, so that what
// changed since can be taken out of the prediction again.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/measurement_file.h"
#include "model/profile_records.h"

namespace controller {

inline constexpr const char* kNoDeviceMeasurementSection = "no_device";

struct OutputMeasurement {
    model::Measurement measurement;
    std::string fileName;  // as loaded, without its folder
    model::Crossover crossoverWhenLoaded;
    float delayMsWhenLoaded = 0.0f;
    int32_t phaseWhenLoaded = 0;  // the channel's polarity: 0 normal, 1 inverted
    // The bands that played while the file was measured (PlayingBands);
    // empty when it was measured with the EQ flat.
    std::vector<model::EqBand> eqWhenLoaded{};
};

// The section of the amplifier of this name; the no-device section for an
// empty name.
std::string MeasurementSectionOf(const std::string& deviceName);

class MeasurementStore {
public:
    explicit MeasurementStore(std::string section);

    // Nothing when no measurement is kept for the output or its file no
    // longer reads.
    std::optional<OutputMeasurement> Read(int output) const;
    // Replaces the output's measurement as a whole or not at all.
    bool Keep(int output, const OutputMeasurement& kept) const;
    void Forget(int output) const;

    std::filesystem::path FileOf(int output) const;
    const std::string& Section() const { return mSection; }

private:
    std::string mSection;
};

}  // namespace controller
