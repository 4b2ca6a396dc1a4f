/*
 * Turns delays, frequencies and values into the texts the controls show, and reads typed texts
 * back, taking every limit from the current model configuration. Delays are kept in milliseconds;
 * centimetres and inches are whole-unit views of the same range, each unit's maximum matching the
 * longest delay, so a delay converts by the ratio of the two. Frequencies step on a 200-point
 * logarithmic grid from the configured minimum to kMaxFrequencyHz, unless the model asks for 1 Hz
 * steps. leadingNumber underlies every text read-back and gives no value when a text holds no
 * number.
 */
#include "model/units.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/model_cfg.h"
#include "model/device_steps.h"
#include "model/filter_import_summary.h"

namespace model {

namespace {

const app::ModelCfg& cfg() {
    return app::CurrentModelCfg();
}

template <typename... Args>
std::string format(const char* pattern, Args... args) {
    // snprintf cuts any text longer than 63 characters; the patterns used here are short.
    char text[64];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// Largest value of a distance unit; 0 for milliseconds.
float unitMaximum(int unit) {
    if (unit == kDelayUnitCm) {
        return cfg().mMAX_DELAY_CM;
    }
    // Milliseconds give 0, so callers divide by this only for distance units.
    return unit == kDelayUnitInch ? cfg().mMAX_DELAY_INCH : 0.0f;
}

const char* unitPattern(int unit) {
    // With vertical sliders the unit name is left out of the text.
    if (cfg().mENABLE_VERTICAL_SLIDER) {
        return unit == kDelayUnitCm || unit == kDelayUnitInch ? "%d" : "%.3f";
    }
    if (unit == kDelayUnitCm) {
        return "%d cm";
    }
    return unit == kDelayUnitInch ? "%d in" : "%.3f ms";
}

float clampMs(float ms) {
    // std::clamp would pass NaN through, because every comparison with it is false, so NaN is
    // mapped to 0 first.
    return std::isnan(ms) ? 0.0f : std::clamp(ms, 0.0f, cfg().mMAX_DELAY_MS);
}

// Whole units of a delay, halves away from zero, computed in single precision.
long wholeUnits(int unit, float ms) {
    // In the tests' configuration, 2.5 ms × 519 / 15 = 86.5 cm, which rounds to 87.
    return std::lround(ms * unitMaximum(unit) / cfg().mMAX_DELAY_MS);
}

int frequencyAtStep(int k) {
    double lo = std::log10(static_cast<double>(cfg().mEQ_FREQ_MIN));
    double hi = std::log10(static_cast<double>(kMaxFrequencyHz));
    // This is index k of 200 equal log10 steps between the lowest and highest frequency; from 20
    // Hz to 20000 Hz each step is a factor of 10^(3/200), about 1.035.
    return static_cast<int>(std::lround(std::pow(10.0, lo + (hi - lo) * k / 200.0)));
}

int stepIndex(int m, int delta) {
    // The index is held to the grid's 0 to 200, so stepping past either end stays at that end.
    return std::clamp(m + delta, 0, 200);
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        // Above U+FFFF the code point minus 0x10000 is split into a high and a low surrogate of 10
        // bits each, so U+1F3B5 becomes D83C DFB5.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that cannot
// lead one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    return (lead & 0xF8) == 0xF0 ? 4 : 0;
}

// Decodes the sequence at text[i] and advances i. Malformed input gives
// U+FFFD and consumes one byte.
char32_t decodeUtf8(std::string_view text, size_t& i) {
    static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    int length = sequenceLength(byte(i));
    if (length == 0 || i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    // 0x7F >> length keeps the payload bits of the lead: 5 for two bytes, 4 for three and 3 for
    // four.
    char32_t cp = length == 1 ? byte(i) : byte(i) & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // A complete sequence that is overlong, a surrogate or above U+10FFFF uses up its whole length
    // but yields a single U+FFFD.
    i += length;
    bool invalid = cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
    return invalid ? 0xFFFD : cp;
}

}  // namespace

std::string formatDelayText(int unit, float ms) {
    ms = clampMs(ms);
    if (unit == kDelayUnitCm || unit == kDelayUnitInch) {
        // Distances are shown as whole rounded units and milliseconds with three decimals.
        return format(unitPattern(unit), static_cast<int>(wholeUnits(unit, ms)));
    }
    return format(unitPattern(unit), static_cast<double>(ms));
}

float delayFromUnitValue(int unit, float value, std::string* acceptedText) {
    // The test is written as not greater than 0 so that NaN is caught as well.
    if (!(value > 0.0f)) {
        value = 0.0f;  // negative numbers and NaN
    }
    if (unit == kDelayUnitCm || unit == kDelayUnitInch) {
        int top = static_cast<int>(unitMaximum(unit));
        // The value is limited while it is still a float, so a huge input such as 1e30 never
        // reaches an int cast that would overflow; the cast then truncates, so 13.9 in becomes 13.
        int whole = static_cast<int>(std::min(value, static_cast<float>(top)));
        if (acceptedText != nullptr) {
            *acceptedText = format(unitPattern(unit), whole);
        }
        // The distance goes back to milliseconds by its share of the longest delay: in the tests'
        // configuration 100 cm gives 100 × 15 / 519 = 2.89 ms.
        return static_cast<float>(whole) * cfg().mMAX_DELAY_MS / unitMaximum(unit);
    }
    float ms = std::min(value, cfg().mMAX_DELAY_MS);
    if (acceptedText != nullptr) {
        *acceptedText = format(unitPattern(unit), static_cast<double>(ms));
    }
    return ms;
}

float delayOfDistance(int unit, float distance) {
    // Any unit other than inches counts as centimetres, so a millisecond unit never divides by the
    // 0 that unitMaximum gives it.
    const int distanceUnit = unit == kDelayUnitInch ? kDelayUnitInch : kDelayUnitCm;
    return distance * cfg().mMAX_DELAY_MS / unitMaximum(distanceUnit);
}

float quantizeDelay(int unit, float ms) {
    ms = clampMs(ms);
    if (unit != kDelayUnitCm && unit != kDelayUnitInch) {
        return ms;
    }
    // This uses the same product and rounding as wholeUnits, so formatDelayText of the result
    // shows the same number it showed before quantising.
    long n = std::lround(unitMaximum(unit) * ms / cfg().mMAX_DELAY_MS);
    return static_cast<float>(n) * cfg().mMAX_DELAY_MS / unitMaximum(unit);
}

int stepFrequency(int freq, bool up) {
    const int lowest = cfg().mEQ_FREQ_MIN;
    if (cfg().mENABLE_FREQ_ADJUST_SMALL) {
        // In 1 Hz steps only the ends are limited, and freq itself is not clamped first.
        return up ? std::min(kMaxFrequencyHz, freq + 1) : std::max(lowest, freq - 1);
    }
    int f = std::clamp(freq, lowest, kMaxFrequencyHz);
    double lo = std::log10(static_cast<double>(lowest));
    double hi = std::log10(static_cast<double>(kMaxFrequencyHz));
    // The index is truncated toward zero, so a frequency between grid points counts as the point
    // below it: 1000 Hz lies at 113.26, so up gives index 114 (1026 Hz) and down gives index 112
    // (957 Hz).
    int m = static_cast<int>((std::log10(static_cast<double>(f)) - lo) * 200.0 / (hi - lo));
    int direction = up ? 1 : -1;
    int result = frequencyAtStep(stepIndex(m, direction));
    // Near the low end, neighbouring grid points round to the same hertz, so when the next point
    // equals freq the one after it is taken, as 21 Hz up goes to index 3, 22 Hz; at a grid end
    // both tries give the limit back.
    if (result == freq) {
        result = frequencyAtStep(stepIndex(m, 2 * direction));
    }
    return result;
}

std::u16string utf8ToWide(std::string_view utf8) {
    std::u16string wide;
    // At most one UTF-16 unit per input byte is needed, since a four-byte sequence makes two units
    // and every shorter one makes one.
    wide.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        appendUtf16(wide, decodeUtf8(utf8, i));
    }
    return wide;
}

std::optional<double> leadingNumber(std::string_view text) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = text.substr(start);
    // from_chars accepts no leading plus, so either sign is removed here and a minus is applied to
    // the result.
    bool negative = !rest.empty() && rest.front() == '-';
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        rest.remove_prefix(1);
    }
    double value = 0.0;
    auto [end, error] =
        std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too large reads as the largest number (limited by the caller's
        // range); too small as 0.
        std::string_view digits(rest.data(), end - rest.data());
        // On this error from_chars leaves value untouched while end still marks the matched
        // characters, so a negative exponent among them tells underflow from overflow.
        bool tiny = digits.find("e-") != std::string_view::npos ||
                    digits.find("E-") != std::string_view::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::max();
    } else if (error != std::errc() || !std::isfinite(value)) {
        // nan and inf parse successfully but are not finite, so they count as no number.
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<double> readBackValue(std::string_view text, double lowest, double highest) {
    std::optional<double> value = leadingNumber(text);
    if (value) {
        *value = std::clamp(*value, lowest, highest);
    }
    return value;
}

std::optional<int> parseFrequencyText(std::string_view text) {
    const std::optional<double> number = leadingNumber(text);
    if (!number) {
        return std::nullopt;
    }
    double hz = *number;
    const size_t letter = text.find_first_of("kK");
    const size_t digits = text.find_first_not_of(" \t+-.0123456789eE");
    // The k must come right after the number, so 120Hz is not scaled and a k later in the text is
    // ignored.
    if (letter != std::string_view::npos && letter == digits) {
        hz *= 1000.0;
        // Only the single digit after the k adds hundreds, so 2k5 is 2500 and 1k25 is 1200.
        if (letter + 1 < text.size() && text[letter + 1] >= '0' && text[letter + 1] <= '9') {
            hz += (text[letter + 1] - '0') * 100.0;
        }
    }
    constexpr double kLargest = 1e9;  // anything above the range is limited by the caller
    // Limiting first keeps lround and the int cast in range for any double.
    return static_cast<int>(std::lround(std::clamp(hz, -kLargest, kLargest)));
}

float stepDelay(int unit, float ms, bool up) {
    if (unit == kDelayUnitCm || unit == kDelayUnitInch) {
        // A 21 us step is less than half a centimetre or inch: the unit's
        // rounding would take it back, so the step is one whole unit.
        const long top = std::lround(unitMaximum(unit));
        // The delay is rounded the way formatDelayText shows it, so the step starts from the whole
        // unit on display.
        long whole = std::lround(unitMaximum(unit) * clampMs(ms) / cfg().mMAX_DELAY_MS);
        whole = std::clamp(whole + (up ? 1 : -1), 0L, top);
        return static_cast<float>(whole) * cfg().mMAX_DELAY_MS / unitMaximum(unit);
    }
    constexpr long kStepMicroseconds = 21;
    const long top = std::lround(cfg().mMAX_DELAY_MS * 1000.0f);
    // The step works in whole microseconds: 1.0 ms up gives 1021 us, or 1.021 ms, and the result
    // is held between 0 and the longest delay.
    long us = std::lround(clampMs(ms) * 1000.0f) + (up ? kStepMicroseconds : -kStepMicroseconds);
    return static_cast<float>(std::clamp(us, 0L, top)) / 1000.0f;
}

std::string formatFrequencyText(int hz) {
    return format("%dHz", hz);
}

std::string formatBandGainText(float gainDb) {
    return format("%.1f", static_cast<double>(gainDb));
}

std::string formatQText(float q) {
    // Three decimals are used only when the configured precision is 3, and two for every other
    // value.
    const int decimals = cfg().mEQ_FACTOR_PRECISION == 3 ? 3 : 2;
    return FixedText(deviceQ(q), decimals);
}

std::string formatTrimText(float gainDb) {
    if (cfg().mSUPPORT_FLOAT_TRIM) {
        return format("%.1fdB", static_cast<double>(gainDb));
    }
    // The cast truncates toward zero, so -12.7 becomes -12.
    return format("%ddB", static_cast<int>(gainDb));
}

}  // namespace model
