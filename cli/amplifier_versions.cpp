/*
 * Reads what an amplifier reports about itself through an AmplifierSession and turns it into text.
 * ReadHandshakeVersions opens the session and takes the model and firmware from the pump's
 * snapshot once the handshake replies are applied. ReadAllVersions then sends the DSP flash and
 * boot-loader requests together and waits once for both. Any field that received no answer stays
 * empty, and ShownVersion displays it as "not reported".
 */
#include "cli/amplifier_versions.h"

#include <array>

#include "app/model_cfg.h"
#include "jobs/reply_applier.h"
#include "jobs/state_readback.h"

namespace cli {
namespace {

std::string VersionText(int major, int minor) {
    return std::to_string(major) + "." + std::to_string(minor);
}

std::string FlashVersionText(const std::array<int32_t, 4>& version) {
    if (version == std::array<int32_t, 4>{}) {
        return "";
    }
    std::string text;
    for (int32_t part : version) {
        text += (text.empty() ? "" : ".") + std::to_string(part);
    }
    return text;
}

}  // namespace

std::optional<Failure> ReadHandshakeVersions(AmplifierSession& session, Versions& versions) {
    if (auto failure = session.Open()) {
        return failure;
    }
    device::DeviceLink& link = session.Link();
    // The snapshot is read only after the handshake replies are applied; main 2 and slave 5 give
    // "2.5".
    session.Pump().WaitApplied(jobs::kRepliesAppliedTimeoutMs);
    versions.upgradeProgram = !link.IsMcuNormalMode();
    // In the upgrade program, model stays -1 and firmware stays empty.
    if (!versions.upgradeProgram) {
        const std::unique_ptr<jobs::DeviceProfiles> profiles = session.Pump().Snapshot();
        versions.model = link.ModelId();
        versions.firmware =
            VersionText(profiles->working.fwMainVersion, profiles->working.fwSlaveVersion);
    }
    return std::nullopt;
}

std::optional<Failure> ReadAllVersions(AmplifierSession& session, Versions& versions) {
    if (auto failure = ReadHandshakeVersions(session, versions)) {
        return failure;
    }
    device::DeviceLink& link = session.Link();
    const bool flashAnswered = link.Get_Dsp_Flash_Version();
    const bool bootloaderAnswered = link.Get_Bootloader_Version();
    session.Pump().WaitApplied(jobs::kRepliesAppliedTimeoutMs);
    // A version is filled only when its request reports it was answered, so a silent amplifier
    // leaves the field empty.
    if (flashAnswered) {
        versions.dspFlash = FlashVersionText(session.Pump().Snapshot()->working.flashVersion);
    }
    if (bootloaderAnswered) {
        // One byte: the major version in the high nibble, the minor in the low.
        const int report = link.BootloaderVersion();
        // For example, 0x23 gives "2.3".
        versions.bootloader = VersionText(report >> 4, report & 0x0F);
    }
    return std::nullopt;
}

std::string ShownVersion(const std::string& version) {
    return version.empty() ? "not reported" : version;
}

std::string ModelText(const Versions& versions) {
    if (versions.upgradeProgram) {
        return "not reported";
    }
    const app::ModelCfg& cfg = app::CurrentModelCfg();
    std::string text = std::to_string(versions.model);
    // Model 7 with a configured id of 5 reads "7 (not the <name> this tool tunes)".
    if (versions.model == cfg.mFw_Model_ID) {
        text += std::string(" (") + cfg.mMODEL_NAME + ")";
    } else {
        text += std::string(" (not the ") + cfg.mMODEL_NAME + " this tool tunes)";
    }
    return text;
}

}  // namespace cli
