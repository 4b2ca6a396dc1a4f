/*
 * Saves and restores the virtual amplifier's kept state as JSON text through cJSON.
 * AmplifierStateText walks the protocol's getters and writes each state and scene name as Base64
 * of its raw bytes, with plain numbers for the rest. ApplyAmplifierStateText parses the text, has
 * ReadKept check and copy every field into a KeptState, reads the scripted faults, and only then
 * pushes the kept values into the protocol through its setters. LoadAmplifierState and
 * SaveAmplifierState wrap these two around a file. Because states travel as raw bytes, their types
 * must keep their size between writing and reading.
 */
#include "virtual_device/state_file.h"

#include <cjson/cJSON.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <type_traits>
#include <vector>

#include "model/base64.h"
#include "model/file_bytes.h"

namespace virtual_device {
namespace {

constexpr const char* kKind = "tq-virtual-amplifier";
constexpr int kFormat = 1;
constexpr int kKtvValues = 10;
// A whole state file is about 0.6 MB; anything far larger is not one.
constexpr size_t kMaxStateFileBytes = 16u << 20;

// BytesText and ValueOfText copy states with memcpy, which is only defined for trivially copyable
// types, so a state type that gains a constructor or virtual member stops the build here.
static_assert(std::is_trivially_copyable_v<AmplifierState>);

using JsonPtr = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// Copies the object's raw bytes, padding included, and encodes them; a state of 300 bytes becomes
// 400 Base64 characters.
template <typename T>
std::string BytesText(const T& value) {
    std::vector<uint8_t> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return model::encodeBase64(bytes);
}

// The decoded length must equal sizeof(T) exactly, so a file written while a state type had
// another size is rejected rather than half filled; `value` is left untouched on any failure.
template <typename T>
bool ValueOfText(const cJSON* item, T& value) {
    if (!cJSON_IsString(item)) {
        return false;
    }
    const std::vector<uint8_t> bytes = model::decodeBase64(item->valuestring);
    if (bytes.size() != sizeof(T)) {
        return false;
    }
    std::memcpy(&value, bytes.data(), sizeof(T));
    return true;
}

// The range is checked on the double before the cast, so out-of-range numbers never reach int; a
// fraction inside the range is truncated, 3.7 reading as 3. With low equal to high, as for
// "format", only that one value passes.
bool IntMember(const cJSON* parent, const char* key, int low, int high, int& value) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(parent, key);
    if (!cJSON_IsNumber(item) || item->valuedouble < low || item->valuedouble > high) {
        return false;
    }
    value = static_cast<int>(item->valuedouble);
    return true;
}

// A number that fits a byte.
bool IntItem(const cJSON* item, int& value) {
    // Packet types and sub-commands are single bytes, hence the fixed 0..255 range.
    if (!cJSON_IsNumber(item) || item->valuedouble < 0 || item->valuedouble > 255) {
        return false;
    }
    value = static_cast<int>(item->valuedouble);
    return true;
}

// Returns null both for a missing member and for an array of the wrong length, so callers need
// only one check.
const cJSON* ArrayMember(const cJSON* parent, const char* key, int length) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(parent, key);
    return cJSON_IsArray(item) && cJSON_GetArraySize(item) == length ? item : nullptr;
}

// Everything the file holds, read in full before any of it is applied.
struct KeptState {
    std::array<AmplifierState, kStateCount> states{};
    std::array<SceneName, kStateCount> names{};
    int validMask = 0;
    McuValues mcu;
    std::array<int, kKtvValues> ktv{};
    // Files from before the versions were kept have none: the amplifier
    // then reports the versions it was started with.
    std::optional<VersionNumber> firmware;
    std::optional<VersionNumber> bootloader;
    // An update cut short leaves the amplifier in its upgrade program, and
    // it stays there through a power cycle until an image is installed.
    bool inUpgradeProgram = false;
};

