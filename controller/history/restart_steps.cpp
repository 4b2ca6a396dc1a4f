// The undo history across the program's own restart for a new display
// scale. The closing copy keeps its steps and saved mark in a file of the
// user's; the new copy takes them when its first read finds the amplifier
// holding the tune they refer to, as a reconnect keeps them.
#include "app/log.h"
#include "controller/core/controller_messages.h"
#include "controller/core/tuning_parts.h"
#include "controller/history/tuning_history.h"

namespace controller {

bool TuningHistory::KeepForRestart(const std::filesystem::path& file) const {
    if (!mCtx.IsSynchronised() || file.empty()) {
        // A tune made with no amplifier is kept as a file when closing.
        return false;
    }
    KeptHistory kept;
    *kept.tune = mCtx.profile;
    *kept.saved = mSavedTune.KeptTune();
    kept.renamed = mSavedTune.RenamedSince();
    kept.steps = mHistory->KeptSteps();
    return WriteKeptHistory(file, kept);
}

void TuningHistory::TakeKeptFromRestart(const std::filesystem::path& file) {
    mKeptFromRestart = TakeKeptHistory(file);
}

bool TuningHistory::AdoptKeptFromRestart() {
    const std::unique_ptr<KeptHistory> kept = std::move(mKeptFromRestart);
    if (kept == nullptr) {
        return false;
    }
    if (TuningDiffers(*kept->tune, mCtx.profile)) {
        app::Log(
            "the amplifier holds another tune than before the restart: its steps are not kept\n");
        if (!kept->steps.undo.empty() || !kept->steps.redo.empty()) {
            mCtx.jobs.PostStep(SyncStep::kTellUndoCleared);  // after the loading window went
        }
        return false;
    }
    app::Log("the undo steps from before the restart are kept\n");
    mHistory->AdoptSteps(std::move(kept->steps));
    mSavedTune.Adopt(*kept->saved, kept->renamed);
    return true;
}

}  // namespace controller
