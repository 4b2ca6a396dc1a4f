// Undo and redo of the tuning. The history (edit_history.h) hands back the
// working profile as it was before or after a step; here it becomes the
// working profile and the amplifier's: only the difference is sent, and the
// page shows the profile again.
//
// What a step takes back is the tuning (tuning_parts.h).
#include <algorithm>
#include <memory>

#include "app/log.h"
#include "app/model_cfg.h"
#include "controller/core/controller_messages.h"
#include "controller/core/tuning_parts.h"
#include "controller/device_jobs/device_jobs.h"
#include "controller/history/tuning_history.h"
#include "controller/outputs/bridges.h"
#include "controller/outputs/output_delays.h"
#include "jobs/profile_difference.h"

namespace controller {
namespace {

// Up to this many commands an undo is sent at once, without the loading
// window: a band, a trim, a crossover side take one or two.
constexpr int kCommandsSentInPlace = 24;

class QuietReport : public jobs::JobReport {
public:
    void Progress(int, int) override {}
    bool WaitRepliesApplied(int) override { return true; }
};

jobs::WorkingState StateOf(const model::Profile& profile) {
    // Both sides carry the same main volume: undo never sends one.
    return {&profile, 0.0f};
}

// Un-bridging clears a pair's routing in every source; the difference sends
// the routing of the current source only, so a bridge change taken back
// sends the other sources' routing that differs.
void SendRoutingOfOtherSources(device::DeviceLink& link, const model::Profile& held,
                               const model::Profile& now) {
    const int outputs = std::min(app::CurrentModelCfg().mOUT_CHANNEL_NUMBER, model::kOutputSlots);
    for (int s = 0; s < model::kSourceCount; ++s) {
        for (int c = 0; s != now.source && c < outputs; ++c) {
            if (held.inputs[s][c] != now.inputs[s][c]) {
                const uint8_t o = static_cast<uint8_t>(c);
                const uint32_t masks[] = {static_cast<uint32_t>(now.inputs[s][c])};
                link.Mix_Ch_Ctrl({0, static_cast<uint8_t>(s), o, o}, masks, false);
            }
        }
    }
}

}  // namespace

TuningHistory::TuningHistory(ControllerContext& ctx, OutputDelays& outputDelays, Bridges& bridges,
                             DeviceJobs& deviceJobs)
    : mCtx(ctx), mOutputDelays(outputDelays), mBridges(bridges), mDeviceJobs(deviceJobs) {
    mHistory = std::make_unique<EditHistory>(mCtx.profile, TuningDiffers, [this] {
        return mCtx.ui != nullptr && mCtx.ui->IsPointerHeld();
    });
    mHistory->OnChange([this] {
        ShowUndoButtons();
        mSavedTune.ShowMark();
    });
    mHistory->OnStep([this] { NoteOfflineChange(); });
}
bool TuningHistory::CanUndo() const {
    return mHistory->CanUndo();
}
bool TuningHistory::CanRedo() const {
    return mHistory->CanRedo();
}
void TuningHistory::Undo() {
    if (mHistory->CanUndo()) {
        ApplyHistoryProfile(mHistory->TakeUndo(), "undo");
        mSavedTune.ShowMark();
    }
}
void TuningHistory::Redo() {
    if (mHistory->CanRedo()) {
        ApplyHistoryProfile(mHistory->TakeRedo(), "redo");
        mSavedTune.ShowMark();
    }
}
void TuningHistory::ReturnTo(const model::Profile& earlier, const char* what) {
    const auto left = std::make_unique<model::Profile>(mCtx.profile);
    ApplyHistoryProfile(earlier, what);
    mHistory->RecordReplacement(*left);
    ShowUndoButtons();
    mSavedTune.ShowMark();
}
void TuningHistory::Play(const model::Profile& tune, const char* what) {
    ApplyHistoryProfile(tune, what);
    ShowUndoButtons();
    mSavedTune.ShowMark();
}
void TuningHistory::KeepPlayed(const model::Profile& before) {
    mHistory->RecordReplacement(before);
    ShowUndoButtons();
    mSavedTune.ShowMark();
}
void TuningHistory::ForgetHistory() {
    mHistory->Clear();
}
void TuningHistory::ShowUndoButtons() {
    if (mCtx.page == nullptr) {
        return;
    }
    mCtx.controls("btn_undo").SetEnabled(mHistory->CanUndo());
    mCtx.controls("btn_redo").SetEnabled(mHistory->CanRedo());
}
void TuningHistory::ApplyHistoryProfile(const model::Profile& restored, const char* what) {
    auto amplifierHeld = std::make_unique<model::Profile>(mCtx.profile);
    CopyTuning(restored, mCtx.profile);
    const int commands =
        jobs::CountProfileDifference(StateOf(*amplifierHeld), StateOf(mCtx.profile));
    app::Log("%s: %d commands\n", what, commands);
    mCtx.SetReadProfileToView();
    mHistory->Rebase();  // what the page shows now is no step of the user's
    // The bridges go first: the outputs' settings that follow are those of
    // the pairs as they are bridged again or split.
    if (mCtx.IsSynchronised() && amplifierHeld->bridgeOutputs != mCtx.profile.bridgeOutputs) {
        mBridges.SendBridges();
        SendRoutingOfOtherSources(mCtx.link, *amplifierHeld, mCtx.profile);
    }
    if (!mCtx.IsSynchronised() || commands == 0) {
        if (!mCtx.IsSynchronised()) {
            NoteOfflineChange();
        }
        return;
    }
    if (commands <= kCommandsSentInPlace) {
        QuietReport report;
        jobs::WriteProfileDifference(mCtx.link, StateOf(*amplifierHeld), StateOf(mCtx.profile),
                                     report);
        return;
    }
    mCtx.jobs.Post(WM_SHOW_LOADING);
    mDeviceJobs.TakeJobInput(false);
    mDeviceJobs.SetAmplifierHeld(std::move(amplifierHeld));
    mCtx.jobs.StartJob([this] { mDeviceJobs.SendDifferenceThread(); });
}

}  // namespace controller