// Written as [major, minor], the shape ReadVersion expects back.
cJSON* VersionItem(VersionNumber version) {
    cJSON* item = cJSON_CreateArray();
    cJSON_AddItemToArray(item, cJSON_CreateNumber(version.major));
    cJSON_AddItemToArray(item, cJSON_CreateNumber(version.minor));
    return item;
}

// A missing version is fine; one that is there must be [major, minor].
bool ReadVersion(const cJSON* root, const char* key, std::optional<VersionNumber>& version) {
    // An absent key leaves `version` empty, which ApplyAmplifierStateText turns into the version
    // the protocol already reports.
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(root, key);
    if (item == nullptr) {
        return true;
    }
    if (!cJSON_IsArray(item) || cJSON_GetArraySize(item) != 2) {
        return false;
    }
    uint8_t parts[2] = {};
    for (int i = 0; i < 2; ++i) {
        const cJSON* part = cJSON_GetArrayItem(item, i);
        if (!cJSON_IsNumber(part) || part->valuedouble < 0 || part->valuedouble > 255) {
            return false;
        }
        parts[i] = static_cast<uint8_t>(part->valuedouble);
    }
    version = VersionNumber{parts[0], parts[1]};
    return true;
}

bool ReadMcu(const cJSON* root, McuValues& mcu) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(root, "mcu");
    int acc = 0;
    int usb = 0;
    int powerOff = 0;
    // All four members are required; powerOffDelayMs gets the wider 16-bit range because it is
    // stored in a uint16_t.
    if (!cJSON_IsObject(item) || !IntMember(item, "accDelay", 0, 255, acc) ||
        !IntMember(item, "usbPowerOption", 0, 255, usb) ||
        !IntMember(item, "powerOffDelayMs", 0, 65535, powerOff) ||
        !ValueOfText(cJSON_GetObjectItemCaseSensitive(item, "flashVersion"), mcu.flashVersion)) {
        return false;
    }
    mcu.accDelay = static_cast<uint8_t>(acc);
    mcu.usbPowerOption = static_cast<uint8_t>(usb);
    mcu.powerOffDelayMs = static_cast<uint16_t>(powerOff);
    return true;
}

// Checks run from cheapest to costliest: the kind and format first, so a foreign JSON file is
// named as such before anything else is judged, then the required members, the Base64 slots, the
// ktv numbers and the optional members.
bool ReadKept(const cJSON* root, KeptState& kept, std::string& error) {
    const cJSON* kind = cJSON_GetObjectItemCaseSensitive(root, "kind");
    int format = 0;
    if (!cJSON_IsString(kind) || std::strcmp(kind->valuestring, kKind) != 0 ||
        !IntMember(root, "format", kFormat, kFormat, format)) {
        error = "not a virtual amplifier state file";
        return false;
    }
    const cJSON* states = ArrayMember(root, "states", kStateCount);
    const cJSON* names = ArrayMember(root, "names", kStateCount);
    const cJSON* ktv = ArrayMember(root, "ktv", kKtvValues);
    if (states == nullptr || names == nullptr || ktv == nullptr ||
        !IntMember(root, "validMask", 0, 0xFFFF, kept.validMask) || !ReadMcu(root, kept.mcu)) {
        error = "the virtual amplifier state file is incomplete";
        return false;
    }
    for (int i = 0; i < kStateCount; ++i) {
        // A wrong decoded size is the sign of another build's state layout, hence the "another
        // version" wording rather than "incomplete".
        if (!ValueOfText(cJSON_GetArrayItem(states, i), kept.states[static_cast<size_t>(i)]) ||
            !ValueOfText(cJSON_GetArrayItem(names, i), kept.names[static_cast<size_t>(i)])) {
            error = "the virtual amplifier state file was written by another version";
            return false;
        }
    }
    for (int i = 0; i < kKtvValues; ++i) {
        const cJSON* item = cJSON_GetArrayItem(ktv, i);
        // The range admits both signed and unsigned 16-bit values.
        if (!cJSON_IsNumber(item) || item->valuedouble < -32768 || item->valuedouble > 65535) {
            error = "the virtual amplifier state file is incomplete";
            return false;
        }
        // Index i holds the value of sub-command i + 1; sub-command 3 sits at index 2.
        kept.ktv[static_cast<size_t>(i)] = static_cast<int>(item->valuedouble);
    }
    if (!ReadVersion(root, "firmwareVersion", kept.firmware) ||
        !ReadVersion(root, "bootloaderVersion", kept.bootloader)) {
        error = "the virtual amplifier state file has a bad firmware version";
        return false;
    }
    const cJSON* upgrading = cJSON_GetObjectItemCaseSensitive(root, "inUpgradeProgram");
    if (upgrading != nullptr && !cJSON_IsBool(upgrading)) {
        error = "the virtual amplifier state file is incomplete";
        return false;
    }
    // cJSON_IsTrue is false for a missing item, so an older file without the member means normal
    // mode.
    kept.inUpgradeProgram = cJSON_IsTrue(upgrading);
    return true;
}

}  // namespace

