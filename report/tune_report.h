// The tune report an installer hands his customer: the amplifier, the note,
// every output's settings with its response, the mixer and the stored
// scenes' names, as one PDF file. Composed from plain values, so that the
// program and the command-line tool make the same report.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/profile.h"
#include "printing/pdf_document.h"

namespace report {

inline constexpr int kReportScenes = 10;

// Translates the "${key}" parts of a text into the report's language.
using Translate = std::function<std::string(const std::string& text)>;

struct ReportInput {
    model::Profile profile;  // the working state: what the amplifier plays
    // The stored scenes' names, scene 1 first; empty for a slot without one.
    std::array<std::string, kReportScenes> sceneNames;
    // Per output; an empty or missing name shows as "CH1", "CH2" ...
    std::vector<std::string> outputNames;
    std::string modelName;
    std::string serial;    // empty when not known
    std::string firmware;  // empty when not known
    std::string date;      // as the report shows it
    std::string note;      // the installer's, several lines
    Translate translate;
};

// The firmware version as the report shows it, empty when the profile has
// none (a profile read from a file made without an amplifier).
std::string FirmwareText(const model::Profile& profile);
// Today's date, as "2026-12-14".
std::string TodayText();

printing::PdfDocument ComposeReport(const ReportInput& input);

enum class WriteResult { kWritten, kNotRendered, kNotWritten };

// Writes the report beside the path and renames it over the path once it is
// complete: a report that cannot be written leaves no file behind.
WriteResult WriteReport(const ReportInput& input, const std::string& path);

}  // namespace report
