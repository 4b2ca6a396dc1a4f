// eq fit OUTPUT MEASUREMENT [--target FILE|flat|car-mild|car-strong]
//        [--from HZ] [--to HZ] [--max-boost DB] [--mode peq|geq] [--apply]
// The bands that bring one output's measured response to a target, inside
// the amplifier's limits and the output's band count; printed with the RMS
// error before and after, and sent only with --apply.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/english_texts.h"
#include "cli/json_out.h"
#include "cli/output_session.h"
#include "dsp_math/output_fit.h"
#include "dsp_math/target_curve.h"
#include "model/measurement_file.h"
#include "model/units.h"
#include "platform/file_names.h"

namespace cli {
namespace {

// Printed after the reason whenever the words cannot be read.
constexpr const char* kUsage =
    "eq fit OUTPUT MEASUREMENT [--target FILE|flat|car-mild|car-strong] [--from HZ] [--to HZ] "
    "[--max-boost DB] [--mode peq|geq] [--apply]";

// The target defaults to the flat house curve, and the range keeps dsp::FitRange's own defaults
// unless an option changes them. The output stays 0 until ParseFitWords succeeds.
struct FitOptions {
    int output = 0;
    std::string measurementPath;
    std::string target = "flat";
    dsp::FitRange range;
    std::optional<dsp::EqFitMode> mode;  // from the output's bands when not given
    bool apply = false;
};

// The whole text must be one number and finite. "6.5" gives 6.5, while "6.5 ", "6dB" and "inf"
// give nothing.
std::optional<double> NumberOf(const std::string& text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Frequency texts give whole hertz, which are widened to double for the range check.
std::optional<double> FrequencyOf(const std::string& text) {
    const std::optional<int> hz = model::parseFrequencyText(text);
    return hz ? std::optional<double>(*hz) : std::nullopt;
}

// Every argument failure ends with the full usage.
Failure BadArguments(const std::string& why) {
    return {kExitBadArguments, why + "; usage: tq-dsp " + kUsage};
}

// Reads one option with its value; a failure for a value out of its range.
std::optional<Failure> ReadOption(const std::string& name, const std::string& value,
                                  FitOptions& options) {
    // The target is kept as written. ReadResponses decides later whether it names a house curve or
    // a file.
    if (name == "--target") {
        options.target = value;
        return std::nullopt;
    }
    if (name == "--mode") {
        if (value != "peq" && value != "geq") {
            return BadArguments("--mode is peq or geq, not '" + value + "'");
        }
        options.mode = value == "peq" ? dsp::EqFitMode::Peq : dsp::EqFitMode::Geq;
        return std::nullopt;
    }
    // Frequencies are read as every frequency field reads them ("12k",
    // "1k2", "120Hz"); the boost as a plain number.
    const bool frequency = name == "--from" || name == "--to";
    // The value is read before the name is matched. An unknown name matches no range below and
    // ends in the unknown-option failure.
    const std::optional<double> number = frequency ? FrequencyOf(value) : NumberOf(value);
    struct Range {
        const char* name;
        double lowest, highest;
        double* into;
    };
    // Both bounds are inclusive. For example, "--to 30k" reads as 30000 Hz, which is above 24000,
    // so it is refused with "takes a number from 10 to 24000".
    const Range ranges[] = {{"--from", 10.0, 24000.0, &options.range.fromHz},
                            {"--to", 10.0, 24000.0, &options.range.toHz},
                            {"--max-boost", 0.0, 12.0, &options.range.maxBoostDb}};
    for (const Range& range : ranges) {
        if (name != range.name) {
            continue;
        }
        // An unreadable value and an out-of-range value get the same message.
        if (!number || *number < range.lowest || *number > range.highest) {
            return BadArguments(name + " takes a number from " + std::to_string(int(range.lowest)) +
                                " to " + std::to_string(int(range.highest)) + ", not '" + value +
                                "'");
        }
        *range.into = *number;
        return std::nullopt;
    }
    return BadArguments("unknown option '" + name + "'");
}

// words[0] is "fit". Every word starting with "--" other than --apply takes the next word as its
// value, even one starting with "--": "--from --apply" tries to read "--apply" as a frequency.
std::optional<Failure> ParseFitWords(const Words& words, FitOptions& options) {
    Words operands;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--apply") {
            options.apply = true;
        } else if (word.rfind("--", 0) == 0) {
            if (i + 1 >= words.size()) {
                return BadArguments(word + " needs a value");
            }
            if (auto failure = ReadOption(word, words[i + 1], options)) {
                return failure;
            }
            ++i;
        } else {
            operands.push_back(word);
        }
    }
    // Exactly two operands remain after the options: the output and then the measurement file.
    if (operands.size() != 2) {
        return BadArguments("eq fit takes an output and a measurement file");
    }
    const std::optional<int> output = OutputNumber(operands[0]);
    if (!output) {
        return BadOutput(operands[0]);
    }
    // Checked after every option is read, so the order of --from and --to does not matter. Equal
    // values are refused, for example --from 100 --to 100.
    if (!(options.range.toHz > options.range.fromHz)) {
        return BadArguments("--to must lie above --from");
    }
    options.output = *output;
    options.measurementPath = operands[1];
    return std::nullopt;
}

// "'file': what is wrong", or "'file', line N: what is wrong: the line".
Failure BadMeasurement(const std::string& path, const model::MeasurementRead& read) {
    // The per-line texts end in a colon, so the offending line is printed after them. A lineNumber
    // of 0 means the error belongs to the whole file.
    const std::string what = EnglishText(model::measurementErrorKey(read.error));
    if (read.lineNumber > 0) {
        return {kExitBadFile, "'" + path + "', line " + std::to_string(read.lineNumber) + ": " +
                                  what + " " + read.lineText};
    }
    return {kExitBadFile, "'" + path + "': " + what};
}

// targetDb is evaluated at the measured frequencies, so it has one value for each measured point.
struct Responses {
    model::Measurement measured;
    std::vector<double> targetDb;
};

std::optional<Failure> ReadResponses(const FitOptions& options, Responses& responses) {
    model::MeasurementRead read =
        model::ReadMeasurementFile(platform::PathFromUtf8(options.measurementPath));
    if (read.error != model::MeasurementError::None) {
        return BadMeasurement(options.measurementPath, read);
    }
    responses.measured = std::move(read.measurement);
    const std::vector<double>& hz = responses.measured.hz;
    const std::pair<const char*, dsp::HouseCurve> curves[] = {
        {"flat", dsp::HouseCurve::Flat},
        {"car-mild", dsp::HouseCurve::CarMild},
        {"car-strong", dsp::HouseCurve::CarStrong}};
    // The curve names are checked first, so a file whose path is exactly "flat", "car-mild" or
    // "car-strong" is never read as a target.
    for (const auto& [name, curve] : curves) {
        if (options.target == name) {
            responses.targetDb = dsp::houseCurveDb(curve, hz);
            return std::nullopt;
        }
    }
    // Any other target is read as a measurement file, and its failures name the target's own path.
    const model::MeasurementRead target =
        model::ReadMeasurementFile(platform::PathFromUtf8(options.target));
    if (target.error != model::MeasurementError::None) {
        return BadMeasurement(options.target, target);
    }
    // Only the target's frequencies and levels are used; they are evaluated at the measured
    // frequencies.
    responses.targetDb = dsp::responseAt(target.measurement.hz, target.measurement.db, hz);
    return std::nullopt;
}

// The range printed is the one the fit reports back, and the bands are numbered from 1. Without
// --apply it ends with a reminder that nothing was sent.
void PrintFit(const FitOptions& options, dsp::EqFitMode mode, const dsp::EqFitResult& fit) {
    std::printf("Output %d, %s, %.0f-%.0f Hz, target %s\n", options.output,
                mode == dsp::EqFitMode::Peq ? "PEQ" : "GEQ", fit.fromHz, fit.toHz,
                options.target.c_str());
    for (size_t b = 0; b < fit.bands.size(); ++b) {
        const model::EqBand& band = fit.bands[b];
        std::printf("  band %2zu: %5d Hz  %+5.1f dB  Q %s\n", b + 1, band.freq, band.eqGain,
                    model::formatQText(band.eqFactor).c_str());
    }
    std::printf("RMS error %.0f-%.0f Hz, where the bands act: %.2f dB before, %.2f dB after\n",
                fit.errorFromHz, fit.errorToHz, fit.rmsBeforeDb, fit.rmsAfterDb);
    std::printf("The measurement is taken as made with output %d's EQ flat.\n", options.output);
    if (!options.apply) {
        std::printf("Nothing sent; add --apply to send these bands.\n");
    }
    std::fflush(stdout);
}

bool PrintFitJson(const dsp::EqFitResult& fit) {
    JsonPtr root = NewJsonObject();
    JsonPtr bands = NewJsonArray();
    for (const model::EqBand& band : fit.bands) {
        cJSON* item = cJSON_CreateObject();
        cJSON_AddNumberToObject(item, "freq", band.freq);
        // The Q as printed, which is the Q the amplifier keeps.
        cJSON_AddRawToObject(item, "q", model::formatQText(band.eqFactor).c_str());
        cJSON_AddNumberToObject(item, "gain", std::round(band.eqGain * 10.0) / 10.0);
        cJSON_AddItemToArray(bands.get(), item);
    }
    cJSON_AddItemToObject(root.get(), "bands", bands.release());
    cJSON_AddNumberToObject(root.get(), "rms_before_db", std::round(fit.rmsBeforeDb * 100) / 100);
    cJSON_AddNumberToObject(root.get(), "rms_after_db", std::round(fit.rmsAfterDb * 100) / 100);
    cJSON_AddNumberToObject(root.get(), "from", fit.fromHz);
    cJSON_AddNumberToObject(root.get(), "to", fit.toHz);
    return PrintJson(root.get());
}

// The measurement is taken as made through the output as it is now, with
// its EQ flat.
dsp::EqFitResult Fit(const FitOptions& options, const Responses& responses,
                     const model::Profile& profile, dsp::EqFitMode mode) {
    const int channel = options.output - 1;
    dsp::OutputFitData data;
    // The measurement is paired with the output's current crossover from the profile. data lives
    // in this function, so it lasts until fitEq returns.
    const dsp::EqFitRequest request =
        dsp::outputFitRequest({&responses.measured, profile.channels[channel].crossover, {}},
                              responses.targetDb, profile, channel, mode, options.range, data);
    return dsp::fitEq(request);
}

// The amplifier keeps no EQ mode, only bands: without --mode, bands on the
// graphic EQ's grid are fitted as a graphic EQ (gains only, so they stay
// on the grid) and any others as a parametric one.
dsp::EqFitMode OwnMode(const model::Profile& profile, int channel) {
    // The output's current bands, over its band count, decide between GEQ and PEQ.
    return model::Profile::bandsOnGraphicGrid(profile.eqArray(channel), profile.bandCount(channel))
               ? dsp::EqFitMode::Geq
               : dsp::EqFitMode::Peq;
}

}  // namespace