std::string AmplifierStateText(const AmplifierProtocol& protocol) {
    JsonPtr root(cJSON_CreateObject(), cJSON_Delete);
    cJSON_AddStringToObject(root.get(), "kind", kKind);
    cJSON_AddNumberToObject(root.get(), "format", kFormat);
    cJSON* states = cJSON_AddArrayToObject(root.get(), "states");
    cJSON* names = cJSON_AddArrayToObject(root.get(), "names");
    for (int i = 0; i < kStateCount; ++i) {
        // Slot i of "states" and of "names" belong together; the reader pairs them by the same
        // index.
        cJSON_AddItemToArray(states, cJSON_CreateString(BytesText(protocol.State(i)).c_str()));
        cJSON_AddItemToArray(names, cJSON_CreateString(BytesText(protocol.Name(i)).c_str()));
    }
    cJSON_AddNumberToObject(root.get(), "validMask", protocol.ValidMask());
    const McuValues mcu = protocol.Mcu();
    cJSON* mcuItem = cJSON_AddObjectToObject(root.get(), "mcu");
    cJSON_AddNumberToObject(mcuItem, "accDelay", mcu.accDelay);
    cJSON_AddNumberToObject(mcuItem, "usbPowerOption", mcu.usbPowerOption);
    cJSON_AddNumberToObject(mcuItem, "powerOffDelayMs", mcu.powerOffDelayMs);
    cJSON_AddStringToObject(mcuItem, "flashVersion", BytesText(mcu.flashVersion).c_str());
    cJSON* ktv = cJSON_AddArrayToObject(root.get(), "ktv");
    // Sub-commands run 1..10, so the array is written from index 0 upwards in that order.
    for (int sub = 1; sub <= kKtvValues; ++sub) {
        cJSON_AddItemToArray(ktv, cJSON_CreateNumber(protocol.KtvValue(static_cast<uint8_t>(sub))));
    }
    cJSON_AddItemToObject(root.get(), "firmwareVersion", VersionItem(protocol.FirmwareVersion()));
    cJSON_AddItemToObject(root.get(), "bootloaderVersion",
                          VersionItem(protocol.BootloaderVersion()));
    cJSON_AddBoolToObject(root.get(), "inUpgradeProgram", protocol.InUpgradeProgram());
    char* printed = cJSON_Print(root.get());
    // cJSON_Print yields null when it cannot allocate; the empty text that follows is what
    // SaveAmplifierState treats as failure.
    std::string text = printed != nullptr ? printed : "";
    cJSON_free(printed);
    return text;
}

namespace {

// Absent, or pairs of a packet type and a sub-command.
bool ReadRequestList(const cJSON* root, const char* key, RequestList& requests) {
    const cJSON* list = cJSON_GetObjectItemCaseSensitive(root, key);
    if (list == nullptr) {
        return true;
    }
    if (!cJSON_IsArray(list)) {
        return false;
    }
    const cJSON* pair = nullptr;
    // Each entry must be a two-item array of bytes; the first bad entry fails the whole list. Good
    // entries are appended to whatever the list already holds.
    cJSON_ArrayForEach(pair, list) {
        int type = 0;
        int subCommand = 0;
        if (!cJSON_IsArray(pair) || cJSON_GetArraySize(pair) != 2 ||
            !IntItem(cJSON_GetArrayItem(pair, 0), type) ||
            !IntItem(cJSON_GetArrayItem(pair, 1), subCommand)) {
            return false;
        }
        requests.emplace_back(static_cast<uint8_t>(type), static_cast<uint8_t>(subCommand));
    }
    return true;
}

}  // namespace

