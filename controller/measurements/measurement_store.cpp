/*
 * Writes and reads each output's kept measurement as plain text. Header lines starting with "* "
 * hold the source file name, the crossover, the delay, the polarity and, when recorded, the EQ
 * bands the file was measured through. After them comes one tab-separated line per point:
 * frequency, level and, when the measurement has phase, phase. Read gives the whole text to the
 * measurement parser for the points, then finds each header value by its label. A missing or
 * unparsable header falls back to an empty or default value rather than refusing the file.
 */
#include "controller/measurements/measurement_store.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>
#include <string_view>
#include <system_error>

#include "app/settings.h"
#include "model/device_names.h"
#include "model/file_bytes.h"
#include "model/profile.h"
#include "platform/file_names.h"

namespace controller {
namespace {

constexpr std::string_view kFileLine = "* file: ";
constexpr std::string_view kCrossoverLine = "* crossover: ";
constexpr std::string_view kDelayLine = "* delay ms: ";
constexpr std::string_view kPolarityLine = "* polarity: ";
constexpr std::string_view kEqLine = "* eq measured through: ";

// std::to_chars writes fixed notation, independent of locale, with the given decimals. For
// example, 1000 with 4 decimals gives "1000.0000".
void appendNumber(std::string& out, double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    out.append(buffer.data(), result.ptr);
}

std::string crossoverText(const model::Crossover& x) {
    std::ostringstream text;
    // Space-separated: the band-pass type, then for the high-pass and then the low-pass the
    // frequency, type, slope and bypass. crossoverOf reads them back in exactly this order.
    text << x.bpType;
    for (const model::FilterSection& s : {x.hp, x.lp}) {
        text << ' ' << s.fs << ' ' << s.type << ' ' << s.slope << ' ' << s.bypass;
    }
    return text.str();
}

// Each band as frequency, gain, Q and type.
std::string bandsText(const std::vector<model::EqBand>& bands) {
    std::ostringstream text;
    // The count comes first so bandsOf knows how many groups follow. The type is streamed as an
    // int, since a uint8_t would stream as a character.
    text << bands.size();
    for (const model::EqBand& b : bands) {
        text << ' ' << b.freq << ' ' << b.eqGain << ' ' << b.eqFactor << ' '
             << static_cast<int>(b.type);
    }
    return text.str();
}

std::vector<model::EqBand> bandsOf(const std::string& text) {
    std::istringstream in(text);
    // An empty text, meaning no EQ header, fails the count read and gives no bands, which means
    // measured flat. At most kBandsPerChannel bands are read, however large the count. Any failed
    // field drops every band.
    size_t count = 0;
    in >> count;
    std::vector<model::EqBand> bands;
    for (size_t i = 0; i < std::min<size_t>(count, model::kBandsPerChannel); ++i) {
        model::EqBand b;
        int type = 0;
        in >> b.freq >> b.eqGain >> b.eqFactor >> type;
        b.type = static_cast<uint8_t>(type);
        bands.push_back(b);
    }
    return in.fail() ? std::vector<model::EqBand>{} : bands;
}

model::Crossover crossoverOf(const std::string& text) {
    std::istringstream in(text);
    model::Crossover x;
    in >> x.bpType >> x.hp.fs >> x.hp.type >> x.hp.slope >> x.hp.bypass >> x.lp.fs >> x.lp.type >>
        x.lp.slope >> x.lp.bypass;
    // Any field that fails, including a missing header, gives a default Crossover rather than a
    // partly filled one.
    return in.fail() ? model::Crossover{} : x;
}

// The value after a header line's label, up to the end of its line.
std::string headerValue(std::string_view text, std::string_view label) {
    // Takes the first occurrence of the label anywhere in the text. For "* delay ms: 1.2500\n" it
    // returns "1.2500". When no newline follows, npos is passed as the length and substr takes the
    // rest of the text.
    const size_t at = text.find(label);
    if (at == std::string_view::npos) {
        return {};
    }
    const size_t start = at + label.size();
    const size_t end = text.find('\n', start);
    return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

// A file name on one line: line breaks would end the header early.
std::string oneLine(std::string name) {
    for (char& c : name) {
        c = (c == '\n' || c == '\r') ? ' ' : c;
    }
    return name;
}

std::string fileText(const OutputMeasurement& kept) {
    const model::Measurement& m = kept.measurement;
    // The first line marks the file as one kept by this program.
    std::string text = "* measurement kept by the tuning program\n";
    text += std::string(kFileLine) + oneLine(kept.fileName) + "\n";
    text += std::string(kCrossoverLine) + crossoverText(kept.crossoverWhenLoaded) + "\n";
    text += std::string(kDelayLine);
    appendNumber(text, kept.delayMsWhenLoaded, 4);
    text += "\n" + std::string(kPolarityLine) + std::to_string(kept.phaseWhenLoaded) + "\n";
    // The EQ line is written only when bands were recorded. On read, its absence yields empty
    // bands.
    if (!kept.eqWhenLoaded.empty()) {
        text += std::string(kEqLine) + bandsText(kept.eqWhenLoaded) + "\n";
    }
    for (size_t i = 0; i < m.hz.size(); ++i) {
        appendNumber(text, m.hz[i], 4);
        text += '\t';
        appendNumber(text, m.db[i], 3);
        // The phase column is written only for measurements that have phase, so every line has the
        // same number of columns.
        if (m.HasPhase()) {
            text += '\t';
            appendNumber(text, m.phaseDeg[i], 2);
        }
        text += '\n';
    }
    return text;
}

}  // namespace

std::string MeasurementSectionOf(const std::string& deviceName) {
    return deviceName.empty() ? kNoDeviceMeasurementSection : model::DeviceKeyOf(deviceName);
}

MeasurementStore::MeasurementStore(std::string section) : mSection(std::move(section)) {}

std::filesystem::path MeasurementStore::FileOf(int output) const {
    const std::filesystem::path settings = platform::PathFromUtf8(app::SettingsFilePath());
    // Outputs are counted from 0 but file names from 1, so output 0 is stored as output_1.txt in
    // the section's folder beside the settings file.
    return settings.parent_path() / "measurements" / platform::PathFromUtf8(mSection) /
           ("output_" + std::to_string(output + 1) + ".txt");
}

std::optional<OutputMeasurement> MeasurementStore::Read(int output) const {
    std::string text;
    // A missing file, one over the measurement size limit, or one the parser refuses all read as
    // no measurement kept.
    if (model::readWholeFile(FileOf(output), model::kMaxMeasurementFileBytes, text) !=
        model::FileReadStatus::Ok) {
        return std::nullopt;
    }
    model::MeasurementRead read = model::ParseMeasurementText(text);
    if (read.error != model::MeasurementError::None) {
        return std::nullopt;
    }
    OutputMeasurement kept;
    kept.measurement = std::move(read.measurement);
    kept.fileName = headerValue(text, kFileLine);
    kept.crossoverWhenLoaded = crossoverOf(headerValue(text, kCrossoverLine));
    const std::string delay = headerValue(text, kDelayLine);
    double delayMs = 0.0;
    // When the value is missing or not a number, from_chars leaves delayMs at 0.
    std::from_chars(delay.data(), delay.data() + delay.size(), delayMs);
    kept.delayMsWhenLoaded = static_cast<float>(delayMs);
    // Only the exact text "1" reads as inverted; any other value reads as normal polarity.
    kept.phaseWhenLoaded = headerValue(text, kPolarityLine) == "1" ? 1 : 0;
    kept.eqWhenLoaded = bandsOf(headerValue(text, kEqLine));
    return kept;
}

bool MeasurementStore::Keep(int output, const OutputMeasurement& kept) const {
    const std::filesystem::path path = FileOf(output);
    std::error_code error;
    // The section folder is created first. If it cannot be made, the keep fails without writing.
    std::filesystem::create_directories(path.parent_path(), error);
    return !error && model::writeFileReplacing(path, fileText(kept));
}

void MeasurementStore::Forget(int output) const {
    std::error_code error;
    // The error_code overload does not throw, so a file that is already gone is quietly ignored.
    std::filesystem::remove(FileOf(output), error);
}

}  // namespace controller
