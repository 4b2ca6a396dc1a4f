// The tuning controller: the owner of the parts that stand between the main
// page's controls, the working sound-processing state and the device link.
// Every user action on the main page ends in an operation of one part; every
// value the device reports reaches the profile and the view through the
// device reports. It runs on the user-interface thread; the parts' jobs run on
// worker threads and report back only by posted messages. controller/README.md
// names the parts and which may call which.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controller/connection/connection.h"
#include "controller/connection/device_reports.h"
#include "controller/core/controller_context.h"
#include "controller/core/job_runner.h"
#include "controller/core/link_rules.h"
#include "controller/device_jobs/device_jobs.h"
#include "controller/eq/eq_editing.h"
#include "controller/eq/response_chart.h"
#include "controller/firmware/firmware_updates.h"
#include "controller/history/ab_compare.h"
#include "controller/history/tuning_history.h"
#include "controller/links/links.h"
#include "controller/links/output_reset.h"
#include "controller/measurements/measurement_panel.h"
#include "controller/outputs/bridges.h"
#include "controller/outputs/output_delays.h"
#include "controller/outputs/output_paste.h"
#include "controller/outputs/output_strips.h"
#include "controller/page_view.h"
#include "controller/panels/service_panels.h"
#include "controller/scenes_files/auto_save.h"
#include "controller/scenes_files/filter_files.h"
#include "controller/scenes_files/scene_slots.h"
#include "controller/scenes_files/tune_files.h"
#include "controller/top_panel/amp_switches.h"
#include "controller/top_panel/main_volume.h"
#include "controller/top_panel/sources.h"
#include "device/device_link.h"
#include "device/hid_seam.h"

namespace controller {

class EqualizerManager {
public:
    explicit EqualizerManager(std::shared_ptr<device::HidBackend> backend);
    ~EqualizerManager();
    EqualizerManager(const EqualizerManager&) = delete;
    EqualizerManager& operator=(const EqualizerManager&) = delete;

    // Binds the main page's controls and shows the working profile; once.
    void Init(toolkit::ControlAccess& page, UiServices& ui);
    // Work a job handed back to the user-interface thread.
    void OnControllerStep(uintptr_t step);
    // "btn_irc" and "advance_item_autocal": the automatic calibration
    // window; when the amplifier may have taken a new calibration, its
    // whole state is read again.
    void RunAutoCalibration();

    device::DeviceLink& Link() { return *mDeviceLink; }
    model::Profile& WorkingProfile() { return mCtx.profile; }
    const model::Profile& SceneProfile(int scene) const { return mCtx.scenes.profiles[scene]; }
    // The millisecond clock of the rate limits; the steady clock unless a
    // test sets its own.
    void SetClock(std::function<int64_t()> nowMs) { mCtx.nowMs = std::move(nowMs); }
    // The installer's name of an output ("" for none); the program's own,
    // never the amplifier's.
    const std::string& OutputName(int output) const { return mCtx.outputNames.Name(output); }
    // Renames the output ("" clears its name), keeps the name in the
    // settings and shows it; nothing is sent and nothing joins the history.
    void RenameOutput(int output, const std::string& name);
    // The copied output's settings pasted onto the targets: one step that
    // can be undone, only the difference sent. False when nothing changes.
    bool PasteOutputSettings(const PasteParts& parts, const std::vector<int>& targets);

    // The parts.
    ControllerContext& Context() { return mCtx; }
    JobRunner& Runner() { return mJobRunner; }
    LinkRules& Rules() { return mLinkRules; }
    ResponseChart& Chart() { return mResponseChart; }
    MainVolume& Volume() { return mMainVolume; }
    AmpSwitches& Switches() { return mAmpSwitches; }
    EqEditing& Eq() { return mEqEditing; }
    OutputDelays& Delays() { return mOutputDelays; }
    OutputStrips& Outputs() { return mOutputStrips; }
    Sources& Inputs() { return mSources; }
    Bridges& Bridging() { return mBridges; }
    Links& Linking() { return mLinks; }
    OutputReset& Reset() { return mOutputReset; }
    ServicePanels& Panels() { return mServicePanels; }
    DeviceJobs& Jobs() { return mDeviceJobs; }
    TuningHistory& Tuning() { return mTuningHistory; }
    TuneFiles& Files() { return mTuneFiles; }
    AutoSave& AutoSaves() { return mAutoSave; }
    SceneSlots& Scenes() { return mSceneSlots; }
    FilterFiles& Filters() { return mFilterFiles; }
    Connection& Device() { return mConnection; }
    FirmwareUpdates& Firmware() { return mFirmwareUpdates; }
    DeviceReports& Reports() { return mDeviceReports; }
    PageView& View() { return mPageView; }
    MeasurementPanel& Measurements() { return mMeasurements; }
    // The A/B compare of two tunes.
    AbCompare& Compare() { return mAbCompare; }
    OutputPaste& Paste() { return mOutputPaste; }

private:
    std::unique_ptr<device::DeviceLink> mDeviceLink;
    JobRunner mJobRunner;
    ControllerContext mCtx;
    // In the order they are built: each may call only those before it.
    LinkRules mLinkRules{mCtx};
    ResponseChart mResponseChart{mCtx, mLinkRules};
    MainVolume mMainVolume{mCtx};
    AmpSwitches mAmpSwitches{mCtx};
    EqEditing mEqEditing{mCtx, mLinkRules, mResponseChart};
    OutputDelays mOutputDelays{mCtx, mLinkRules};
    OutputStrips mOutputStrips{mCtx, mLinkRules, mResponseChart, mEqEditing, mOutputDelays};
    Sources mSources{mCtx, mMainVolume};
    Bridges mBridges{mCtx, mResponseChart, mEqEditing, mOutputDelays, mOutputStrips, mSources};
    Links mLinks{mCtx, mResponseChart, mEqEditing, mOutputDelays, mOutputStrips};
    OutputReset mOutputReset{mCtx, mLinkRules, mOutputDelays, mOutputStrips, mBridges, mLinks};
    ServicePanels mServicePanels{mCtx};
    DeviceJobs mDeviceJobs{mCtx};
    TuningHistory mTuningHistory{mCtx, mOutputDelays, mBridges, mDeviceJobs};
    TuneFiles mTuneFiles{mCtx, mDeviceJobs, mTuningHistory};
    AutoSave mAutoSave{mCtx, mDeviceJobs, mTuneFiles};
    SceneSlots mSceneSlots{mCtx,          mResponseChart, mOutputDelays,
                           mOutputStrips, mDeviceJobs,    mTuningHistory};
    FilterFiles mFilterFiles{mCtx, mResponseChart, mEqEditing, mOutputStrips};
    Connection mConnection;
    FirmwareUpdates mFirmwareUpdates{mCtx, mDeviceJobs, mConnection};
    DeviceReports mDeviceReports{mCtx,       mResponseChart, mMainVolume,   mAmpSwitches,
                                 mEqEditing, mOutputDelays,  mOutputStrips, mSources,
                                 mBridges,   mServicePanels, mConnection};
    PageView mPageView{mCtx,         mLinkRules, mResponseChart, mMainVolume,
                       mAmpSwitches, mEqEditing, mOutputDelays,  mOutputStrips,
                       mSources,     mBridges,   mLinks};
    MeasurementPanel mMeasurements{mCtx, mLinkRules, mResponseChart, mTuningHistory, mConnection};
    AbCompare mAbCompare{mCtx, mTuningHistory, mDeviceJobs};
    OutputPaste mOutputPaste{mCtx, mLinkRules, mOutputDelays};
};

}  // namespace controller
