// The report's sections in the order the customer reads them: who tuned
// what and when, the note, each output as one block that never parts, the
// mixer and the stored scenes.
#include "report/tune_report.h"

#include <algorithm>
#include <ctime>

#include "app/model_record.h"
#include "model/file_bytes.h"
#include "model/filter_import_summary.h"
#include "model/output_type.h"
#include "platform/file_names.h"
#include "platform/local_time.h"
#include "report/report_values.h"

namespace report {
namespace {

using printing::PdfBlock;
using printing::PdfTable;

// The text for an empty serial or firmware and for a source index outside the key table.
constexpr const char* kNotKnown = "${report_not_known}";
constexpr uint32_t kCurveColor = 0xFF1F5FBF;

// Indexed by profile.source. MixerBlock also uses each entry as the stem of its per-input header
// keys.
constexpr const char* kSourceKeys[model::kSourceCount] = {
    "source_opt", "source_coax", "source_bt",  "source_aux", "source_low",
    "source_hi",  "source_dmp",  "source_udp", "source_scp", "source_a2b"};

int OutputCount() {
    // Clamped to [0, kOutputSlots], so every loop over outputs stays inside the profile's
    // per-output arrays whatever the model record says.
    return std::clamp(app::Cfg().mOUT_CHANNEL_NUMBER, 0, model::kOutputSlots);
}

std::string Filled(const ReportInput& input, const std::string& key,
                   const std::vector<std::string>& values) {
    // The key is translated first, and its placeholders are then filled with the values in order.
    return model::FillInValues(input.translate(key), values);
}

std::string OutputName(const ReportInput& input, int output) {
    const size_t at = static_cast<size_t>(output);
    if (at < input.outputNames.size() && !input.outputNames[at].empty()) {
        return input.outputNames[at];
    }
    // The fallback is one-based: output 0 shows as "CH1".
    return "CH" + std::to_string(output + 1);
}

// The second output of a bridged pair plays nothing of its own: the pair is
// one speaker, set on the first output.
bool BridgedAway(const model::Profile& profile, int output) {
    // The pair's flag sits at output / 2. Output 5 is the second of pair 2 (outputs 4 and 5) and
    // counts as bridged away when bridgeOutputs[2] is nonzero. Even outputs never do.
    return output % 2 == 1 && profile.bridgeOutputs[static_cast<size_t>(output / 2)] != 0;
}

std::string OrNotKnown(const ReportInput& input, const std::string& text) {
    return text.empty() ? input.translate(kNotKnown) : text;
}

std::string SourceName(const ReportInput& input) {
    const int source = input.profile.source;
    // The range check comes before indexing kSourceKeys, so a profile read with a stray source
    // value still prints.
    if (source < 0 || source >= model::kSourceCount) {
        return input.translate(kNotKnown);
    }
    return input.translate(std::string("${") + kSourceKeys[source] + "}");
}

PdfBlock TitleBlock(const ReportInput& input) {
    const auto t = input.translate;
    PdfTable facts;
    // The first column gets 1 / 3.6 of the width, about 28 %.
    facts.weights = {1.0, 2.6};
    facts.firstColumnBold = true;
    facts.rows = {{t("${report_model}"), input.modelName},
                  {t("${report_serial}"), OrNotKnown(input, input.serial)},
                  {t("${report_firmware}"), OrNotKnown(input, input.firmware)},
                  {t("${report_date}"), input.date},
                  {t("${report_source}"), SourceName(input)}};
    // The title, the amplifier heading and the facts table always come first. The note follows,
    // boxed, only when the installer wrote one.
    PdfBlock block{printing::PdfTitle{t("${report_title}"), input.modelName + "  ·  " + input.date},
                   printing::PdfHeading{t("${report_amplifier}"), ""}, facts};
    if (!input.note.empty()) {
        block.push_back(printing::PdfHeading{t("${report_note}"), ""});
        block.push_back(printing::PdfText{input.note, false, true});
    }
    return block;
}

printing::PdfChart ResponseChart(const ReportInput& input, int output) {
    printing::PdfChart chart;
    chart.yMin = -30.0;
    chart.yMax = 15.0;
    chart.heightMm = 46.0;
    // Ticks at a 1-2-5 spacing. Below 1 kHz the label is the whole number, from there on thousands
    // with a "k": 2000 becomes "2k" and 20000 "20k".
    for (double hz : {20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0}) {
        chart.xTicks.emplace_back(hz, hz < 1000.0
                                          ? std::to_string(static_cast<int>(hz))
                                          : std::to_string(static_cast<int>(hz / 1000.0)) + "k");
    }
    // Eight ticks from -30 to +12 in 6 dB steps. The axis runs on to +15, leaving room above the
    // top tick.
    for (int db = -30; db <= 12; db += 6) {
        chart.yTicks.emplace_back(db, (db > 0 ? "+" : "") + std::to_string(db));
    }
    chart.curves.push_back({ResponsePoints(input.profile, output), kCurveColor});
    return chart;
}

std::string EqSummary(const ReportInput& input, int output, size_t set) {
    const model::Profile& profile = input.profile;
    // Bypass is reported only when bands are set. A bypassed output with no set bands reads as
    // flat, since the two look the same.
    if (profile.channels[output].bypass && set > 0) {
        return input.translate("${report_eq_bypassed}");
    }
    if (set == 0) {
        return input.translate("${report_eq_flat}");
    }
    // The number of set bands and the output's band count fill the translated text.
    return Filled(input, "${report_eq_bands_set}",
                  {std::to_string(set), std::to_string(profile.bandCount(output))});
}

PdfBlock OutputBlock(const ReportInput& input, int output) {
    const auto t = input.translate;
    const model::Profile& profile = input.profile;
    const model::Channel& channel = profile.channels[output];
    // Computed once and used both for the EQ summary and for the band table's rows.
    const std::vector<int> set = SetBands(profile, output);
    printing::PdfTableBesideChart settings;
    settings.table.weights = {1.0, 2.1};
    settings.table.firstColumnBold = true;
    // The settings table sits beside the response chart and is sized by the weights above. The
    // heading, table, chart and band table go into one block, so they stay on one page when they
    // fit.
    settings.table.rows = {{t("${report_type}"), t(model::outputTypeText(profile.outputs[output]))},
                           {t("${report_high_pass}"), CrossoverSideText(channel.crossover.hp, t)},
                           {t("${report_low_pass}"), CrossoverSideText(channel.crossover.lp, t)},
                           {t("${report_delay}"), DelayText(channel.delay, t)},
                           {t("${report_trim}"), TrimText(channel.gain, t)},
                           {t("${report_phase}"), channel.phase != 0 ? "180°" : "0°"},
                           {t("${report_mute}"), t(channel.mute != 0 ? "${yes}" : "${no}")},
                           {t("${report_eq}"), EqSummary(input, output, set.size())}};
    settings.chart = ResponseChart(input, output);
    // When the next output is bridged away, this one heads the pair. Output 2 (zero-based) then
    // titles itself with 3 and 4. The bound check keeps BridgedAway from looking past the last
    // output.
    const bool bridged = output + 1 < OutputCount() && BridgedAway(profile, output + 1);
    const std::string title =
        (bridged ? Filled(input, "${report_outputs_bridged}",
                          {std::to_string(output + 1), std::to_string(output + 2)})
                 : Filled(input, "${report_output}", {std::to_string(output + 1)})) +
        "  " + OutputName(input, output);
    PdfBlock block{printing::PdfHeading{title, t(model::outputTypeText(profile.outputs[output]))},
                   settings};
    if (!set.empty()) {
        PdfTable bands;
        bands.header = {t("${report_band}"), t("${report_frequency}"), t("${report_q}"),
                        t("${report_gain}"), t("${report_band_type}")};
        // Room for each header at the table's size in every language.
        bands.weights = {0.8, 0.9, 1.2, 1.1, 1.4};
        // The band table takes three quarters of the page's width from the left margin.
        bands.widthShare = 0.75;
        bands.rightAligned = {true, true, true, true, false};
        for (int b : set) {
            // The row shows the band's one-based number, while b indexes the band array.
            bands.rows.push_back(BandRow(profile.eqArray(output)[b], b + 1, t));
        }
        block.push_back(bands);
    }
    return block;
}

// An output as the mixer's rows name it, as the program's mixer does:
// "CH6", or "CH6 · Door woofer L" once the installer named it.
std::string MixerRowName(const ReportInput& input, int output) {
    const std::string number = "CH" + std::to_string(output + 1);
    const std::string name = OutputName(input, output);
    // OutputName gives "CH" plus the number when the installer named nothing, so the name then
    // matches and prints once.
    return name == number ? number : number + " \u00B7 " + name;
}

// The routing of the source that plays now: the outputs down, each with the
// installer's name in a column wide enough for it, the inputs across (short
// titles that fit their columns), the level where an input feeds an output.
PdfBlock MixerBlock(const ReportInput& input) {
    const auto t = input.translate;
    const model::Profile& profile = input.profile;
    // Clamped so that the key table and the profile's per-source arrays are indexed in range.
    const int source = std::clamp(profile.source, 0, model::kSourceCount - 1);
    // The inputs are the source's channel count, capped by the model record's mixer limit, which
    // is itself held to 0..10.
    const int inputs = std::min(model::Profile::inputChannelCount(source),
                                std::clamp(app::Cfg().mMIXER_MAX_INPUT_CH, 0, 10));
    PdfBlock block{printing::PdfHeading{
        t("${report_mixer}"), Filled(input, "${report_mixer_source}", {SourceName(input)})}};
    // With no inputs the block is only its heading and a short note, and it has no table.
    if (inputs == 0) {
        block.push_back(printing::PdfText{t("${report_mixer_none}"), true, false});
        return block;
    }
    block.push_back(printing::PdfText{t("${report_mixer_hint}"), true, false});
    PdfTable table;
    table.header = {t("${report_mixer_output}")};
    table.weights = {3.2};
    table.firstColumnBold = true;
    table.rightAligned = {false};
    for (int in = 0; in < inputs; ++in) {
        // Two inputs take "_l" and "_r", so source 0 gives "${source_opt_l}" and
        // "${source_opt_r}". Otherwise the suffix is the zero-based index, as in "_0" or "_1".
        const std::string key =
            std::string("${") + kSourceKeys[source] +
            (inputs == 2 ? (in == 0 ? "_l}" : "_r}") : "_" + std::to_string(in) + "}");
        table.header.push_back(t(key));
        table.weights.push_back(1.0);
        table.rightAligned.push_back(true);
    }
    const int outputs = std::min(
        OutputCount(), std::clamp(app::Cfg().mMIXER_MAX_OUTPUT_CH, 0, model::kOutputSlots));
    for (int o = 0; o < outputs; ++o) {
        // The bridged-away half of a pair gets no row: its partner's row stands for the speaker.
        if (BridgedAway(profile, o)) {
            continue;
        }
        std::vector<std::string> cells{MixerRowName(input, o)};
        const uint32_t mask = static_cast<uint32_t>(profile.inputs[source][o]);
        for (int in = 0; in < inputs; ++in) {
            // Bit `in` of the mask marks a feed. A mask of 5 (binary 101) shows levels under
            // inputs 0 and 2 and a dash under input 1.
            const bool feeds = (mask >> in & 1u) != 0;
            cells.push_back(feeds ? std::to_string(profile.inputMixVolume[source][in][o]) : "–");
        }
        table.rows.push_back(cells);
    }
    block.push_back(table);
    return block;
}

PdfBlock ScenesBlock(const ReportInput& input) {
    const auto t = input.translate;
    PdfTable table;
    table.header = {t("${report_scene}"), t("${report_scene_name}")};
    table.weights = {0.5, 2.5};
    table.widthShare = 0.6;
    // Always ten rows, one per slot, so empty slots show as such rather than disappearing.
    for (int s = 0; s < kReportScenes; ++s) {
        const std::string& name = input.sceneNames[static_cast<size_t>(s)];
        table.rows.push_back(
            {std::to_string(s + 1), name.empty() ? t("${report_scene_empty}") : name});
    }
    return {printing::PdfHeading{t("${report_scenes}"), ""}, table};
}

}  // namespace

std::string FirmwareText(const model::Profile& profile) {
    // Either part being negative means no version, and the empty text prints as not known.
    // Versions 3 and 12 give "3.12".
    if (profile.fwMainVersion < 0 || profile.fwSlaveVersion < 0) {
        return "";
    }
    return std::to_string(profile.fwMainVersion) + "." + std::to_string(profile.fwSlaveVersion);
}

std::string TodayText() {
    return platform::LocalTimeNowText("%Y-%m-%d");
}

printing::PdfDocument ComposeReport(const ReportInput& input) {
    const std::string title = input.translate("${report_title}");
    // The page text is translated once. The lambda keeps its own copy, so it stays valid after the
    // input is gone when Render calls it.
    const std::string pageNumber = input.translate("${report_page}");
    const auto numbered = [pageNumber](int page, int pages) {
        return model::FillInValues(pageNumber, {std::to_string(page), std::to_string(pages)});
    };
    printing::PdfDocument document(
        {title + "  ·  " + input.modelName + "  ·  " + input.date, numbered, title});
    document.Add(TitleBlock(input));
    // Outputs appear in order, each bridged pair once, under its first output.
    for (int output = 0; output < OutputCount(); ++output) {
        if (!BridgedAway(input.profile, output)) {
            document.Add(OutputBlock(input, output));
        }
    }
    // The mixer section exists only on models whose record enables the input mixer.
    if (app::Cfg().mENABLE_INPUT_MIXER) {
        document.Add(MixerBlock(input));
    }
    document.Add(ScenesBlock(input));
    return document;
}

WriteResult WriteReport(const ReportInput& input, const std::string& path) {
    const std::string bytes = ComposeReport(input).Render();
    // A failed render returns before any file is touched, so an existing file at the path stays as
    // it was.
    if (bytes.empty()) {
        return WriteResult::kNotRendered;
    }
    return model::writeFileReplacing(platform::PathFromUtf8(path), bytes)
               ? WriteResult::kWritten
               : WriteResult::kNotWritten;
}

}  // namespace report