bool ApplyAmplifierStateText(const std::string& text, AmplifierProtocol& protocol,
                             ScriptedFaults& faults, std::string& error) {
    JsonPtr root(cJSON_ParseWithLength(text.data(), text.size()), cJSON_Delete);
    if (!cJSON_IsObject(root.get())) {
        error = "the virtual amplifier state file is not JSON";
        return false;
    }
    // KeptState holds every state and name in full, so it is kept on the heap rather than the
    // stack.
    auto kept = std::make_unique<KeptState>();
    if (!ReadKept(root.get(), *kept, error)) {
        return false;
    }
    // An absent unplugAtReport leaves the fault as it was; a present one must be a number from 1
    // to 2^30.
    if (cJSON_GetObjectItemCaseSensitive(root.get(), "unplugAtReport") != nullptr &&
        !IntMember(root.get(), "unplugAtReport", 1, 1 << 30, faults.unplugAtReport)) {
        error = "the virtual amplifier state file has a bad unplugAtReport";
        return false;
    }
    if (!ReadRequestList(root.get(), "unansweredRequests", faults.unansweredRequests) ||
        !ReadRequestList(root.get(), "bareAnswers", faults.bareAnswers)) {
        error = "the virtual amplifier state file has a bad list of requests";
        return false;
    }
    // The protocol is first touched here, after every kept field has been read and checked, so a
    // rejected file leaves the protocol's state as it was.
    for (int i = 0; i < kStateCount; ++i) {
        protocol.SetState(i, kept->states[static_cast<size_t>(i)]);
        const SceneName& name = kept->names[static_cast<size_t>(i)];
        protocol.SetName(i, std::string(name.begin(), name.end()));
    }
    protocol.SetValidMask(static_cast<uint16_t>(kept->validMask));
    protocol.SetMcu(kept->mcu);
    for (int sub = 1; sub <= kKtvValues; ++sub) {
        protocol.SetKtvValue(static_cast<uint8_t>(sub), kept->ktv[static_cast<size_t>(sub - 1)]);
    }
    // value_or keeps the versions the amplifier was started with when the file has none.
    protocol.SetInstalledVersions(kept->firmware.value_or(protocol.FirmwareVersion()),
                                  kept->bootloader.value_or(protocol.BootloaderVersion()));
    // The upgrade flag is stored as its inverse of the normal-mode switch.
    protocol.SetNormalMode(!kept->inUpgradeProgram);
    return true;
}

bool LoadAmplifierState(const std::filesystem::path& path, AmplifierProtocol& protocol, bool& found,
                        ScriptedFaults& faults, std::string& error) {
    std::error_code code;
    // A missing file returns true with found false, so a first run starts from the amplifier's own
    // defaults.
    found = std::filesystem::exists(path, code);
    if (!found) {
        return true;
    }
    std::string text;
    // The size cap stops a huge unrelated file from being read whole into memory.
    if (model::readWholeFile(path, kMaxStateFileBytes, text) != model::FileReadStatus::Ok) {
        error = "cannot read the virtual amplifier state file";
        return false;
    }
    return ApplyAmplifierStateText(text, protocol, faults, error);
}

bool SaveAmplifierState(const std::filesystem::path& path, const AmplifierProtocol& protocol) {
    const std::string text = AmplifierStateText(protocol);
    // Empty text is never written, so a failed print cannot replace a good state file with
    // nothing.
    return !text.empty() && model::writeFileReplacing(path, text);
}

}  // namespace virtual_device
