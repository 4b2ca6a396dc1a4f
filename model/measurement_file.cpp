#include "model/measurement_file.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "model/file_bytes.h"
#include "model/text_file.h"

namespace model {
namespace {

// What a microphone can have measured, and nothing else.
constexpr double kLowestHz = 0.1;
constexpr double kHighestHz = 200000.0;
constexpr double kLevelLimitDb = 300.0;
constexpr double kPhaseLimitDeg = 100000.0;  // unwrapped phase runs far

bool IsComment(std::string_view line) {
    return line.front() == '*' || line.front() == '#';
}

// The fields of a line: with ";" between them and a decimal comma, or apart
// by tabs, spaces and commas.
std::vector<std::string> Fields(std::string_view line) {
    const bool european = line.find(';') != std::string_view::npos;
    std::vector<std::string> fields;
    std::string field;
    const auto flush = [&] {
        if (!field.empty()) {
            fields.push_back(field);
            field.clear();
        }
    };
    for (char c : line) {
        const bool apart =
            european ? c == ';' || c == ' ' || c == '\t' : c == ',' || c == ' ' || c == '\t';
        if (apart) {
            flush();
        } else {
            field += european && c == ',' ? '.' : c;
        }
    }
    flush();
    return fields;
}

std::optional<double> Number(const std::string& field) {
    double value = 0.0;
    const char* first = field.data();
    if (*first == '+') {
        ++first;
    }
    const char* last = field.data() + field.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool HasDigit(std::string_view line) {
    return line.find_first_of("0123456789") != std::string_view::npos;
}

MeasurementRead Refused(MeasurementError error, int lineNumber = 0, std::string_view line = {}) {
    MeasurementRead read;
    read.error = error;
    read.lineNumber = lineNumber;
    read.lineText = std::string(line);
    return read;
}

// One line's point into the measurement; the error when it is none.
MeasurementError TakePoint(const std::vector<std::string>& fields, Measurement& m) {
    if (fields.size() < 2 || fields.size() > 3) {
        return MeasurementError::BadLine;
    }
    std::vector<double> values;
    for (const std::string& field : fields) {
        const std::optional<double> value = Number(field);
        if (!value) {
            return MeasurementError::BadLine;
        }
        values.push_back(*value);
    }
    const bool phase = values.size() == 3;
    if (!m.hz.empty() && phase != m.HasPhase()) {
        return MeasurementError::MixedColumns;
    }
    if (values[0] < kLowestHz || values[0] > kHighestHz || std::abs(values[1]) > kLevelLimitDb ||
        (phase && std::abs(values[2]) > kPhaseLimitDeg)) {
        return MeasurementError::OutOfRange;
    }
    if (!m.hz.empty() && values[0] <= m.hz.back()) {
        return MeasurementError::NotRising;
    }
    if (m.hz.size() >= kMaxMeasurementPoints) {
        return MeasurementError::TooManyPoints;
    }
    m.hz.push_back(values[0]);
    m.db.push_back(values[1]);
    if (phase) {
        m.phaseDeg.push_back(values[2]);
    }
    return MeasurementError::None;
}

}  // namespace

const char* measurementErrorKey(MeasurementError error) {
    switch (error) {
        case MeasurementError::None:
            return nullptr;
        case MeasurementError::CannotOpen:
            return "${measurement_cannot_open}";
        case MeasurementError::TooLarge:
            return "${measurement_too_large}";
        case MeasurementError::Binary:
            return "${measurement_binary}";
        case MeasurementError::Empty:
            return "${measurement_empty}";
        case MeasurementError::BadLine:
            return "${measurement_bad_line}";
        case MeasurementError::MixedColumns:
            return "${measurement_mixed_columns}";
        case MeasurementError::NotRising:
            return "${measurement_not_rising}";
        case MeasurementError::OutOfRange:
            return "${measurement_out_of_range}";
        case MeasurementError::TooFewPoints:
            return "${measurement_too_few_points}";
        case MeasurementError::TooManyPoints:
            return "${measurement_too_many_points}";
    }
    return nullptr;
}

MeasurementRead ParseMeasurementText(std::string_view text) {
    text = withoutUtf8Bom(text);
    if (!isPlainText(text)) {
        return Refused(MeasurementError::Binary);
    }
    MeasurementRead read;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        const std::string_view line = trimmed(raw);
        if (line.empty() || IsComment(line)) {
            continue;
        }
        // Column names above the points ("Freq(Hz) SPL(dB) Phase(degrees)").
        if (read.measurement.hz.empty() && Fields(line).size() >= 2 && !HasDigit(line)) {
            continue;
        }
        const MeasurementError error = TakePoint(Fields(line), read.measurement);
        if (error != MeasurementError::None) {
            return Refused(error, lineNumber, trimmed(raw));
        }
    }
    if (read.measurement.hz.empty()) {
        return Refused(MeasurementError::Empty);
    }
    if (read.measurement.hz.size() < kMinMeasurementPoints) {
        return Refused(MeasurementError::TooFewPoints);
    }
    return read;
}

MeasurementRead ReadMeasurementFile(const std::filesystem::path& path) {
    std::string text;
    switch (readWholeFile(path, kMaxMeasurementFileBytes, text)) {
        case FileReadStatus::Ok:
            return ParseMeasurementText(text);
        case FileReadStatus::TooLarge:
            return Refused(MeasurementError::TooLarge);
        case FileReadStatus::CannotOpen:
            break;
    }
    return Refused(MeasurementError::CannotOpen);
}

}  // namespace model
