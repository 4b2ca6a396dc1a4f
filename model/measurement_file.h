// Frequency responses measured with a microphone, as room-measurement
// programs export them: one point per line, frequency in hertz, level in dB
// and, when the program wrote it, phase in degrees. The readers take
//   - the text export: "*" starts a comment; fields apart by tabs, spaces
//     or commas;
//   - FRD files: the same with "*" or "#" comments, two or three columns;
//   - the European variant: ";" between fields and a decimal comma.
// A line of words before the first point is a column header. Any other line
// that is not a point refuses the whole file, naming that line: a
// measurement is used whole or not at all.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// A long sweep exported at 96 points per octave is some 100 kB; anything
// this large is not a measurement.
inline constexpr size_t kMaxMeasurementFileBytes = 8u << 20;
inline constexpr size_t kMaxMeasurementPoints = 200000;
// Fewer points than this cannot describe a response.
inline constexpr size_t kMinMeasurementPoints = 3;

struct Measurement {
    std::vector<double> hz;        // rising
    std::vector<double> db;        // one per frequency
    std::vector<double> phaseDeg;  // one per frequency, or empty
    bool HasPhase() const { return !phaseDeg.empty(); }
};

enum class MeasurementError {
    None,
    CannotOpen,
    TooLarge,
    Binary,
    Empty,
    BadLine,       // not a point: the line is named
    MixedColumns,  // phase on some lines only: the first line that differs
    NotRising,     // a frequency not above the one before: that line
    OutOfRange,    // a frequency, level or phase no measurement has: that line
    TooFewPoints,
    TooManyPoints,
};

// "${measurement_...}" for every error; nullptr for None.
const char* measurementErrorKey(MeasurementError error);

struct MeasurementRead {
    MeasurementError error = MeasurementError::None;
    int lineNumber = 0;       // from 1, for the errors that name a line
    std::string lineText;     // that line as written
    Measurement measurement;  // empty unless error is None
};

MeasurementRead ParseMeasurementText(std::string_view text);
MeasurementRead ReadMeasurementFile(const std::filesystem::path& path);

}  // namespace model
