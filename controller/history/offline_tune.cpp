// Tuning with no amplifier connected. Every edit still goes into the working
// profile, and profile files can be opened and saved. When an amplifier is
// connected afterwards, its state is read as usual, and then the user
// chooses: send the tune made offline (only what differs from what the
// amplifier holds), or keep the amplifier's. A tune that is not sent is kept
// in a file of the auto-save folder, so that no work is lost either way.
#include <filesystem>
#include <memory>

#include "app/log.h"
#include "controller/core/controller_messages.h"
#include "controller/core/tuning_parts.h"
#include "controller/device_jobs/device_jobs.h"
#include "controller/history/tuning_history.h"
#include "controller/outputs/bridges.h"
#include "controller/outputs/output_delays.h"
#include "jobs/profile_difference.h"
#include "platform/file_names.h"

namespace controller {
namespace {

constexpr int kSendMine = 1;

jobs::WorkingState StateOf(const model::Profile& profile) {
    // The amplifier's main volume stays: both sides carry the same.
    return {&profile, 0.0f};
}

}  // namespace

void TuningHistory::NoteOfflineChange() {
    if (!mCtx.IsSynchronised() && !mOfflineTune) {
        app::Log("the tune was changed with no amplifier connected\n");
        mOfflineTune = true;
    }
}
// Before a connection replaces the working profile with the amplifier's.
void TuningHistory::KeepOfflineTune() {
    if (mOfflineTune) {
        mOfflineProfile = std::make_unique<model::Profile>(mCtx.profile);
        mOfflineTune = false;
    }
}
std::string TuningHistory::OfflineTuneFile() const {
    const std::string folder = mCtx.AutoSaveFolder();
    return folder.empty() ? folder : folder + "offline.spf";
}
void TuningHistory::OfferOfflineTune() {
    std::unique_ptr<model::Profile> offline = std::move(mOfflineProfile);
    if (!offline || !mCtx.IsSynchronised() || mCtx.ui == nullptr) {
        return;
    }
    model::Profile mine = mCtx.profile;
    CopyTuning(*offline, mine);
    if (!TuningDiffers(mCtx.profile, mine)) {
        app::Log("the tune made offline is the amplifier's\n");
        return;
    }
    const int choice = mCtx.ui->AskTwoChoices("${tips}", "${offline_tune_question}",
                                              "${offline_send_mine}", "${offline_keep_amp}");
    if (choice != kSendMine) {
        KeepOfflineTuneInFile(*offline);
        return;
    }
    const int commands = jobs::CountProfileDifference(StateOf(mCtx.profile), StateOf(mine));
    app::Log("sending the tune made offline: %d commands\n", commands);
    auto amplifierHeld = std::make_unique<model::Profile>(mCtx.profile);
    mCtx.profile = mine;
    mCtx.SetReadProfileToView();
    mHistory->Clear();
    mCtx.jobs.Post(WM_SHOW_LOADING);
    mDeviceJobs.TakeJobInput(false);
    mDeviceJobs.SetAmplifierHeld(std::move(amplifierHeld));
    mCtx.jobs.StartJob([this] { mDeviceJobs.SendDifferenceThread(); });
}
TuningHistory::OfflineKeeping TuningHistory::KeepUnsentOfflineTune() {
    // Put aside by a connection that has not offered it yet.
    if (mOfflineProfile) {
        if (!KeepOfflineTuneInFile(*mOfflineProfile)) {
            return OfflineKeeping::kNotWritten;
        }
        mOfflineProfile.reset();
        return OfflineKeeping::kKept;
    }
    if (mOfflineTune && !mCtx.IsSynchronised()) {
        if (!KeepOfflineTuneInFile(mCtx.profile)) {
            return OfflineKeeping::kNotWritten;
        }
        mOfflineTune = false;
        return OfflineKeeping::kKept;
    }
    return OfflineKeeping::kNothingToKeep;
}
std::string TuningHistory::OfflineTuneFileShown() const {
    std::error_code error;
    const std::filesystem::path full =
        std::filesystem::absolute(platform::PathFromUtf8(OfflineTuneFile()), error);
    return error ? OfflineTuneFile() : platform::Utf8FromPath(full.lexically_normal());
}
bool TuningHistory::KeepOfflineTuneInFile(const model::Profile& offline) {
    std::error_code error;
    std::filesystem::create_directories(mCtx.AutoSaveFolder(), error);
    const std::string path = OfflineTuneFile();
    const bool kept = !path.empty() && mCtx.ProfileFiles().writeSceneProfile(
                                           offline, platform::PathFromUtf8(path), false);
    app::Log("the amplifier's tune is kept; the offline tune %s %s\n",
             kept ? "is in" : "could not be written to", path.c_str());
    return kept;
}

}  // namespace controller
