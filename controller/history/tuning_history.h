// The user's tuning steps: undo and redo (only the difference is sent), the
// working profile replaced as a whole by a read, a file or a calibration,
// and a tune made while no amplifier was connected.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "controller/core/controller_context.h"
#include "controller/core/edit_history.h"
#include "controller/history/kept_history.h"
#include "controller/history/saved_tune.h"

namespace controller {

class OutputDelays;
class Bridges;
class DeviceJobs;

class TuningHistory {
public:
    TuningHistory(ControllerContext& ctx, OutputDelays& outputDelays, Bridges& bridges,
                  DeviceJobs& deviceJobs);
    TuningHistory(const TuningHistory&) = delete;
    TuningHistory& operator=(const TuningHistory&) = delete;

    // The working profile about to be replaced as a whole, and how the
    // history takes the replacement once it is in (tune_replacement.cpp).
    enum class TuneReplacement { kNone, kRead, kUserChoice, kCalibration };

    // When the program closes: a tune made offline and not sent to an
    // amplifier goes to the auto-save folder's "offline.spf", as when the
    // user keeps the amplifier's tune, so closing never loses it. What
    // became of it; a tune that could not be written stays unsent.
    enum class OfflineKeeping { kNothingToKeep, kKept, kNotWritten };
    OfflineKeeping KeepUnsentOfflineTune();
    // The file's full path, as the user is told it.
    std::string OfflineTuneFileShown() const;
    // The history of the user's tuning steps; the window's notifications
    // reach it (toolkit::SetUserActionObserver).
    EditHistory& History() { return *mHistory; }
    // Whether the working tune is kept in a file or a scene.
    SavedTune& Saved() { return mSavedTune; }
    bool CanUndo() const;
    bool CanRedo() const;
    // The tuning before the last step (after the step last undone) becomes
    // the working profile; only the difference is sent.
    void Undo();
    void Redo();
    // The working profile goes back to `earlier` (a window's changes
    // discarded); only the difference is sent, and going back is one step
    // that can be undone like any other.
    void ReturnTo(const model::Profile& earlier, const char* what);
    // A tune compared by ear (ab_compare.h) becomes the working profile:
    // only the difference is sent, and no step is made of it.
    void Play(const model::Profile& tune, const char* what);
    // The comparison ended on another tune than `before`: what changed since
    // is one step, undone back to `before`.
    void KeepPlayed(const model::Profile& before);
    // The working profile holds a tune made with no amplifier connected that
    // no amplifier has been offered yet.
    bool HasOfflineTune() const { return mOfflineTune || mOfflineProfile != nullptr; }
    // Where a tune made offline is kept when the user keeps the amplifier's.
    std::string OfflineTuneFile() const;
    void ShowUndoButtons();
    void NoteOfflineChange();
    void KeepOfflineTune();
    void OfferOfflineTune();
    // The working profile was replaced by the amplifier's or a file's.
    void ForgetHistory();
    void NoteTuneBeforeReplacement(TuneReplacement kind);
    void SettleHistoryAfterReplacement();
    // The replacement noted will not come (the read or the load did not end).
    void CancelReplacement() { mReplacement = TuneReplacement::kNone; }
    // The calibration noted its replacement: the next read is its result.
    bool AwaitsCalibratedTune() const { return mReplacement == TuneReplacement::kCalibration; }
    // The program restarts itself (a new display scale): the steps and the
    // saved mark go to `file` for the new copy (restart_steps.cpp). False
    // when they could not be written.
    bool KeepForRestart(const std::filesystem::path& file) const;
    // In the new copy: the steps the closing one kept, taken back by the
    // first read when the amplifier still holds their tune.
    void TakeKeptFromRestart(const std::filesystem::path& file);
    // A tune made offline is held until the user chose what to keep.
    bool HoldsOfflineTune() const { return mOfflineProfile != nullptr; }

private:
    ControllerContext& mCtx;
    OutputDelays& mOutputDelays;
    Bridges& mBridges;
    DeviceJobs& mDeviceJobs;
    // undo and offline tuning
    void ApplyHistoryProfile(const model::Profile& restored, const char* what);
    bool KeepOfflineTuneInFile(const model::Profile& offline);
    void KeepDelaysOfUncalibratedOutputs(const model::Profile& before);
    void ShowCalibratedBandsInPeqMode();
    bool AdoptKeptFromRestart();
    std::unique_ptr<EditHistory> mHistory;
    SavedTune mSavedTune{mCtx};
    std::unique_ptr<model::Profile> mTuneBeforeReplacement;
    TuneReplacement mReplacement = TuneReplacement::kNone;
    // Set by a step made while no amplifier is connected; the tune is kept in
    // mOfflineProfile when one is connected, until the user chose.
    bool mOfflineTune = false;
    std::unique_ptr<model::Profile> mOfflineProfile;
    std::unique_ptr<KeptHistory> mKeptFromRestart;
};

}  // namespace controller
