// The working profile replaced as a whole, and what the undo history makes
// of it. A read of the amplifier after a new connection keeps the history
// when the amplifier still holds the tune it refers to, and tells the user
// when it does not. A tune the user chose to load (a scene, a file) or a
// calibration the user applied is one step: undo brings back the tune shown
// before it.
#include <algorithm>
#include <vector>

#include "app/log.h"
#include "app/model_cfg.h"
#include "controller/core/controller_messages.h"
#include "controller/core/tuning_parts.h"
#include "controller/device_jobs/device_jobs.h"
#include "controller/history/tuning_history.h"
#include "controller/outputs/bridges.h"
#include "controller/outputs/output_delays.h"
#include "model/output_type.h"
#include "model/units.h"

namespace controller {
namespace {

bool SameBands(const model::Profile& a, const model::Profile& b, int channel) {
    const model::EqBand* x = a.eqArray(channel);
    const model::EqBand* y = b.eqArray(channel);
    const int count = std::min(a.bandCount(channel), b.bandCount(channel));
    for (int i = 0; x != nullptr && y != nullptr && i < count; ++i) {
        if (x[i].freq != y[i].freq || x[i].eqGain != y[i].eqGain ||
            x[i].eqFactor != y[i].eqFactor || x[i].type != y[i].type) {
            return false;
        }
    }
    return true;
}

// What a calibration measured: the outputs whose delay, EQ or phase it set.
bool Calibrated(const model::Profile& before, const model::Profile& after, int channel) {
    const model::Channel& was = before.channels[static_cast<size_t>(channel)];
    const model::Channel& now = after.channels[static_cast<size_t>(channel)];
    return was.delay != now.delay || was.phase != now.phase || !SameBands(before, after, channel);
}

float Median(std::vector<float> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0f;
}

}  // namespace

void TuningHistory::NoteTuneBeforeReplacement(TuneReplacement kind) {
    mTuneBeforeReplacement = std::make_unique<model::Profile>(mCtx.profile);
    mReplacement = kind;
}
void TuningHistory::SettleHistoryAfterReplacement() {
    const TuneReplacement kind = mReplacement;
    mReplacement = TuneReplacement::kNone;
    std::unique_ptr<model::Profile> before = std::move(mTuneBeforeReplacement);
    if (before == nullptr || kind == TuneReplacement::kNone) {
        ForgetHistory();
        mSavedTune.MarkSaved();
        return;
    }
    if (kind == TuneReplacement::kRead) {
        if (mCtx.factoryResetDone.exchange(false)) {
            // The user asked for the factory's tune; nothing before it
            // can be undone into an amplifier that forgot it.
            mSavedTune.MarkSaved();
            ForgetHistory();
            mCtx.jobs.PostStep(SyncStep::kTellFactoryReset);
            return;
        }
        if (AdoptKeptFromRestart()) {
            return;
        }
        if (!TuningDiffers(*before, mCtx.profile)) {
            mHistory->Rebase();  // the amplifier holds the tune the steps refer to
            return;
        }
        // Another tune than the one shown: what the amplifier holds is kept
        // there, so nothing of it is unsaved yet.
        mSavedTune.MarkSaved();
        const bool hadSteps = mHistory->CanUndo() || mHistory->CanRedo();
        ForgetHistory();
        if (hadSteps) {
            mCtx.jobs.PostStep(SyncStep::kTellUndoCleared);  // after the loading window went
        }
        return;
    }
    if (kind == TuneReplacement::kCalibration) {
        KeepDelaysOfUncalibratedOutputs(*before);
        ShowCalibratedBandsInPeqMode();
    }
    mHistory->RecordReplacement(*before);
    // A scene or a file loaded is kept where it came from; a calibration's
    // tune is nowhere but in the amplifier yet.
    if (kind == TuneReplacement::kUserChoice) {
        mSavedTune.MarkSaved();
    } else {
        mSavedTune.ShowMark();
    }
}
// The amplifier places its correction's bands where the car needs them, each
// with its own Q. Put back on the graphic EQ's grid they would correct
// something else; shown there with their frequency and Q locked they could
// be neither read nor changed. So the editing goes to PEQ mode (part of the
// calibration's step, undone with it) and the user is told why.
void TuningHistory::ShowCalibratedBandsInPeqMode() {
    if (mCtx.profile.peqMode) {
        return;
    }
    for (int c = 0; c < app::CurrentModelCfg().mOUT_CHANNEL_NUMBER; ++c) {
        if (mCtx.IsOutput(c) && !model::Profile::bandsOnGraphicGrid(mCtx.profile.eqArray(c),
                                                                    mCtx.profile.bandCount(c))) {
            app::Log("calibration placed output %d's bands off the graphic grid: PEQ mode\n",
                     c + 1);
            mCtx.profile.peqMode = true;
            mCtx.jobs.PostStep(
                SyncStep::kTellCalibrationInPeqMode);  // after the loading window went
            return;
        }
    }
}
// The calibration sets the delays of the outputs it measured against the
// farthest of them; the outputs it left alone (a subwoofer, an output not
// ticked) keep their place against the rest only when they move by as much.
// The shift is the median of the measured outputs' changes.
void TuningHistory::KeepDelaysOfUncalibratedOutputs(const model::Profile& before) {
    std::vector<float> shifts;
    std::vector<int> leftAlone;
    for (int c = 0; c < app::CurrentModelCfg().mOUT_CHANNEL_NUMBER; ++c) {
        if (Calibrated(before, mCtx.profile, c)) {
            shifts.push_back(mCtx.profile.channels[static_cast<size_t>(c)].delay -
                             before.channels[static_cast<size_t>(c)].delay);
        } else if (mCtx.profile.outputs[static_cast<size_t>(c)] != model::kOutputTypeEmpty) {
            leftAlone.push_back(c);
        }
    }
    if (shifts.empty() || leftAlone.empty()) {
        return;
    }
    const float shift = Median(shifts);
    app::Log("calibration moved the measured delays by %.3f ms\n", shift);
    for (int c : leftAlone) {
        model::Channel& channel = mCtx.profile.channels[static_cast<size_t>(c)];
        const float moved = model::quantizeDelay(
            mOutputDelays.DelayUnit(),
            std::clamp(channel.delay + shift, 0.0f, app::CurrentModelCfg().mMAX_DELAY_MS));
        if (moved != channel.delay) {
            app::Log("output %d not calibrated: delay %.3f -> %.3f ms\n", c + 1, channel.delay,
                     moved);
            channel.delay = moved;
            mOutputDelays.ShowDelay(c);
            mOutputDelays.SendDelay(c);
        }
    }
}

}  // namespace controller
