// The controller's owner: builds the parts, wires the page-wide views and
// hands the jobs' steps back to the part that finishes each.
#include "controller/equalizer_manager.h"

#include <cstdio>
#include <string>

#include "app/log.h"
#include "app/model_record.h"
#include "app/settings.h"
#include "controller/core/controller_messages.h"

namespace controller {
namespace {

using app::Cfg;

}  // namespace

void EqualizerManager::RunAutoCalibration() {
    if (!app::CurrentModelCfg().mENABLE_AUTO_CALIBRATION || mCtx.ui == nullptr) {
        return;
    }
    if (mCtx.ui->RunAutoCalWindow() != 1) {
        return;
    }
    app::Log("Auto cal finished, need to sync data from dsp again!\n");
    // The read that follows brings the calibrated tune: one step of the
    // user's, with the outputs it left alone moved along.
    mTuningHistory.NoteTuneBeforeReplacement(TuningHistory::TuneReplacement::kCalibration);
    mConnection.DisconnectDevice();
    mConnection.ConnectDevice(false);
}
EqualizerManager::EqualizerManager(std::shared_ptr<device::HidBackend> backend)
    : mDeviceLink(std::make_unique<device::DeviceLink>(backend)),
      mCtx(*mDeviceLink, mJobRunner),
      mConnection(mCtx, mDeviceJobs, mTuningHistory, std::move(backend)) {
    mDeviceLink->SetModelParams(Cfg());
    mCtx.profile.deviceModel = -1;
    mCtx.selectOutput = [this](int channel) { mPageView.SetCurChannelChange(channel); };
    mCtx.showWholeProfile = [this] { mPageView.SetReadProfileToView(); };
    mCtx.showOutputNames = [this] { mPageView.ShowOutputNames(); };
    mResponseChart.SetLayerSource([this](int output) { return mMeasurements.LayersFor(output); });
}
void EqualizerManager::RenameOutput(int output, const std::string& name) {
    if (!mCtx.IsOutput(output)) {
        return;
    }
    const std::string before = mCtx.outputNames.Name(output);
    mCtx.outputNames.SetName(output, name);
    if (mCtx.outputNames.Name(output) != before) {
        mTuningHistory.Saved().NoteRenamed();
    }
    mPageView.ShowOutputNames();
}
bool EqualizerManager::PasteOutputSettings(const PasteParts& parts,
                                           const std::vector<int>& targets) {
    const model::Profile after = mOutputPaste.Result(parts, targets);
    if (after == mCtx.profile) {
        return false;
    }
    app::Log("settings of output %d pasted\n", mOutputPaste.Copied().output);
    mTuningHistory.ReturnTo(after, "paste");
    return true;
}
EqualizerManager::~EqualizerManager() {
    // Workers talk to the device: closing the link first makes their reads
    // fail at once, so joining them never waits for a device time-out.
    mJobRunner.ShutDown();
    mDeviceLink->DisableCmdCtrl();
    mDeviceLink->CloseHIDDevice(true);
    mJobRunner.JoinJobs();
}
void EqualizerManager::Init(toolkit::ControlAccess& page, UiServices& ui) {
    mCtx.page = &page;
    mCtx.ui = &ui;
    mJobRunner.SetWindow(page.Handle());
    mDeviceLink->SetMainWnd(page.Handle());
    mCtx.controls.Bind(&page);
    if (Cfg().mENABLE_CS_AUTO) {
        mServicePanels.CsAutoSettings().Restore();
    }

    std::u16string logo(Cfg().mLOGO_PNG);
    if (!logo.empty()) {
        std::string image;
        for (char16_t c : logo) {
            image.push_back(static_cast<char>(c));
        }
        mCtx.controls("logo").SetImage(image);
    }
    const int channels = Cfg().mOUT_CHANNEL_NUMBER;
    for (int c = 0; c < channels; ++c) {
        mCtx.controls.Indexed("slider_ch_volume_%d", c).SetRange(-600, 0);
        mCtx.controls.Indexed("slider_ch_delay_%d", c)
            .SetRange(0, static_cast<int>(Cfg().mMAX_DELAY_MS * 1000.0f + 0.5f));
    }
    mCtx.controls("slider_ch_volume").SetRange(-600, 0);
    // The band sliders hold tenths of a dB over the gains the device takes.
    for (int b = 0; b < Cfg().mOUTPUT_EQ_NUMBER; ++b) {
        mCtx.controls.Indexed("eq_slider_%d", b).SetRange(-180, 120);
    }
    if (EqChart* chart = mCtx.ui->Chart()) {
        chart->setShowPhase(Cfg().mSHOW_PHASE);
    }
    mCtx.controls("slider_main_volume")
        .SetRange(Cfg().mMAIN_VOLUME_SLIDER_MIN, Cfg().mMAIN_VOLUME_SLIDER_MAX);
    mCtx.controls("slider_acc").SetRange(MainVolume::kAccSliderMin, MainVolume::kAccSliderMax);
    mCtx.controls("edit_device_name").SetVisible(false);
    mCtx.controls("btn_debug").SetVisible(app::MarkerFileExists(app::kDebugMarker));
    // Choosing link partners by hand is switched off for this model: the link
    // mode pairs mirrored outputs itself.
    mCtx.controls("btn_link_select").SetVisible(Cfg().mSELECT_LINK_CHANNEL);
    mAutoSave.ShowAutoSaveSlots();
    mConnection.SetConnectLook(ConnectLook::kDisconnected);
    mSources.FillSourceList();
    mCtx.SetReadProfileToView();
    mCtx.SetCurChannelChange(0);
}
void EqualizerManager::OnControllerStep(uintptr_t step) {
    switch (static_cast<SyncStep>(step)) {
        case SyncStep::kProfileToView:
            mCtx.SetReadProfileToView();
            break;
        case SyncStep::kCheckFirmware:
            mFirmwareUpdates.CheckFirmware();
            break;
        case SyncStep::kOfferOfflineTune:
            mTuningHistory.OfferOfflineTune();
            break;
        case SyncStep::kOpenWaitingFile:
            mTuneFiles.OpenWaitingFile();
            break;
        case SyncStep::kSceneLoaded:
            mSceneSlots.OnSceneLoaded();
            break;
        case SyncStep::kSceneStored:
            mSceneSlots.OnSceneStored();
            break;
        case SyncStep::kAbSceneRead:
            mAbCompare.OnSceneReadEnded();
            break;
        case SyncStep::kLoadedProfileToView:
            mCtx.SetReadProfileToView();
            // The write-outs send the routing, not the source itself: the
            // source switch is the view's, as when the user picks one.
            if (mCtx.look == ConnectLook::kConnected) {
                mSources.SetInputSourceTo(mCtx.profile.source);
            }
            break;
        case SyncStep::kWriteWholeConfig:
            mTuneFiles.WriteWholeConfigFile();
            break;
        case SyncStep::kWholeConfigUnread:
            if (mCtx.ui != nullptr) {
                mCtx.ui->ShowMessage("${tips}", "${profile_create_error}");
            }
            mCtx.jobs.Post(WM_HIDE_LOADING);
            break;
        case SyncStep::kTellCalibrationInPeqMode:
            mPageView.SetCurChannelChange(mCtx.profile.currOutChannel);
            if (mCtx.ui != nullptr) {
                mCtx.ui->ShowMessage("${tips}", "${irc_peq_mode_tips}");
            }
            break;
        case SyncStep::kTellUndoCleared:
            if (mCtx.ui != nullptr) {
                mCtx.ui->ShowMessage("${tips}", "${undo_cleared_tips}");
            }
            break;
        case SyncStep::kTellFactoryReset:
            if (mCtx.ui != nullptr) {
                mCtx.ui->ShowMessage("${tips}", "${factory_reset_done}");
            }
            break;
        case SyncStep::kShowUnplugNotice: {
            if (mCtx.ui != nullptr) {
                std::string format = mCtx.ui->Translate("${device_plugout}");
                char text[512];
                std::snprintf(text, sizeof text, format.c_str(),
                              mConnection.UnpluggedName().c_str());
                mCtx.ui->ShowMessage("${tips}", text);
            }
            break;
        }
    }
}

}  // namespace controller
