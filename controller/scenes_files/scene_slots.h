// The amplifier's ten scene slots (scene k is slot k - 1): the scene menu's
// windows and the save, load and delete jobs behind them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "controller/core/controller_context.h"
#include "platform/message_post.h"

namespace controller {

class ResponseChart;
class OutputDelays;
class OutputStrips;
class DeviceJobs;
class TuningHistory;

class SceneSlots {
public:
    SceneSlots(ControllerContext& ctx, ResponseChart& responseChart, OutputDelays& outputDelays,
               OutputStrips& outputStrips, DeviceJobs& deviceJobs, TuningHistory& tuningHistory);
    SceneSlots(const SceneSlots&) = delete;
    SceneSlots& operator=(const SceneSlots&) = delete;

    const std::u16string& SceneName(int slot) const { return mCtx.scenes.names[slot]; }
    uint32_t SceneValidMask() const { return mCtx.scenes.validMask; }
    // The scene menu: each opens the scene window in its mode and returns
    // when the user closed it.
    void LoadSenceConfigFromDSP();
    void SaveSenceConfigToDSP();
    void DeleteDSPSenceConfig();
    // What the scene window reads and writes: the slots' names, the current
    // scene (0 or less for none) and the narrow name the save job sends.
    void SetSceneName(int slot, const std::u16string& name);
    int SceneId() const { return mSceneId; }
    void SetSceneId(int scene) { mSceneId = scene; }
    void SetSceneNameToSave(const std::array<uint8_t, 16>& name) { mSceneNameToSave = name; }
    // The scene jobs on scene mSceneId, each behind the scene window's
    // loading window; they report to the link's scene window. The save job
    // names the slot with mSceneNameToSave and saves into it; the load job
    // makes the slot the working state and reads it into the profile and the
    // view; the delete job deletes the slot.
    void StartSaveSenceThread();
    void StartLoadSenceThread();
    void StartDeleteSenceThread();
    void OnSceneLoaded();
    // The amplifier confirmed the store: the tune stored is kept.
    void OnSceneStored();

private:
    ControllerContext& mCtx;
    ResponseChart& mResponseChart;
    OutputDelays& mOutputDelays;
    OutputStrips& mOutputStrips;
    DeviceJobs& mDeviceJobs;
    TuningHistory& mTuningHistory;
    void SaveSenceThread(int scene, std::array<uint8_t, 16> name, platform::WindowHandle sceneWnd);
    void LoadSenceThread(int scene, platform::WindowHandle sceneWnd);
    void DeleteSenceThread(int scene, platform::WindowHandle sceneWnd);
    int mSceneId = 0;
    std::array<uint8_t, 16> mSceneNameToSave{};
    // The working tune as the store job sent it.
    std::unique_ptr<model::Profile> mTuneBeingStored;
};

}  // namespace controller
