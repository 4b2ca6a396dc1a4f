// The amplifier's ten scene slots: the scene menu's three operations, which
// open the scene window, and the jobs the scene window starts to save the
// working state into a slot, load a slot and delete one. The jobs run on
// worker threads and report back only by posted messages: to the scene
// window that started them, and to the main window for the redraw after a
// load.
#include <atomic>
#include <cstdio>

#include "app/log.h"
#include "app/model_cfg.h"
#include "controller/core/controller_messages.h"
#include "controller/device_jobs/device_jobs.h"
#include "controller/eq/response_chart.h"
#include "controller/history/tuning_history.h"
#include "controller/outputs/output_delays.h"
#include "controller/outputs/output_strips.h"
#include "controller/scenes_files/scene_slots.h"
#include "jobs/scene_slot_jobs.h"

namespace controller {
namespace {

constexpr int kSceneSlots = 10;

int OutputCount() {
    return app::CurrentModelCfg().mOUT_CHANNEL_NUMBER;
}

// Scene jobs report their steps to the log and stop when the program closes.
class SceneJobReport final : public jobs::JobReport {
public:
    SceneJobReport(const char* job, const std::atomic<bool>& stop) : mJob(job), mStop(stop) {}
    void Progress(int done, int total) override { app::Log("%s %d/%d\n", mJob, done, total); }
    bool StopRequested() const override { return mStop.load(); }
    // The scene jobs never wait for replies to be applied, so no runner of
    // theirs can tell; refused rather than pretended.
    bool WaitRepliesApplied(int) override { return false; }

private:
    const char* mJob;
    const std::atomic<bool>& mStop;
};

}  // namespace

SceneSlots::SceneSlots(ControllerContext& ctx, ResponseChart& responseChart,
                       OutputDelays& outputDelays, OutputStrips& outputStrips,
                       DeviceJobs& deviceJobs, TuningHistory& tuningHistory)
    : mCtx(ctx),
      mResponseChart(responseChart),
      mOutputDelays(outputDelays),
      mOutputStrips(outputStrips),
      mDeviceJobs(deviceJobs),
      mTuningHistory(tuningHistory) {}
void SceneSlots::LoadSenceConfigFromDSP() {
    app::Log("%s\n", "EqualizerManager::LoadSenceConfigFromDSP");
    if (mCtx.ui != nullptr) {
        mCtx.ui->OpenSceneWindow(SceneWindowMode::kLoad);
    }
}
void SceneSlots::SaveSenceConfigToDSP() {
    app::Log("%s\n", "EqualizerManager::SaveSenceConfigToDSP");
    if (mCtx.ui != nullptr) {
        mCtx.ui->OpenSceneWindow(SceneWindowMode::kSaveAs);
    }
}
void SceneSlots::DeleteDSPSenceConfig() {
    app::Log("%s\n", "EqualizerManager::DeleteDSPSenceConfig");
    if (mCtx.ui != nullptr) {
        mCtx.ui->OpenSceneWindow(SceneWindowMode::kDelete);
    }
}
void SceneSlots::SetSceneName(int slot, const std::u16string& name) {
    if (slot >= 0 && slot < kSceneSlots) {
        mCtx.scenes.names[static_cast<size_t>(slot)] = name;
    }
}
// Each job takes the scene, the name and the window it reports to as they
// are now: the user-interface thread may change mSceneId (a scene report)
// while the job runs.
void SceneSlots::StartSaveSenceThread() {
    const int scene = mSceneId;
    const std::array<uint8_t, 16> name = mSceneNameToSave;
    mTuneBeingStored = std::make_unique<model::Profile>(mCtx.profile);
    const platform::WindowHandle sceneWnd = mCtx.link.SceneWnd();
    mCtx.jobs.StartJob([this, scene, name, sceneWnd] { SaveSenceThread(scene, name, sceneWnd); });
}
void SceneSlots::StartLoadSenceThread() {
    mTuningHistory.NoteTuneBeforeReplacement(TuningHistory::TuneReplacement::kUserChoice);
    const int scene = mSceneId;
    const platform::WindowHandle sceneWnd = mCtx.link.SceneWnd();
    mCtx.jobs.StartJob([this, scene, sceneWnd] { LoadSenceThread(scene, sceneWnd); });
}
void SceneSlots::StartDeleteSenceThread() {
    const int scene = mSceneId;
    const platform::WindowHandle sceneWnd = mCtx.link.SceneWnd();
    mCtx.jobs.StartJob([this, scene, sceneWnd] { DeleteSenceThread(scene, sceneWnd); });
}
void SceneSlots::SaveSenceThread(int scene, std::array<uint8_t, 16> name,
                                 platform::WindowHandle sceneWnd) {
    app::Log("SaveSenceThread start!\n");
    SceneJobReport report("SaveSenceThread", mCtx.jobs.ShutdownFlag());
    if (jobs::SaveSceneSlot(mCtx.link, scene, name, report) == jobs::JobOutcome::kDone) {
        mCtx.jobs.PostStep(SyncStep::kSceneStored);
    }
    // The amplifier's acknowledgement, read by the save, went to the scene
    // window first; it shows the outcome.
    platform::PostMessage(sceneWnd, WM_HIDE_LOADING, 0, 0);
    app::Log("SaveSenceThread end!\n");
}
void SceneSlots::LoadSenceThread(int scene, platform::WindowHandle sceneWnd) {
    app::Log("LoadSenceThread start!\n");
    // The reports of the read below update the view; nothing they change
    // may go back to the amplifier.
    mCtx.link.DisableCmdCtrl();
    SceneJobReport report("LoadSenceThread", mCtx.jobs.ShutdownFlag());
    const jobs::JobOutcome outcome = jobs::LoadSceneSlot(
        mCtx.link, scene, [this] { return mDeviceJobs.PC_UI_Status_Init() == 0; }, report);
    if (outcome == jobs::JobOutcome::kDone) {
        // Posted after the read's reports, so it sees them applied.
        mCtx.jobs.PostStep(SyncStep::kSceneLoaded);
    }
    platform::PostMessage(sceneWnd, WM_HIDE_LOADING, 0, 0);
    app::Log("LoadSenceThread end!\n");
}
void SceneSlots::DeleteSenceThread(int scene, platform::WindowHandle sceneWnd) {
    app::Log("DeleteSenceThread start!\n");
    SceneJobReport report("DeleteSenceThread", mCtx.jobs.ShutdownFlag());
    jobs::DeleteSceneSlot(mCtx.link, scene, report);
    // The acknowledgement, when there was one, closed the loading window
    // already; without one the loading window, which has no buttons, would
    // stay up for good.
    platform::PostMessage(sceneWnd, WM_HIDE_LOADING, 0, 0);
    app::Log("DeleteSenceThread end!\n");
}
// On the user-interface thread, once the loaded scene's reports are in the
// profile: the speaker positions, the output buttons and the curves follow
// them, and the queue opens again for the user's changes.
void SceneSlots::OnSceneStored() {
    if (mTuneBeingStored != nullptr) {
        mTuningHistory.Saved().MarkSavedAs(*mTuneBeingStored);
    }
}
void SceneSlots::OnSceneLoaded() {
    for (int c = 0; c < OutputCount(); ++c) {
        mOutputStrips.ShowOutputType(c);
    }
    mOutputDelays.ShowSpeakerPositions();
    for (int c = 0; c < OutputCount(); ++c) {
        mResponseChart.ComputeCurve(c);
    }
    mResponseChart.UpdateEqualizer(-1);
    mTuningHistory.SettleHistoryAfterReplacement();
    if (mCtx.link.IsConnected() && !mCtx.link.IsDeviceGone()) {
        mCtx.link.EnableCmdCtrl();
    }
}

}  // namespace controller
