// The jobs that move a tune between the working profile and the device:
// the first read of a connection, writing a loaded scene profile, a whole
// configuration or a difference, and reading the stored scenes back for a
// whole-configuration file. Each runs on a worker thread behind the loading
// window; the device work is a unit of jobs/, and everything that touches
// the profiles or the view is posted back to the UI thread.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/log.h"
#include "app/model_record.h"
#include "app/settings.h"
#include "controller/core/controller_messages.h"
#include "controller/core/scene_store_wait.h"
#include "controller/core/tuning_parts.h"
#include "controller/device_jobs/device_jobs.h"
#include "jobs/command_steps.h"
#include "jobs/profile_difference.h"
#include "model/main_volume_map.h"
#include "model/scene_name_codec.h"
#include "model/units.h"

namespace controller {
namespace {

constexpr int kPermille = 1000;

// Reports a job's progress to the loading window and waits for its replies
// through the UI thread's message queue.
class PostingReport final : public jobs::JobReport {
public:
    explicit PostingReport(JobRunner& jobs) : mJobs(jobs) {}

    // A burst of commands costs at most a thousand redraws: posted when the
    // share done moves by a thousandth, and at the end.
    void Progress(int done, int total) override {
        const int share = total > 0 ? static_cast<int>(int64_t{done} * kPermille / total) : 0;
        if (share == mLastShare && done != total) {
            return;
        }
        mLastShare = share;
        platform::PostMessage(mJobs.Window(), WM_JOB_PROGRESS, static_cast<uintptr_t>(done), total);
    }
    bool StopRequested() const override { return mJobs.ShuttingDown(); }
    bool WaitRepliesApplied(int timeoutMs) override { return mJobs.WaitMarkerHandled(timeoutMs); }

private:
    JobRunner& mJobs;
    int mLastShare = -1;
};

}  // namespace

DeviceJobs::DeviceJobs(ControllerContext& ctx) : mCtx(ctx) {}
void DeviceJobs::ReadMcuValueThread() {
    app::Log("Read mcu value thread start!\n");
    if (PC_UI_Status_Init() == -1) {
        mCtx.jobs.Post(WM_HIDE_LOADING);
        mCtx.jobs.Post(WM_CONNECT_FAIL);
        mCtx.jobs.Post(WM_DISCONNECT);
        app::Log("Read mcu value thread end!\n");
        return;
    }
    // The reports of the read are still being applied on the UI thread; the
    // steps below are posted after them, so they see the device's state.
    mCtx.jobs.PostStep(SyncStep::kCheckFirmware);
    mCtx.jobs.Post(WM_SYNC_DONE);
    mCtx.jobs.Post(WM_HIDE_LOADING);
    app::Log("Read mcu value thread end!\n");
}
void DeviceJobs::SetCurProfileThread() {
    app::Log("SetCurProfileThread start!\n");
    // The cached state is taken as the device's; the device is not read.
    mCtx.jobs.PostStep(SyncStep::kProfileToView);
    mCtx.jobs.Post(WM_SYNC_DONE);
    mCtx.jobs.Post(WM_HIDE_LOADING);
    app::Log("SetCurProfileThread end!\n");
}
int DeviceJobs::PC_UI_Status_Init() {
    // The request list is the jobs' own, so the command-line tool reads the
    // same way; the replies reach the profile and the view as posted messages.
    PostingReport report(mCtx.jobs);
    bool answered = false;
    jobs::ReadWorkingState(mCtx.link, mCtx.jobBands, report, &answered);
    return answered ? 0 : -1;
}
void DeviceJobs::TakeJobInput(bool withScenes) {
    // The job before has posted its last message and is ending: nothing
    // reads the input while it is replaced.
    mCtx.jobs.JoinJobs();
    mJobProfile = mCtx.profile;
    mJobMainVolume = model::MainVolumeAttenuationOf(mCtx.profile.mainVolume);
    mCtx.jobBands = jobs::BandCountsOf(mCtx.profile);
    mJobScenes.clear();
    mJobNames.clear();
    if (withScenes) {
        mJobScenes.assign(mCtx.scenes.profiles.begin() + 1, mCtx.scenes.profiles.end());
        for (const std::u16string& name : mCtx.scenes.names) {
            mJobNames.push_back(model::SceneNameToBytes(name));
        }
    }
}
void DeviceJobs::SetCurSceneThread() {
    app::Log("SetCurSceneThread start!\n");
    PostingReport report(mCtx.jobs);
    const jobs::JobOutcome outcome =
        jobs::WriteCurrentProfile(mCtx.link, {&mJobProfile, mJobMainVolume}, report);
    app::Log("profile write-out %s\n", jobs::OutcomeName(outcome));
    mCtx.jobs.PostStep(SyncStep::kLoadedProfileToView);
    mCtx.jobs.Post(WM_HIDE_LOADING);
    app::Log("SetCurSceneThread end!\n");
}
void DeviceJobs::SetWholeProfileThread() {
    app::Log("SetWholeProfileThread start!\n");
    PostingReport report(mCtx.jobs);
    const jobs::JobOutcome outcome =
        jobs::WriteWholeConfig(mCtx.link, {&mJobScenes, &mJobNames}, {&mJobProfile, mJobMainVolume},
                               report, mJobWaits.afterWholeWriteMs);
    app::Log("whole configuration write-out %s\n", jobs::OutcomeName(outcome));
    mCtx.jobs.PostStep(SyncStep::kLoadedProfileToView);
    if (outcome == jobs::JobOutcome::kDone) {
        jobs::CommandSteps steps(mCtx.link, report, 0, false);
        WaitWhileScenesAreStored(steps, mJobWaits.afterWholeLoadMs, mCtx.jobs.Window());
    }
    mCtx.jobs.Post(WM_HIDE_LOADING);
    app::Log("SetWholeProfileThread end!\n");
}
void DeviceJobs::SaveWholeSceneThread() {
    app::Log("SaveWholeSceneThread start!\n");
    PostingReport report(mCtx.jobs);
    const jobs::JobOutcome outcome =
        jobs::ReadBackScenes(mCtx.link, mCtx.jobBands, report, mJobWaits.sceneReadBackMs);
    app::Log("scene read-back %s\n", jobs::OutcomeName(outcome));
    switch (outcome) {
        case jobs::JobOutcome::kDone:
            mCtx.jobs.PostStep(SyncStep::kWriteWholeConfig);
            break;
        case jobs::JobOutcome::kNoAnswer:
            mCtx.jobs.PostStep(SyncStep::kWholeConfigUnread);
            break;
        case jobs::JobOutcome::kDeviceGone:
        case jobs::JobOutcome::kStopped:
            // The unplug notice tells the user.
            mCtx.jobs.Post(WM_HIDE_LOADING);  // a cut read-back makes no file
            break;
    }
    app::Log("SaveWholeSceneThread end!\n");
}
bool DeviceJobs::ReadSceneSlotThread(int scene) {
    app::Log("ReadSceneSlotThread %d start!\n", scene);
    PostingReport report(mCtx.jobs);
    jobs::CommandSteps steps(mCtx.link, report, 0, false);
    jobs::ReadStoredScene(steps, scene, mCtx.jobBands, mJobWaits.sceneReadBackMs);
    steps.Send([](device::DeviceLink& l) { return l.ReadScene(0, 0); });
    // What was read is whole only once the last reply has been applied.
    const bool read = steps.Going() && steps.Unanswered() == 0 &&
                      report.WaitRepliesApplied(jobs::kRepliesAppliedTimeoutMs);
    app::Log("ReadSceneSlotThread end: %s\n", read ? "read" : "not read");
    mCtx.jobs.Post(WM_HIDE_LOADING);
    return read;
}
void DeviceJobs::SendDifferenceThread() {
    app::Log("SendDifferenceThread start!\n");
    PostingReport report(mCtx.jobs);
    const jobs::JobOutcome outcome = jobs::WriteProfileDifference(mCtx.link, {mJobFrom.get(), 0.0f},
                                                                  {&mJobProfile, 0.0f}, report);
    app::Log("difference write-out %s\n", jobs::OutcomeName(outcome));
    mCtx.jobs.Post(WM_HIDE_LOADING);
    app::Log("SendDifferenceThread end!\n");
}

}  // namespace controller
