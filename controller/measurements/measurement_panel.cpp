/*
 * Handles the measurement menu and chart requests for the EQ chart. Most actions first point the
 * cached measurements at the store section of the connected amplifier, or the no-device section
 * when none is connected. They then read or change an output's kept measurement or the layer
 * choices, and end by asking the chart to update its equalizer view. Loading refuses a file that
 * does not read, giving the reader's reason, and asks whether the file was measured through the
 * output's playing EQ before keeping it. Fitting builds a request from the kept measurement, the
 * target at its frequencies and the profile, shows it in a modal window that can run the fit
 * again, and applies the result to the output and its EQ followers as one history step.
 */
#include "controller/measurements/measurement_panel.h"

#include <algorithm>
#include <filesystem>

#include "app/log.h"
#include "controller/connection/connection.h"
#include "controller/core/link_rules.h"
#include "controller/eq/response_chart.h"
#include "controller/history/tuning_history.h"
#include "model/filter_import_summary.h"
#include "model/quoted_text.h"
#include "platform/file_names.h"

namespace controller {
namespace {

// The loading question's first choice.
constexpr int kMeasuredThroughEq = 1;

// The extensions are listed in both letter cases so upper-case names show too. The second filter
// lets any file be picked, which the reader then accepts or refuses.
FileDialogRequest MeasurementFileRequest(UiServices& ui) {
    FileDialogRequest request;
    request.filters = {
        {ui.Translate("${ui_measurement_files}"), "*.txt *.frd *.csv *.TXT *.FRD *.CSV"},
        {ui.Translate("${ui_all_files}"), "*"}};
    return request;
}

// What a file that is not a measurement is refused with: the reason and,
// where one line is to blame, that line.
std::string RefusalText(UiServices& ui, const model::MeasurementRead& read) {
    // The reason comes from the reader's error key. A line number above 0 adds that number and the
    // quoted line text, filled into the translated template; 0 means no single line is to blame.
    std::string text = ui.Translate(model::measurementErrorKey(read.error));
    if (read.lineNumber > 0) {
        text += "\n" + model::FillInValues(
                           ui.Translate("${filter_import_unread_line}"),
                           {std::to_string(read.lineNumber), model::QuotedLine(read.lineText)});
    }
    return text;
}

}  // namespace

MeasurementPanel::MeasurementPanel(ControllerContext& ctx, LinkRules& linkRules,
                                   ResponseChart& chart, TuningHistory& history,
                                   Connection& connection)
    : mCtx(ctx), mLinkRules(linkRules), mChart(chart), mHistory(history), mConnection(connection) {}

void MeasurementPanel::SyncSection() {
    // Kept per amplifier, as the distances are; a tune without one has its own.
    const std::string section =
        MeasurementSectionOf(mCtx.link.IsConnected() ? mConnection.SelectedName() : std::string());
    // Comparing first matters because UseSection forgets what was read; calling it on every sync
    // would throw away the cached reads each time.
    if (section != mResponses.Store().Section()) {
        mResponses.UseSection(section);
    }
}

void MeasurementPanel::Redraw() {
    mChart.UpdateEqualizer(-1);
}

std::string MeasurementPanel::ChooseMeasurementFile() {
    // Empty when there is no UI or the dialog gave no path. Every caller treats an empty path as
    // nothing to do.
    return mCtx.ui != nullptr ? mCtx.ui->ChooseFile(MeasurementFileRequest(*mCtx.ui))
                              : std::string();
}

void MeasurementPanel::LoadForCurrentOutput() {
    const int c = mCtx.profile.currOutChannel;
    if (mCtx.ui == nullptr || !mCtx.IsOutput(c)) {
        return;
    }
    const std::string path = ChooseMeasurementFile();
    if (path.empty()) {
        return;
    }
    // The file is read and checked before anything else, so a refused file leaves the section, the
    // kept measurement and the chart as they were.
    model::MeasurementRead read = model::ReadMeasurementFile(platform::PathFromUtf8(path));
    if (read.error != model::MeasurementError::None) {
        app::Log("measurement %s refused\n", path.c_str());
        mCtx.ui->ShowMessage("${tips}", RefusalText(*mCtx.ui, read));
        return;
    }
    // Synced just before keeping, so the measurement goes to the section of the amplifier
    // connected now. The channel's crossover, delay and phase are captured here as the state the
    // file was measured with.
    SyncSection();
    const model::Channel& channel = mCtx.profile.channels[c];
    OutputMeasurement kept{std::move(read.measurement), platform::FileNameOf(path),
                           channel.crossover, channel.delay, channel.phase};
    if (!AskWhatWasMeasured(c, kept)) {
        return;
    }
    // When keeping fails, the user is told and the chart is not redrawn.
    if (!mResponses.Keep(c, kept)) {
        mCtx.ui->ShowMessage("${tips}", "${measurement_not_kept}");
        return;
    }
    app::Log("measurement %s kept for output %d\n", path.c_str(), c);
    Redraw();
}

// The prediction takes the output's EQ out of the measurement only when the
// file was measured through it; while the EQ is flat there is nothing to
// ask. False when the user cancelled the loading.
bool MeasurementPanel::AskWhatWasMeasured(int output, OutputMeasurement& kept) {
    // When PlayingBands is empty, nothing shapes the sound, so eqWhenLoaded stays empty and no
    // question is asked.
    std::vector<model::EqBand> playing = PlayingBands(mCtx.profile, output);
    if (playing.empty()) {
        return true;
    }
    const std::string question = model::FillInValues(
        mCtx.ui->Translate("${measurement_eq_question}"), {mCtx.outputNames.Label(output)});
    const int choice = mCtx.ui->AskTwoChoices("${tips}", question, "${measurement_eq_through}",
                                              "${measurement_eq_flat}");
    // A result of 1 is the first button, meaning measured through the EQ, and records the playing
    // bands. A result of 0 cancels the loading. Any other result, such as 2, continues with
    // eqWhenLoaded empty, which the store reads as measured flat.
    if (choice == kMeasuredThroughEq) {
        kept.eqWhenLoaded = std::move(playing);
    }
    return choice != 0;
}

void MeasurementPanel::ForgetForCurrentOutput() {
    SyncSection();
    mResponses.Forget(mCtx.profile.currOutChannel);
    Redraw();
}

void MeasurementPanel::ToggleLayer(MeasurementLayer layer) {
    LayerChoices& choices = mResponses.Choices();
    // Any layer other than Measured or Predicted toggles the target.
    bool& shown = layer == MeasurementLayer::Measured    ? choices.measuredShown
                  : layer == MeasurementLayer::Predicted ? choices.predictedShown
                                                         : choices.targetShown;
    shown = !shown;
    Redraw();
}

void MeasurementPanel::ChooseSmoothing(int fraction) {
    mResponses.Choices().smoothing = fraction;
    // The new fraction must be set before ChoicesChanged, so the cached curves are rebuilt with it
    // before the redraw.
    mResponses.ChoicesChanged();
    Redraw();
}

void MeasurementPanel::ChooseHouseCurve(dsp::HouseCurve curve) {
    LayerChoices& choices = mResponses.Choices();
    choices.houseCurve = curve;
    // Choosing a house curve drops any target file, because a kept target file would otherwise
    // override the curve.
    choices.targetFile.reset();
    choices.targetFileName.clear();
    Redraw();
}

void MeasurementPanel::LoadTargetFile() {
    if (mCtx.ui == nullptr) {
        return;
    }
    // A target is not tied to an output or an amplifier section; it goes into the layer choices
    // rather than the measurement store.
    const std::string path = ChooseMeasurementFile();
    if (path.empty()) {
        return;
    }
    model::MeasurementRead read = model::ReadMeasurementFile(platform::PathFromUtf8(path));
    if (read.error != model::MeasurementError::None) {
        mCtx.ui->ShowMessage("${tips}", RefusalText(*mCtx.ui, read));
        return;
    }
    LayerChoices& choices = mResponses.Choices();
    choices.targetFile = std::move(read.measurement);
    choices.targetFileName = platform::FileNameOf(path);
    Redraw();
}

bool MeasurementPanel::CurrentHasMeasurement() {
    SyncSection();
    // Syncing first makes the answer belong to the connected amplifier's section, not one read
    // earlier.
    return mResponses.Of(mCtx.profile.currOutChannel) != nullptr;
}

MeasurementLayers MeasurementPanel::LayersFor(int output) {
    SyncSection();
    MeasurementLayers layers = mResponses.Layers(mCtx.profile, output);
    // The output's label from the output names is added to the layers the responses computed.
    layers.output = mCtx.outputNames.Label(output);
    return layers;
}

void MeasurementPanel::Fit(EqFitSummary& summary) {
    // Serves both the first fit and the fit window's rerun callback, so it takes the output, mode
    // and settings from the summary and the rest from the current profile. With no kept
    // measurement, the summary's result is left untouched. The target is sampled at the
    // measurement's own frequencies so both curves share points.
    const int c = summary.output;
    const OutputMeasurement* kept = mResponses.Of(c);
    if (kept == nullptr) {
        return;
    }
    dsp::OutputFitData data;
    const dsp::EqFitRequest request = dsp::outputFitRequest(
        {&kept->measurement, kept->crossoverWhenLoaded, kept->eqWhenLoaded},
        mResponses.TargetAt(kept->measurement.hz), mCtx.profile, c,
        summary.peq ? dsp::EqFitMode::Peq : dsp::EqFitMode::Geq, summary.settings, data);
    summary.result = dsp::fitEq(request);
}

EqFitSummary MeasurementPanel::FitSummaryOf(int output, const EqFitSettings& settings) {
    SyncSection();
    EqFitSummary summary;
    summary.output = output;
    summary.peq = mCtx.profile.peqMode;
    summary.settings = settings;
    const OutputMeasurement* kept = mResponses.Of(output);
    // A summary with no file, no target name and no result is returned when the output has no
    // measurement or no EQ array.
    if (kept == nullptr || mCtx.profile.eqArray(output) == nullptr) {
        return summary;
    }
    summary.measurementFile = kept->fileName;
    const LayerChoices& choices = mResponses.Choices();
    // A kept target file wins. Otherwise the house curve picks a language key, and any curve other
    // than Flat or CarMild shows the strong car name.
    summary.targetName = choices.targetFile                            ? choices.targetFileName
                         : choices.houseCurve == dsp::HouseCurve::Flat ? "${ui_target_flat}"
                         : choices.houseCurve == dsp::HouseCurve::CarMild
                             ? "${ui_target_car_mild}"
                             : "${ui_target_car_strong}";
    Fit(summary);
    return summary;
}

void MeasurementPanel::FitCurrentOutput() {
    const int c = mCtx.profile.currOutChannel;
    if (mCtx.ui == nullptr || !mCtx.IsOutput(c) || mCtx.profile.eqArray(c) == nullptr) {
        return;
    }
    if (!CurrentHasMeasurement()) {
        mCtx.ui->ShowMessage("${tips}", "${measurement_none_to_fit}");
        return;
    }
    // The fit's frequency range comes from what the output's crossover lets play.
    EqFitSummary summary = FitSummaryOf(c, dsp::playedRange(mCtx.profile.channels[c].crossover));
    // The band count is noted before the modal window so that a change made while it was open can
    // be detected below.
    const int bandCount = mCtx.profile.bandCount(c);
    const bool apply =
        mCtx.ui->AskToApplyEqFit(summary, [this](EqFitSummary& again) { Fit(again); });
    // The window was modal: the amplifier may have gone or the output's
    // bands changed meanwhile.
    if (!apply || mCtx.profile.eqArray(c) == nullptr || mCtx.profile.bandCount(c) != bandCount ||
        summary.result.bands.size() != static_cast<size_t>(bandCount)) {
        app::Log("eq fit of output %d: nothing applied\n", c);
        return;
    }
    ApplyFit(c, summary.result);
}

// The fitted bands on the output and on the outputs whose EQ follows it, as
// one step: only the difference is sent.
void MeasurementPanel::ApplyFit(int output, const dsp::EqFitResult& fit) {
    // Works on a copy of the profile. Every follower and the output itself, added when EqFollowers
    // leaves it out, gets the fitted bands. ReturnTo then makes the copy current as one step named
    // "eq fit".
    model::Profile after = mCtx.profile;
    std::vector<int> outputs = mLinkRules.EqFollowers(output);
    if (std::find(outputs.begin(), outputs.end(), output) == outputs.end()) {
        outputs.push_back(output);
    }
    for (int c : outputs) {
        dsp::putFittedBands(after, c, fit);
    }
    app::Log("eq fit applied to output %d\n", output);
    mHistory.ReturnTo(after, "eq fit");
}

}  // namespace controller
