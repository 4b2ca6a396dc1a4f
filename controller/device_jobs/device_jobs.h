// The jobs that move a tune between the working profile and the device on a
// worker thread: the first read, writing a scene profile, a whole
// configuration or a difference, and reading the stored scenes back. Each
// takes a copy of its input on the UI thread before it starts.
#pragma once

#include <memory>
#include <vector>

#include "controller/core/controller_context.h"
#include "jobs/profile_writeout.h"

namespace controller {

class DeviceJobs {
public:
    explicit DeviceJobs(ControllerContext& ctx);
    DeviceJobs(const DeviceJobs&) = delete;
    DeviceJobs& operator=(const DeviceJobs&) = delete;

    // What the difference job takes as the amplifier's state.
    void SetAmplifierHeld(std::unique_ptr<model::Profile> held) { mJobFrom = std::move(held); }
    // The scene names the whole-configuration job sends as they are.
    void SetSceneNames(const std::vector<model::SceneName>& names) { mJobNames = names; }

    // On a worker thread: takes control of the device, shakes hands and
    // reads its whole state. 0 done, -1 no handshake answer.
    int PC_UI_Status_Init();
    // The waits the device needs during the jobs; tests shorten them.
    struct JobWaits {
        int sceneReadBackMs = jobs::kSceneReadBackSettleMs;
        int afterWholeWriteMs = jobs::kWholeWriteSettleMs;
        // The device stores ten scenes after a whole configuration arrives;
        // the loading window stays up meanwhile.
        int afterWholeLoadMs = 20000;
    };
    void SetJobWaits(const JobWaits& waits) { mJobWaits = waits; }
    void ReadMcuValueThread();
    void SetCurProfileThread();
    void SetCurSceneThread();
    void SetWholeProfileThread();
    void SaveWholeSceneThread();
    // Sends the difference from *mJobFrom to mJobProfile.
    void SendDifferenceThread();
    // Reads stored scene `scene` (1..10) back into its profile, the amplifier
    // then back on its working state; true when every reply was applied.
    bool ReadSceneSlotThread(int scene);
    // What a job needs of the working state, copied on the UI thread before
    // it starts (the job never reads the controller's profiles).
    void TakeJobInput(bool withScenes);

private:
    ControllerContext& mCtx;
    JobWaits mJobWaits;
    // The input of the running job, written on the UI thread before it starts.
    model::Profile mJobProfile;
    float mJobMainVolume = 0;
    std::unique_ptr<model::Profile> mJobFrom;  // what the amplifier holds
    std::vector<model::Profile> mJobScenes;
    std::vector<model::SceneName> mJobNames;
};

}  // namespace controller
