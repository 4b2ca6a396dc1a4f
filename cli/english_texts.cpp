/*
 * Turns "${key}" language keys into English for the terminal tool. Translated looks a key up first
 * in the table below, which covers the filter import, firmware refusals and measurement file
 * errors, then in the report's texts through ReportEnglish, and otherwise returns the text
 * unchanged. EnglishText fills the "%d" and "%s" places with the caller's values and then removes
 * the isolates. EnglishUnfilled returns the English with its places still open, so the caller can
 * fill them.
 */
#include "cli/english_texts.h"

#include <array>
#include <string_view>
#include <utility>

#include "cli/report_english.h"
#include "model/filter_import_summary.h"
#include "model/quoted_text.h"

namespace cli {
namespace {

// The same English the program shows for these keys: the filter import's,
// why a firmware file or a measurement file was refused.
constexpr std::array<std::pair<std::string_view, std::string_view>, 50> kTexts{{
    {"filter_file_open_error", "The filter file cannot be opened."},
    {"filter_file_empty", "The filter file is empty."},
    {"filter_file_too_large", "The file is larger than 1 MB and is not a filter file."},
    {"filter_file_binary", "The file is not a text file."},
    {"filter_file_no_filters", "The file contains no filter lines."},
    {"filter_fit_off", "Filter %d is switched off and was skipped."},
    {"filter_fit_not_peaking", "Filter %d: the type %s is not a peaking filter."},
    {"filter_fit_no_q", "Filter %d: a peaking filter without Q."},
    {"filter_fit_no_band_left", "Filter %d: this output has only %d bands."},
    {"filter_fit_freq_low", "Filter %d: the frequency %s Hz is below the lowest, %s Hz."},
    {"filter_fit_freq_high", "Filter %d: the frequency %s Hz is above the highest, %s Hz."},
    {"filter_fit_gain_low", "Filter %d: the gain %s dB is below the lowest, %s dB."},
    {"filter_fit_gain_high", "Filter %d: the gain %s dB is above the highest, %s dB."},
    {"filter_fit_q_low",
     "Filter %d: as a band of this amplifier it needs Q %s, below the lowest, %s."},
    {"filter_fit_q_high",
     "Filter %d: as a band of this amplifier it needs Q %s, above the highest, %s."},
    {"filter_import_headline", "%d of the %d filters in the file fit output %d (%d bands)."},
    {"filter_import_approximated",
     "%d peaking bands approximate the response of the %d filters in the file on output %d (%d "
     "bands)."},
    {"filter_import_nothing_fits",
     "None of the %d filters in the file fits output %d. Nothing can be applied."},
    {"filter_import_band", "Band %d: %s Hz, %s dB, Q %s"},
    {"filter_import_rest_flat", "Bands %d to %d become flat (0 dB)."},
    {"filter_import_last_flat", "Band %d becomes flat (0 dB)."},
    {"filter_import_preamp",
     "The file asks for a preamp of %s dB. It is not applied: the output's trim stays at %s dB."},
    {"filter_import_preamp_applied",
     "The file's preamp of %s dB goes onto the output's trim: %s dB becomes %s dB."},
    {"filter_import_preamp_limited",
     "The file's preamp of %s dB goes onto the output's trim as far as the trim reaches (-60 to 0 "
     "dB): %s dB becomes %s dB."},
    {"filter_import_remaining",
     "The bands differ from the file's response by %s dB RMS (20 Hz to 20 kHz)."},
    {"filter_import_worse_than_flat",
     "These bands alone play further from the file's response (%s dB RMS) than a flat EQ "
     "without any of its filters (%s dB RMS)."},
    {"filter_import_unread_line", "Line %d: %s"},
    {"ui_filter_import_file", "File: %s"},
    {"ui_filter_import_taken", "Will be applied:"},
    {"ui_filter_import_refused", "Not taken (%d):"},
    {"ui_filter_import_unread", "Lines that could not be read (%d):"},
    {"fw_refused_unreadable", "The file cannot be opened."},
    {"fw_refused_size", "The file is too small or too large for a firmware image."},
    {"fw_refused_part", "The file is a DSP flash image, not a microcontroller image."},
    {"fw_refused_not_image", "The file is not a firmware image at all."},
    {"fw_refused_model", "The file is for model %s (%s); this amplifier is model %s (%s)."},
    {"fw_refused_checksum", "The file is damaged: its checksum does not match."},
    {"fw_refused_stand_in", "The file is a test image for the virtual amplifier only."},
    {"fw_refused_name",
     "Its name must contain MCU_UPG.BIN, BL_UPG.BIN or FLASH_UPG.BIN to tell which part it "
     "updates."},
    {"fw_refused_changed", "The file changed after the program wrote it."},
    {"measurement_cannot_open", "The measurement file could not be opened."},
    {"measurement_too_large", "The file is too large to be a measurement."},
    {"measurement_binary", "The file is not text: it is no measurement export."},
    {"measurement_empty", "The file holds no measured points."},
    {"measurement_bad_line", "This line is not a point (frequency, level and perhaps phase):"},
    {"measurement_mixed_columns",
     "Some lines have a phase and this one does not, or the other way round:"},
    {"measurement_not_rising", "The frequencies must rise from line to line; this one does not:"},
    {"measurement_out_of_range",
     "A frequency, level or phase on this line cannot have been measured:"},
    {"measurement_too_few_points", "The file has fewer than three points: too few for a response."},
    {"measurement_too_many_points", "The file has more points than any measurement export."},
}};

// Only text of the form "${...}" counts as a key. For example, "${filter_file_empty}" becomes "The
// filter file is empty.", while plain text such as a file name comes back unchanged. The table is
// searched from the start and the first matching name wins, so a name listed twice would always
// give its first text.
std::string Translated(const std::string& keyText) {
    // The size check comes first because back() on an empty string is undefined. It also rejects
    // "${" on its own.
    if (keyText.size() < 3 || keyText.compare(0, 2, "${") != 0 || keyText.back() != '}') {
        return keyText;
    }
    // The view drops the two leading characters and the closing brace, so "${fw_refused_size}" (18
    // characters) gives the 15-character key "fw_refused_size". The view points into keyText and
    // is used only inside this call.
    const std::string_view key(keyText.data() + 2, keyText.size() - 3);
    // This table is checked before the report's texts, so a key found in both gets the English
    // written here.
    for (const auto& [name, text] : kTexts) {
        if (name == key) {
            return std::string(text);
        }
    }
    // Keys missing from the table, such as those of the tune report, are looked up in the report's
    // own English.
    if (std::optional<std::string> text = ReportEnglish(key)) {
        return *text;
    }
    return keyText;  // a key without English shows as itself rather than vanish
}

}  // namespace

// A terminal shows text as it stands: the isolates that set a quoted line
// apart in the windows are left out.
std::string EnglishText(const std::string& keyText, const std::vector<std::string>& values) {
    // The values are filled in before the isolates are removed, so isolates carried in by a value
    // are removed as well.
    return model::WithoutIsolates(model::FillInValues(Translated(keyText), values));
}

// Nothing is filled in and no isolates are removed. A text that is not a key comes back as it was
// given.
std::string EnglishUnfilled(const std::string& keyText) {
    return Translated(keyText);
}

}  // namespace cli
