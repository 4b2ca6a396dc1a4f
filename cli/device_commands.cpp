// list and info: which amplifiers are attached, and who the chosen one is.
#include <cstdio>
#include <string>

#include "cli/amplifier_session.h"
#include "cli/amplifier_versions.h"
#include "cli/commands.h"
#include "cli/json_out.h"

namespace cli {
namespace {

// The identity fields shared by the JSON of list and info.
void AddIdentity(cJSON* object, const FoundAmplifier& amplifier) {
    cJSON_AddStringToObject(object, "path", amplifier.path.c_str());
    cJSON_AddStringToObject(object, "serial", amplifier.serial.c_str());
    cJSON_AddStringToObject(object, "nickname", amplifier.nickname.c_str());
}

constexpr const char* kUpgradeProgramText =
    "in its upgrade program; finish the update with 'tq-dsp firmware update'";

}  // namespace

// A per-amplifier failure does not stop the listing and still ends with kExitDone; only an empty
// enumeration or a failed Start fails.
int ListCommand(const Arguments& arguments, const Words& words) {
    if (!words.empty()) {
        return Report({kExitBadArguments, "usage: tq-dsp list"});
    }
    std::vector<FoundAmplifier> found;
    {
        // The enumerating session lives only in this block, so its lock and backend are destroyed
        // before each per-amplifier session takes its own.
        AmplifierSession probe(arguments);
        if (auto failure = probe.Start()) {
            return Report(*failure);
        }
        found = probe.List();
    }
    if (found.empty()) {
        return Report({kExitNoDevice, "no amplifier found; connect one or use --virtual-device"});
    }
    JsonPtr all = NewJsonArray();
    for (const FoundAmplifier& amplifier : found) {
        // Each amplifier is asked in turn for its model and firmware.
        Arguments one = arguments;
        // A copy of the arguments with --device set to this path makes Choose pick exactly this
        // amplifier.
        one.device = amplifier.path;
        AmplifierSession session(one);
        Versions versions;
        std::optional<Failure> failure = session.Start();
        if (!failure) {
            failure = ReadHandshakeVersions(session, versions);
        }
        // On failure, model and firmware show "?"; in the upgrade program, the model shows "?" and
        // the firmware shows "upgrade program".
        const bool known = !failure && !versions.upgradeProgram;
        const std::string model = known ? std::to_string(versions.model) : "?";
        const std::string firmware = failure                   ? "?"
                                     : versions.upgradeProgram ? "upgrade program"
                                                               : versions.firmware;
        if (arguments.json) {
            cJSON* item = cJSON_CreateObject();
            AddIdentity(item, amplifier);
            cJSON_AddStringToObject(item, "model", model.c_str());
            // JSON gives an empty firmware unless the model and firmware were read.
            cJSON_AddStringToObject(item, "firmware", known ? firmware.c_str() : "");
            cJSON_AddBoolToObject(item, "upgradeProgram", !failure && versions.upgradeProgram);
            if (failure) {
                cJSON_AddStringToObject(item, "error", failure->message.c_str());
            }
            cJSON_AddItemToArray(all.get(), item);
        } else {
            std::printf("%s\t%s\t%s\tmodel %s\tfirmware %s\n", amplifier.path.c_str(),
                        amplifier.serial.c_str(), amplifier.nickname.c_str(), model.c_str(),
                        firmware.c_str());
        }
    }
    if (arguments.json) {
        // The JSON array is printed once, after every amplifier has been asked.
        PrintJson(all.get());
    }
    return kExitDone;
}

int InfoCommand(const Arguments& arguments, const Words& words) {
    if (!words.empty()) {
        return Report({kExitBadArguments, "usage: tq-dsp info"});
    }
    AmplifierSession session(arguments);
    Versions versions;
    std::optional<Failure> failure = session.Start();
    if (!failure) {
        // info also asks for the flash and boot-loader versions; any failure is reported and ends
        // the command.
        failure = ReadAllVersions(session, versions);
    }
    if (failure) {
        return Report(*failure);
    }
    const FoundAmplifier& amplifier = session.Chosen();
    if (arguments.json) {
        JsonPtr item = NewJsonObject();
        AddIdentity(item.get(), amplifier);
        cJSON_AddStringToObject(item.get(), "manufacturer", amplifier.manufacturer.c_str());
        cJSON_AddStringToObject(item.get(), "product", amplifier.product.c_str());
        // In the upgrade program no model is known, so JSON gets null and text gets "not reported"
        // through ModelText.
        if (versions.upgradeProgram) {
            cJSON_AddNullToObject(item.get(), "model");
        } else {
            cJSON_AddNumberToObject(item.get(), "model", versions.model);
        }
        cJSON_AddStringToObject(item.get(), "firmware", versions.firmware.c_str());
        cJSON_AddStringToObject(item.get(), "dspFlash", versions.dspFlash.c_str());
        cJSON_AddStringToObject(item.get(), "bootloader", versions.bootloader.c_str());
        cJSON_AddBoolToObject(item.get(), "upgradeProgram", versions.upgradeProgram);
        PrintJson(item.get());
        return kExitDone;
    }
    std::printf("path:         %s\n", amplifier.path.c_str());
    std::printf("serial:       %s\n", amplifier.serial.c_str());
    std::printf("nickname:     %s\n", amplifier.nickname.c_str());
    std::printf("manufacturer: %s\n", amplifier.manufacturer.c_str());
    std::printf("product:      %s\n", amplifier.product.c_str());
    std::printf("model:        %s\n", ModelText(versions).c_str());
    std::printf("firmware:     %s\n", ShownVersion(versions.firmware).c_str());
    std::printf("dsp flash:    %s\n", ShownVersion(versions.dspFlash).c_str());
    std::printf("bootloader:   %s\n", ShownVersion(versions.bootloader).c_str());
    std::printf("state:        %s\n", versions.upgradeProgram ? kUpgradeProgramText : "running");
    return kExitDone;
}

}  // namespace cli
