// The shared helpers of the controller's parts.
#include "controller/core/controller_context.h"

#include <span>

#include "app/model_record.h"
#include "platform/paths.h"

namespace controller {

using app::Cfg;

model::Profile* ControllerContext::ProfileOfScene(int scene) {
    return ReportTargets().Of(scene);
}
jobs::ReplyTargets ControllerContext::ReportTargets() {
    // Slot 0 of the scene store is unused, so the span starts at index 1 and its element 0 is
    // scene 1.
    return {&profile, std::span<model::Profile, model::kStoredScenes>(scenes.profiles.data() + 1,
                                                                      model::kStoredScenes)};
}
bool ControllerContext::IsOutput(int channel) const {
    return channel >= 0 && channel < Cfg().mOUT_CHANNEL_NUMBER;
}
bool ControllerContext::AskToConfirm(const std::string& text) {
    return ui != nullptr && ui->Confirm("${tips}", text);
}
device::ChannelRange ControllerContext::RangeOf(int channel) const {
    // The channel is narrowed to a byte and used as both ends of the range, which addresses a
    // single output. The scene comes from the working profile.
    const uint8_t c = static_cast<uint8_t>(channel);
    return {static_cast<uint8_t>(profile.scene), 0, c, c};
}
std::string ControllerContext::AutoSaveFolder() {
    if (autoSaveFolder.empty()) {
        const std::string own = platform::UserDataFolder("autoSave");
        // The result is cached, and a separator is added only when the platform returned a folder.
        // An empty result stays empty and is looked up again on the next call.
        autoSaveFolder = own.empty() ? own : own + "/";
    }
    return autoSaveFolder;
}
model::ProfileFile ControllerContext::ProfileFiles() {
    model::ProfileFile files([this](const char* key) {
        if (ui != nullptr) {
            ui->ShowMessage("${tips}", key);
        }
    });
    files.setOutputNames(outputNames.All());
    return files;
}

}  // namespace controller
