/*
 * Turns one output's settings into report texts and chart points. Delay, trim, Q and gain come
 * from the program's own formatters; their unit letters are stripped and the translated unit
 * appended. Filter families and band types become translation keys, and the response runs on a
 * copy of the profile.
 */
#include "report/report_values.h"

#include <cctype>
#include <cmath>
#include <memory>

#include "dsp_math/channel_response.h"
#include "model/filter_import_summary.h"
#include "model/units.h"

namespace report {
namespace {

constexpr double kLowestHz = 20.0;
constexpr double kHighestHz = 20000.0;
// The band type the amplifier reports for an all-pass band.
constexpr int kAllPassBand = 1;

// Only types 2 and 3 have their own keys; any other type, unknown ones included, falls back to the
// "${ui_bw}" key.
std::string FamilyKey(int type) {
    switch (type) {
        case 2:
            return "${ui_lr}";
        case 3:
            return "${ui_bessel}";
        default:
            return "${ui_bw}";
    }
}

std::string BandTypeKey(int type) {
    if (type == 0) {
        return "${ui_type_peq}";
    }
    if (type == kAllPassBand) {
        return "${ui_type_allpass}";
    }
    // Other types name their key by number: type 5 gives "${ui_type_5}".
    return "${ui_type_" + std::to_string(type) + "}";
}

// The program's value text ("1.250ms", "-4dB") with the unit of the
// report's language after a space.
std::string InLanguage(std::string text, const std::string& unitKey, const Translate& translate) {
    // Drops trailing letters and spaces only, so "1.250ms" becomes "1.250" before the space and
    // the translated unit are appended.
    while (!text.empty() &&
           (std::isalpha(static_cast<unsigned char>(text.back())) != 0 || text.back() == ' ')) {
        text.pop_back();
    }
    return text + " " + translate(unitKey);
}

}  // namespace

std::string CrossoverSideText(const model::FilterSection& side, const Translate& translate) {
    // A side with no slope, or with its bypass set, prints as off. Otherwise the slope counts 6
    // dB/oct steps, so slope 4 prints 24 dB/oct.
    if (side.slope <= 0 || side.bypass != 0) {
        return translate("${report_off}");
    }
    return std::to_string(side.fs) + " " + translate("${unit_hz}") + ", " +
           translate(FamilyKey(side.type)) + ", " + std::to_string(6 * side.slope) + " " +
           translate("${unit_db_oct}");
}

std::string DelayText(float ms, const Translate& translate) {
    return InLanguage(model::formatDelayText(model::kDelayUnitMs, ms), "${unit_ms}", translate) +
           " (" +
           InLanguage(model::formatDelayText(model::kDelayUnitCm, ms), "${unit_cm}", translate) +
           ")";
}

std::string TrimText(float gainDb, const Translate& translate) {
    return InLanguage(model::formatTrimText(gainDb), "${unit_db}", translate);
}

std::vector<int> SetBands(const model::Profile& profile, int output) {
    std::vector<int> set;
    const model::EqBand* bands = profile.eqArray(output);
    // A null band array yields an empty list. A band counts when it is enabled with a nonzero
    // gain, or when it has any nonzero type even while disabled.
    for (int b = 0; bands != nullptr && b < profile.bandCount(output); ++b) {
        if ((bands[b].enable && bands[b].eqGain != 0.0f) || bands[b].type != 0) {
            set.push_back(b);
        }
    }
    return set;
}

std::vector<std::string> BandRow(const model::EqBand& band, int number,
                                 const Translate& translate) {
    // Only positive gains get a "+"; a zero gain prints without a sign.
    const std::string gain = model::FixedText(band.eqGain, 1);
    return {std::to_string(number), std::to_string(band.freq) + " " + translate("${unit_hz}"),
            model::formatQText(band.eqFactor),
            (band.eqGain > 0.0f ? "+" : "") + gain + " " + translate("${unit_db}"),
            translate(BandTypeKey(band.type))};
}

std::vector<std::pair<double, double>> ResponsePoints(const model::Profile& profile, int output) {
    // The response lands in the profile's caches; a copy keeps the input's.
    auto scratch = std::make_unique<model::Profile>(profile);
    dsp::channelResponse(*scratch, output, scratch->channels[output].bypass);
    std::vector<std::pair<double, double>> points;
    for (int k = 0; k < model::kCurvePoints; ++k) {
        const double hz = scratch->curveFreq[output][k];
        // Keeps points up to 2 % beyond the chart's range, from 19.6 Hz to 20400 Hz, and drops
        // non-finite magnitudes.
        if (hz >= kLowestHz * 0.98 && hz <= kHighestHz * 1.02 &&
            std::isfinite(scratch->curveMagnitude[output][k])) {
            points.emplace_back(hz, scratch->curveMagnitude[output][k]);
        }
    }
    return points;
}

}  // namespace report
