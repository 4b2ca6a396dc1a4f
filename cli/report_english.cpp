// The English of the keys the tune report prints: its own texts, the units,
// the filter names, the output types and the sources, as the program shows
// them in English.
#include "cli/report_english.h"

#include <array>
#include <utility>

namespace cli {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 95> kTexts{{
    {"report_title", "Tune report"},
    {"report_amplifier", "Amplifier"},
    {"report_model", "Model"},
    {"report_serial", "Serial number"},
    {"report_firmware", "Firmware"},
    {"report_date", "Date"},
    {"report_source", "Input source"},
    {"report_not_known", "not known"},
    {"report_note", "Installer's note"},
    {"report_output", "Output %d"},
    {"report_outputs_bridged", "Outputs %d and %d, bridged"},
    {"report_type", "Speaker"},
    {"report_high_pass", "High-pass"},
    {"report_low_pass", "Low-pass"},
    {"report_off", "off"},
    {"report_delay", "Delay"},
    {"report_trim", "Trim"},
    {"report_phase", "Phase"},
    {"report_mute", "Muted"},
    {"report_eq", "EQ"},
    {"report_eq_flat", "all bands flat (0 dB)"},
    {"report_eq_bands_set", "%d of %d bands set"},
    {"report_eq_bypassed", "bypassed: the bands below do not play"},
    {"report_band", "Band"},
    {"report_frequency", "Frequency"},
    {"report_q", "Q"},
    {"report_gain", "Gain"},
    {"report_band_type", "Type"},
    {"report_mixer", "Mixer"},
    {"report_mixer_source", "Source: %s"},
    {"report_mixer_hint",
     "The level at which each input feeds each output; – where it does not feed it."},
    {"report_mixer_none", "This source has no inputs to mix."},
    {"report_mixer_output", "Output"},
    {"report_scenes", "Stored scenes"},
    {"report_scene", "Scene"},
    {"report_scene_name", "Name"},
    {"report_scene_empty", "(empty)"},
    {"report_page", "Page %d of %d"},
    {"unit_hz", "Hz"},
    {"unit_db", "dB"},
    {"unit_db_oct", "dB/oct"},
    {"unit_ms", "ms"},
    {"unit_cm", "cm"},
    {"ui_bw", "Butterworth"},
    {"ui_lr", "Linkwitz-Riley"},
    {"ui_bessel", "Bessel"},
    {"ui_type_peq", "Peaking"},
    {"ui_type_allpass", "All-pass (phase only)"},
    {"yes", "Yes"},
    {"no", "No"},
    {"ui_type_2", "Amplifier type 2"},
    {"ui_type_3", "Amplifier type 3"},
    {"ui_type_4", "Amplifier type 4"},
    {"ui_type_5", "Amplifier type 5"},
    {"ui_type_6", "Amplifier type 6"},
    {"ui_type_7", "Amplifier type 7"},
    {"output_item_empty", "Empty"},
    {"output_menu_front_left_high_freq", "FL tweeter"},
    {"output_menu_front_left_mid_freq", "FL midrange"},
    {"output_menu_front_left_low_freq", "FL woofer"},
    {"output_menu_front_left_mid_high_freq", "FL mid/tweeter"},
    {"output_menu_front_left_mid_low_freq", "FL mid/woofer"},
    {"output_menu_front_left_all_freq", "FL full range"},
    {"output_menu_front_right_high_freq", "FR tweeter"},
    {"output_menu_front_right_mid_freq", "FR midrange"},
    {"output_menu_front_right_low_freq", "FR woofer"},
    {"output_menu_front_right_mid_high_freq", "FR mid/tweeter"},
    {"output_menu_front_right_mid_low_freq", "FR mid/woofer"},
    {"output_menu_front_right_all_freq", "FR full range"},
    {"output_menu_rear_left_high_freq", "RL tweeter"},
    {"output_menu_rear_left_mid_freq", "RL midrange"},
    {"output_menu_rear_left_low_freq", "RL woofer"},
    {"output_menu_rear_left_all_freq", "RL full range"},
    {"output_menu_rear_right_high_freq", "RR tweeter"},
    {"output_menu_rear_right_mid_freq", "RR midrange"},
    {"output_menu_rear_right_low_freq", "RR woofer"},
    {"output_menu_rear_right_all_freq", "RR full range"},
    {"output_menu_center_high_freq", "Center tweeter"},
    {"output_menu_center_low_freq", "Center woofer"},
    {"output_menu_center_all_freq", "Center full range"},
    {"output_menu_subwoof_left", "Sub left"},
    {"output_menu_subwoof_right", "Sub right"},
    {"output_menu_subwoof_low", "Subwoofer"},
    {"output_menu_front_center_all_freq", "Front center full"},
    {"output_menu_rear_center_all_freq", "Rear center full"},
    {"source_opt", "Optical"},
    {"source_coax", "Coaxial"},
    {"source_bt", "Bluetooth"},
    {"source_aux", "AUX"},
    {"source_low", "Low level"},
    {"source_hi", "High level"},
    {"source_dmp", "DMP"},
    {"source_udp", "USB audio"},
    {"source_scp", "SCP"},
    {"source_a2b", "A2B"},
}};

// The stems of the mixer's column titles: "<source>_<n>" is input n + 1 of the
// source, "<source>_l" and "<source>_r" the sides of a two-channel one.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kRowStems{{
    {"source_opt", "Opt"},
    {"source_coax", "Coax"},
    {"source_bt", "BT"},
    {"source_aux", "AUX"},
    {"source_low", "Low"},
    {"source_hi", "High"},
    {"source_dmp", "DMP"},
    {"source_udp", "USB"},
    {"source_scp", "SCP"},
    {"source_a2b", "A2B"},
}};

std::optional<std::string> InputTitle(std::string_view key) {
    const size_t underscore = key.rfind('_');
    if (underscore == std::string_view::npos || underscore + 2 != key.size()) {
        return std::nullopt;
    }
    const std::string_view stem = key.substr(0, underscore);
    const char tail = key.back();
    for (const auto& [name, text] : kRowStems) {
        if (name != stem) {
            continue;
        }
        if (tail == 'l' || tail == 'r') {
            return std::string(text) + (tail == 'l' ? " L" : " R");
        }
        if (tail >= '0' && tail <= '7') {
            return std::string(text) + " " + std::to_string(tail - '0' + 1);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReportEnglish(std::string_view key) {
    for (const auto& [name, text] : kTexts) {
        if (name == key) {
            return std::string(text);
        }
    }
    return InputTitle(key);
}

}  // namespace cli