int EqFitCommand(const Arguments& arguments, const Words& words) {
    FitOptions options;
    if (auto failure = ParseFitWords(words, options)) {
        return Report(*failure);
    }
    // The arguments and both files are checked before the amplifier is connected, so a bad file
    // fails without a session.
    Responses responses;
    if (auto failure = ReadResponses(options, responses)) {
        return Report(*failure);
    }
    AmplifierSession session(arguments);
    if (auto failure = ConnectSession(session)) {
        return Report(*failure);
    }
    const std::unique_ptr<model::Profile> before = WorkingProfile(session);
    // OwnMode runs even when --mode was given; its result is then unused.
    const dsp::EqFitMode mode = options.mode.value_or(OwnMode(*before, options.output - 1));
    const dsp::EqFitResult fit = Fit(options, responses, *before, mode);
    // The text branch always yields false, so only JSON printing can fail. The fit is printed
    // whether or not it is then sent.
    if (arguments.json ? !PrintFitJson(fit) : (PrintFit(options, mode, fit), false)) {
        return Report({kExitDeviceError, "the result could not be printed"});
    }
    if (!options.apply) {
        return kExitDone;
    }
    // The working profile stays as it was, so SendDifference can be given both the old profile and
    // the new one.
    auto after = std::make_unique<model::Profile>(*before);
    dsp::putFittedBands(*after, options.output - 1, fit);
    return SendDifference(arguments, session, *before, *after, "sending the bands");
}

}  // namespace cli
