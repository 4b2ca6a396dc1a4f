#include "controller/history/ab_compare.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/log.h"
#include "app/model_cfg.h"
#include "controller/core/controller_messages.h"
#include "controller/core/tuning_parts.h"
#include "controller/device_jobs/device_jobs.h"
#include "controller/history/tuning_history.h"
#include "controller/outputs/bridges.h"
#include "platform/file_names.h"
#include "platform/local_time.h"

namespace controller {
namespace {

std::string ClockNow() {
    return platform::LocalTimeNowText("%H:%M");
}

}  // namespace

AbCompare::AbCompare(ControllerContext& ctx, TuningHistory& tuningHistory, DeviceJobs& deviceJobs)
    : mCtx(ctx), mTuningHistory(tuningHistory), mDeviceJobs(deviceJobs) {}

void AbCompare::TakeSnapshot() {
    mSnapshot = std::make_unique<model::Profile>(mCtx.profile);
    mSnapshotTime = ClockNow();
    app::Log("A/B snapshot taken at %s\n", mSnapshotTime.c_str());
}
void AbCompare::BeginWithSnapshot() {
    ForgetSceneRead();
    if (mSnapshot != nullptr) {
        Begin(*mSnapshot);
    }
}
bool AbCompare::BeginWithFile() {
    if (mCtx.ui == nullptr) {
        return false;
    }
    FileDialogRequest request;
    request.filters = {{"Scene Profile(*.spf)", "*.spf"}, {"All Files(*.*)", "*.*"}};
    const std::string path = mCtx.ui->ChooseFile(request);
    if (path.empty()) {
        return false;
    }
    // Read beside the working profile: a file that is refused changes nothing.
    auto read = std::make_unique<model::Profile>(mCtx.profile);
    if (!mCtx.ProfileFiles().readSceneProfile(platform::PathFromUtf8(path), *read, true)) {
        return false;
    }
    read->mix2monitorChIdxs(0);
    ForgetSceneRead();
    mFileName = platform::FileNameOf(path);
    Begin(*read);
    return true;
}
bool AbCompare::StartSceneRead(int scene) {
    if (!mCtx.IsSynchronised() || scene < 1 || scene > 10 || mSceneReading) {
        return false;
    }
    mScene = scene;
    mSceneWanted = true;
    mSceneReading = true;
    mCtx.jobs.Post(WM_SHOW_LOADING);
    mDeviceJobs.TakeJobInput(false);
    mCtx.jobs.StartJob([this, scene] {
        mSceneReadOk.store(mDeviceJobs.ReadSceneSlotThread(scene));
        mCtx.jobs.PostStep(SyncStep::kAbSceneRead);
    });
    return true;
}
void AbCompare::OnSceneReadEnded() {
    mSceneReading = false;
    const bool wanted = mSceneWanted;
    mSceneWanted = false;
    // A read no longer wanted ends as if none had been started.
    if (!wanted) {
        return;
    }
    if (!mSceneReadOk.load() || !mCtx.IsSynchronised()) {
        if (mSceneReadListener) {
            mSceneReadListener(SceneRead::kUnread);
        }
        return;
    }
    // The program's own choices and the bridges, each confirmed by the
    // amplifier, stay as they are.
    auto slot = std::make_unique<model::Profile>(mCtx.scenes.profiles[static_cast<size_t>(mScene)]);
    slot->peqMode = mCtx.profile.peqMode;
    slot->bridgeOutputs = mCtx.profile.bridgeOutputs;
    slot->showOutChEqualizer = mCtx.profile.showOutChEqualizer;
    std::vector<int> following = BridgeWhatStaysBridged(*slot);
    Begin(*slot);
    mFollowingHalves = std::move(following);
    if (mSceneReadListener) {
        mSceneReadListener(SceneRead::kRead);
    }
}
// A scene stored with a pair unbridged that is bridged now: in B the pair
// plays as one output, as the amplifier's bridge makes it, its right half
// following the left. The right halves that changed so.
std::vector<int> AbCompare::BridgeWhatStaysBridged(model::Profile& scene) const {
    std::vector<int> following;
    for (int pair = 0; pair < app::CurrentModelCfg().mOUT_CHANNEL_NUMBER / 2; ++pair) {
        if (scene.bridgeOutputs[static_cast<size_t>(pair)] == 0) {
            continue;
        }
        const auto asStored = std::make_unique<model::Profile>(scene);
        MakeBridgedHalvesAlike(scene, pair);
        if (TuningDiffers(*asStored, scene)) {
            following.push_back(2 * pair + 1);
        }
    }
    return following;
}
void AbCompare::Begin(const model::Profile& b) {
    if (Active()) {
        Play(false);
        Leave();
    }
    mFollowingHalves.clear();
    mA = std::make_unique<model::Profile>(mCtx.profile);
    // Only B's tuning counts: the source and the main volume stay as they are.
    mB = std::make_unique<model::Profile>(mCtx.profile);
    CopyTuning(b, *mB);
    mB->currOutChannel = mCtx.profile.currOutChannel;
    mPlaysB = false;
    mBeganConnected = mCtx.IsSynchronised();
}
bool AbCompare::Same() const {
    return !Active() || !TuningDiffers(*mA, *mB);
}
bool AbCompare::LinkLost() const {
    return Active() && mBeganConnected && !mCtx.IsSynchronised();
}
bool AbCompare::Switch() {
    return Play(!mPlaysB);
}
bool AbCompare::Play(bool b) {
    if (!Active() || b == mPlaysB) {
        return false;
    }
    if (LinkLost()) {
        Leave();  // nothing more goes to an amplifier that is gone
        return false;
    }
    mPlaysB = b;
    mTuningHistory.Play(b ? *mB : *mA, b ? "A/B compare: B" : "A/B compare: A");
    return true;
}
void AbCompare::Leave() {
    if (!Active()) {
        return;
    }
    if (mPlaysB) {
        mTuningHistory.KeepPlayed(*mA);
    }
    app::Log("A/B compare left on %s\n", mPlaysB ? "B" : "A");
    mA.reset();
    mB.reset();
    mPlaysB = false;
    mFollowingHalves.clear();
}

}  // namespace controller
