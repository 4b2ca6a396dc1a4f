// firmware update --mcu FILE | --bootloader FILE | --flash FILE: the
// program's upgrade session run in the terminal. The image's name must say
// what it is for, as the program's update window needs: a DSP flash image's
// part byte is never examined, so the name is what keeps a microcontroller
// image out of the DSP's flash.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "app/model_cfg.h"
#include "cli/amplifier_session.h"
#include "cli/commands.h"
#include "cli/english_texts.h"
#include "cli/interrupts.h"
#include "cli/progress_report.h"
#include "firmware/upgrade_session.h"
#include "platform/file_names.h"

namespace cli {
namespace {

// Printed whenever the words are not "update", one of the three options and one file.
constexpr const char* kUsage = "firmware update --mcu FILE | --bootloader FILE | --flash FILE";
// A chosen device path starting with this prefix marks the virtual amplifier, which gets its own
// reboot wait and upgrade rules.
constexpr const char* kVirtualPathPrefix = "virtual:";
// The virtual amplifier is back on the bus 3 s after it restarts.
constexpr int kVirtualRebootWaitMs = 3500;

// Ties each option to its upgrade target, to the mark its image's name must contain, and to the
// word used in the refusal message.
struct TargetEntry {
    const char* option;
    firmware::UpgradeTarget target;
    const char* nameMark;  // what the image's name contains
    const char* what;
};

// In the order the upgrade session looks at a name.
constexpr TargetEntry kTargets[] = {
    {"--bootloader", firmware::UpgradeTarget::UPG_DEVICE_MCU_BL, "BL_UPG.BIN", "bootloader"},
    {"--flash", firmware::UpgradeTarget::UPG_DEVICE_FLASH, "FLASH_UPG.BIN", "DSP flash"},
    {"--mcu", firmware::UpgradeTarget::UPG_DEVICE_MCU, "MCU_UPG.BIN", "microcontroller"},
};

// The name is upper-cased first, so "mcu_upg.bin" matches MCU_UPG.BIN. The first entry whose mark
// appears wins, so a name carrying two marks takes the earlier one in kTargets.
const TargetEntry* EntryOfName(const std::string& fileName) {
    std::string upper = fileName;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const TargetEntry& entry : kTargets) {
        if (upper.find(entry.nameMark) != std::string::npos) {
            return &entry;
        }
    }
    return nullptr;
}

// Passes the session's percentage to the terminal's progress report as a count out of 100. The
// start of the upgrade is not shown.
class ProgressObserver final : public firmware::UpgradeObserver {
public:
    explicit ProgressObserver(ProgressReport& report) : mReport(report) {}
    void OnStarted(firmware::UpgradeTarget) override {}
    void OnProgress(int percent) override { mReport.Progress(percent, 100); }

private:
    ProgressReport& mReport;
};

// Why the file was refused, as the update window says it.
std::string Reason(const firmware::ImageRefusal& refusal) {
    // Gives nothing when the notice has no key. Otherwise the text starts with a space so it can
    // be appended to a sentence.
    const firmware::RefusalNotice notice = firmware::NoticeOf(refusal);
    return notice.key.empty() ? std::string() : " " + EnglishText(notice.key, notice.values);
}

// Any start result not named here is reported as the amplifier not starting the update.
Failure StartFailure(const firmware::UpgradeOutcome& outcome, const std::string& path) {
    switch (outcome.startResult) {
        case firmware::UPG_FILE_UNREADABLE:
            return {kExitBadFile, "cannot read '" + path + "'; check the name"};
        case firmware::UPG_FILE_INVALID:
            return {kExitBadFile, "'" + path +
                                      "' is not a firmware image for this amplifier; use the "
                                      "image made for it." +
                                      Reason(outcome.refusal)};
        case firmware::UPG_CONNECT_FAIL:
            return {kExitNoDevice, "the amplifier is gone; connect it and run the update again"};
        default:
            return {kExitDeviceError,
                    "the amplifier did not start the update; restart it and run the update again"};
    }
}

int Update(const Arguments& arguments, const TargetEntry& entry, const std::string& path) {
    const std::string fileName = platform::FileNameOf(path);
    // The option must be the one the name selects. --mcu with a file named BL_UPG.BIN is refused
    // before the file or the amplifier is touched.
    if (EntryOfName(fileName) != &entry) {
        return Report({kExitBadFile, "'" + path + "' is not named as a " + entry.what +
                                         " image (its name contains " + entry.nameMark + ")"});
    }
    std::error_code code;
    // The error_code overload reports a missing or unreachable path as unreadable instead of
    // throwing.
    if (!std::filesystem::is_regular_file(platform::PathFromUtf8(path), code)) {
        return Report({kExitBadFile, "cannot read '" + path + "'; check the name"});
    }
    AmplifierSession session(arguments);
    // The session is started and then opened, and either failure ends the command.
    if (auto failure = session.Start()) {
        return Report(*failure);
    }
    if (auto failure = session.Open()) {
        return Report(*failure);
    }
    // The path is the device chosen when the session opened.
    const bool isVirtual = session.Chosen().path.rfind(kVirtualPathPrefix, 0) == 0;
    firmware::UpgradeTimings timings;
    if (isVirtual) {
        timings.rebootWaitMs = kVirtualRebootWaitMs;
    }
    // The rules depend on the link, on the model's mNO_CHECK_ID setting and on whether the
    // amplifier is virtual.
    firmware::UpgradeSession upgrade(
        session.Link(),
        firmware::RulesForLink(session.Link(), app::CurrentModelCfg().mNO_CHECK_ID, isVirtual),
        timings);
    upgrade.SetDevicePath(session.Chosen().path);
    ProgressReport report(session.Pump(), "updating", arguments.quiet);
    ProgressObserver observer(report);
    firmware::UpgradeOutcome outcome;
    {
        // The spell lasts until RunUpgrade returns. A stop requested before this point is honoured
        // here, before anything is sent.
        const UninterruptibleSpell installing;
        if (InterruptRequested()) {  // asked before anything was sent
            return Report({kExitDeviceError, "the update was stopped before it began"});
        }
        outcome = firmware::RunUpgrade(upgrade, platform::PathFromUtf8(path), observer);
    }
    // A failure to start is reported by its cause. A failure after the start leaves the amplifier
    // in its upgrade program.
    if (outcome.startResult != firmware::UPG_STARTED) {
        return Report(StartFailure(outcome, path));
    }
    if (!outcome.Succeeded()) {
        return Report({kExitDeviceError,
                       "the update failed; the amplifier waits in its upgrade program: run the "
                       "update again"});
    }
    return kExitDone;
}

}  // namespace

int FirmwareCommand(const Arguments& arguments, const Words& words) {
    // Exactly three words: "update", one target option and the image's path.
    if (words.size() != 3 || words[0] != "update") {
        return Report({kExitBadArguments, std::string("usage: tq-dsp ") + kUsage});
    }
    for (const TargetEntry& entry : kTargets) {
        if (words[1] == entry.option) {
            return Update(arguments, entry, words[2]);
        }
    }
    return Report({kExitBadArguments, std::string("usage: tq-dsp ") + kUsage});
}

}  // namespace cli
