// Filter text files of the current output: its bands written for the
// measurement software, and a filter list from it applied to the bands. A
// file's peaking filters mean their Q as the textbook filter does; both ways
// the bands take the Q that plays the same response. The import shows what
// will be taken and what not, and how close that comes to the file, and
// offers the whole response approximated where filters are not taken,
// before anything changes; the bands it applies are stored, passed to the linked
// outputs and sent as the user's band edits are, the preamp as a trim edit.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/log.h"
#include "app/settings.h"
#include "controller/eq/eq_editing.h"
#include "controller/eq/response_chart.h"
#include "controller/outputs/output_strips.h"
#include "controller/scenes_files/filter_files.h"
#include "dsp_math/filter_approximation.h"
#include "dsp_math/filter_import.h"
#include "dsp_math/peaking_q.h"
#include "model/file_bytes.h"
#include "model/filter_file.h"
#include "model/filter_import_summary.h"
#include "platform/file_names.h"

namespace controller {
namespace {

constexpr int kChineseLanguage = 1;

std::vector<std::pair<std::string, std::string>> FilterFileFilters(bool chinese) {
    if (chinese) {
        return {{"滤波器文件(*.txt)", "*.txt"}, {"所有文件(*.*)", "*.*"}};
    }
    return {{"Filter File(*.txt)", "*.txt"}, {"All Files(*.*)", "*.*"}};
}

// A band that changes nothing: peaking at 0 dB and on, as a reset leaves
// it; where it sits and its Q stay as the user had them.
model::EqBand Flat(model::EqBand band) {
    band.eqGain = 0.0f;
    band.enable = true;
    band.type = 0;
    return band;
}

}  // namespace

FilterFiles::FilterFiles(ControllerContext& ctx, ResponseChart& responseChart, EqEditing& eqEditing,
                         OutputStrips& outputStrips)
    : mCtx(ctx),
      mResponseChart(responseChart),
      mEqEditing(eqEditing),
      mOutputStrips(outputStrips) {}
std::string FilterFiles::ChooseFilterFile(bool save) {
    if (mCtx.ui == nullptr) {
        return {};
    }
    FileDialogRequest request;
    request.save = save;
    request.filters = FilterFileFilters(app::ReadLanguageSetting() == kChineseLanguage);
    if (save) {
        request.defaultExtension = "txt";
    }
    return mCtx.ui->ChooseFile(request);
}
void FilterFiles::ExportFilters() {
    const int channel = mCtx.profile.currOutChannel;
    app::Log("%s output %d\n", "EqualizerManager::ExportFilters", channel);
    if (mCtx.ui == nullptr || !mCtx.IsOutput(channel) || mCtx.profile.eqArray(channel) == nullptr) {
        return;
    }
    const std::string path = ChooseFilterFile(true);
    if (path.empty()) {
        return;
    }
    // Written beside the file and renamed over it: a failed save leaves no
    // half-written list behind.
    const bool written = model::writeFileReplacing(
        platform::PathFromUtf8(path),
        model::FormatFilterFile(mCtx.profile, channel, dsp::kTextbookPeakingQ));
    app::Log("filter file %s %s\n", path.c_str(), written ? "written" : "not written");
    mCtx.ui->ShowMessage("${tips}", written ? "${filter_export_ok}" : "${filter_export_error}");
}
void FilterFiles::ImportFilters() {
    const int channel = mCtx.profile.currOutChannel;
    app::Log("%s output %d\n", "EqualizerManager::ImportFilters", channel);
    if (mCtx.ui == nullptr || !mCtx.IsOutput(channel) || mCtx.profile.eqArray(channel) == nullptr) {
        return;
    }
    const std::string path = ChooseFilterFile(false);
    if (path.empty()) {
        return;
    }
    const model::FilterFileRead read = model::ReadFilterFile(platform::PathFromUtf8(path));
    if (read.error != model::FilterFileError::None) {
        app::Log("filter file %s refused\n", path.c_str());
        mCtx.ui->ShowMessage("${tips}", model::filterFileErrorKey(read.error));
        return;
    }
    const int bandCount = mCtx.profile.bandCount(channel);
    const float trim = mCtx.profile.channels[channel].gain;
    const auto summarise = [&](const dsp::FilterImport& import) {
        return model::SummariseFilterImport(
            platform::FileNameOf(path), channel, bandCount, read.list, import.fit,
            {import.remainingDb, import.approximated, trim, import.flatDb});
    };
    const dsp::FilterImport oneToOne = dsp::importFilters(read.list, bandCount);
    const std::optional<dsp::FilterImport> approximated =
        dsp::approximateFilters(read.list, oneToOne, bandCount);
    model::FilterImportOffer offer;
    offer.oneToOne = summarise(oneToOne);
    if (approximated) {
        offer.approximated = summarise(*approximated);
    }
    const model::FilterImportChoice choice = mCtx.ui->AskToApplyFilters(offer);
    const dsp::FilterImport& chosen = choice.approximate && approximated ? *approximated : oneToOne;
    if (!choice.apply || chosen.fit.bands.empty()) {
        app::Log("filter file %s: nothing applied\n", path.c_str());
        return;
    }
    // The window was modal; the output the summary was made for is still
    // the current one, but the amplifier may have gone meanwhile.
    if (mCtx.profile.eqArray(channel) == nullptr || mCtx.profile.bandCount(channel) != bandCount) {
        return;
    }
    ApplyImportedBands(channel, chosen.fit.bands);
    if (choice.applyPreamp && read.list.preampDb) {
        app::Log("filter file: preamp %.1f dB onto the trim of output %d\n", *read.list.preampDb,
                 channel);
        mOutputStrips.ApplyTrim(channel, model::TrimTenthsWithPreamp(trim, *read.list.preampDb),
                                true, false);
    }
}
void FilterFiles::ApplyImportedBands(int channel, const std::vector<model::EqBand>& fitted) {
    const int count = mCtx.profile.bandCount(channel);
    app::Log("filter file: %d bands of %d on output %d\n", static_cast<int>(fitted.size()), count,
             channel);
    for (int b = 0; b < count; ++b) {
        const size_t index = static_cast<size_t>(b);
        const model::EqBand value =
            index < fitted.size() ? fitted[index] : Flat(mCtx.profile.eqArray(channel)[b]);
        mEqEditing.ApplyBand(channel, b, value, true);
    }
    mEqEditing.ShowEqBands(channel);
    mResponseChart.UpdateEqualizer(-1);
}

}  // namespace controller
