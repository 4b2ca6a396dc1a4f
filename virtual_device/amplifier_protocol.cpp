/*
 * Answers the host's frames for a virtual amplifier. Handle passes each frame first to the upgrade
 * handler, then drops or cuts short the frames the amplifier would not answer, and routes the rest
 * by packet type to the microcontroller, flash, karaoke or DSP handler. The working state, the ten
 * scene slots, their names, the stored mask and the other kept values sit under mLock; the sets of
 * unanswered and bare requests sit under their own mutex. Reboots run on detached threads that
 * hold only a weak pointer to the amplifier, so they never hold mLock while they sleep.
 */
#include "virtual_device/amplifier_protocol.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "device/request_catalogue.h"

namespace virtual_device {
namespace {

// Packet types and operations, as the device firmware names them.
constexpr uint8_t kDsp = 1;
constexpr uint8_t kFlash = 2;
constexpr uint8_t kMcu = 3;
constexpr uint8_t kKtv = 7;
// kSet and kGet are the operations a host frame carries; kUpdate answers a get and kAck answers a
// set, with kReady or kNotReady as its status byte.
constexpr uint8_t kSet = 0xBB;
constexpr uint8_t kGet = 0x66;
constexpr uint8_t kUpdate = 0xDD;
constexpr uint8_t kAck = 0xEE;
constexpr uint8_t kReady = 0x0A;
constexpr uint8_t kNotReady = 0x60;

// Microcontroller sub-commands.
constexpr uint8_t kHandshake = 0x08;
constexpr uint8_t kFlashVersion = 0x0B;
constexpr uint8_t kBootloaderVersion = 0x0C;
constexpr uint8_t kPcConnect = 0x1F;
constexpr uint8_t kFactoryDefault = 0x90;
constexpr uint8_t kPowerOffDelay = 0x91;
constexpr uint8_t kAcc = 0x92;
constexpr uint8_t kUsbPowerPin = 0x95;
constexpr uint8_t kUpgradeProgram = 0xF0;

// Flash (scene) sub-commands, each taking the scene byte as its first data byte.
constexpr uint8_t kSave = 0x08;
constexpr uint8_t kRead = 0x09;
constexpr uint8_t kDelete = 0x0A;
constexpr uint8_t kName = 0x0B;
constexpr uint8_t kSceneId = 0x0E;
constexpr uint8_t kValid = 0x0F;

// Karaoke sub-commands; a karaoke sub-command is also its index into mKtv.
constexpr uint8_t kEchoDelay = 0x05;
constexpr uint8_t kBassGain = 0x09;
constexpr uint8_t kTrebleGain = 0x0A;

// The device drops off the bus shortly after acknowledging a factory reset
// and enumerates again once its firmware has restarted.
// Erasing the scenes takes the amplifier a while before it acknowledges a
// factory default; it drops off the bus shortly after.
constexpr auto kFlashEraseTime = std::chrono::milliseconds(800);
// The pause between the last answer and leaving the bus, used by both the factory-default and the
// upgrade reboots.
constexpr auto kRebootDelay = std::chrono::milliseconds(50);

// The amplifier drops off the bus shortly after its last answer and is back
// once its restart is over (on the restarting thread).
void RestartSoon(const std::weak_ptr<VirtualAmplifier>& weak, std::chrono::milliseconds away) {
    // Each step locks the weak pointer anew, so the sleeping thread never keeps the amplifier
    // alive; an amplifier destroyed before a step makes that step do nothing.
    std::this_thread::sleep_for(kRebootDelay);
    if (auto amplifier = weak.lock()) {
        amplifier->LeaveBusForRestart();
    }
    std::this_thread::sleep_for(away);
    if (auto amplifier = weak.lock()) {
        amplifier->ReturnFromRestart();
    }
}

// The static_cast narrows each version to a byte, so a value above 255 wraps: 300 becomes 44.
UpgradeSettings UpgradeSettingsOf(const ProtocolOptions& options) {
    UpgradeSettings settings;
    settings.firmware = {static_cast<uint8_t>(options.masterVersion),
                         static_cast<uint8_t>(options.slaveVersion)};
    settings.bootloader = {static_cast<uint8_t>(options.bootloaderMajor),
                           static_cast<uint8_t>(options.bootloaderMinor)};
    settings.chipEraseTime = std::chrono::milliseconds(options.chipEraseMs);
    settings.notReadyEvery = options.notReadyEvery;
    settings.notReadyTime = std::chrono::milliseconds(options.notReadyMs);
    settings.refuseStart = options.refuseUpgradeStart;
    return settings;
}

// A missing byte reads as 0, so a short frame sets the absent values to zero instead of failing:
// for data {5}, At(data, 1) is 0.
uint8_t At(const std::vector<uint8_t>& data, size_t index) {
    return index < data.size() ? data[index] : 0;
}

// Slots are 1 to 10; 0 is the working state, which no save, load or delete may address.
bool IsSlot(int scene) {
    return scene >= 1 && scene <= 10;
}

// An erased slot reports all 0xFF bytes, while the working state's name is all zeros.
SceneName ErasedName() {
    SceneName name;
    name.fill(0xFF);
    return name;
}

}  // namespace

AmplifierProtocol::AmplifierProtocol(ProtocolOptions options)
    : mOptions(options),
      mDefaults(DefaultState()),
      mUpgrade(UpgradeSettingsOf(options)),
      mNoise(options.noiseSeed),
      mCar(options.calibration.carSeed),
      mCalibration(options.calibration) {
    // Both clocks count milliseconds from this one instant; a test can replace either one later.
    const auto start = std::chrono::steady_clock::now();
    mNoiseClock = [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    };
    mCalibrationClock = mNoiseClock;
    // ResetLocked expects mLock held, so the constructor takes it too.
    std::lock_guard<std::mutex> hold(mLock);
    ResetLocked();
}

void AmplifierProtocol::SetNoiseClock(std::function<int64_t()> nowMs) {
    std::lock_guard<std::mutex> hold(mLock);
    mNoiseClock = std::move(nowMs);
}

float AmplifierProtocol::InputNoiseDb(int input) const {
    std::lock_guard<std::mutex> hold(mLock);
    return InputNoiseLocked(input);
}

float AmplifierProtocol::InputNoiseLocked(int input) const {
    // The source code minus kSourceCodeBase indexes sourceInputs. A source out of range has no
    // inputs, so every input reads as silence; so does an input beyond the source's count, e.g.
    // any input on coaxial, whose count is 0 by default.
    const int source = mStates[0].sourceCode - kSourceCodeBase;
    const int inputs = source >= 0 && source < kAmpSources
                           ? mOptions.sourceInputs[static_cast<size_t>(source)]
                           : 0;
    if (input < 0 || input >= inputs) {
        return kSilentInputDb;
    }
    return mNoise.LevelDb(input, mNoiseClock());
}

std::shared_ptr<AmplifierProtocol> AmplifierProtocol::InstallOn(
    const std::shared_ptr<VirtualAmplifier>& amplifier, ProtocolOptions options) {
    // The handler captures a shared pointer, so the amplifier keeps the protocol alive, while the
    // protocol points back only weakly, which leaves no cycle.
    auto protocol = std::make_shared<AmplifierProtocol>(options);
    protocol->mAmplifier = amplifier;
    amplifier->SetDefaultHandler(
        [protocol](const HostFrame& frame, Replies& replies) { protocol->Handle(frame, replies); });
    return protocol;
}

AmplifierState AmplifierProtocol::DefaultState() const {
    AmplifierState state = MakeDefaultAmplifierState(mOptions.outputChannels);
    // With eqPrecision each default band's qFraction is multiplied by 100; the cast to uint16_t
    // wraps any product above 65535.
    if (mOptions.eqPrecision) {
        for (ChannelState& channel : state.channels) {
            for (EqBandState& band : channel.eq) {
                band.qFraction = static_cast<uint16_t>(band.qFraction * 100);
            }
        }
    }
    return state;
}

void AmplifierProtocol::ResetLocked() {
    // Every state, slots included, returns to the defaults; every slot's name is erased, while the
    // working state's name is zeroed.
    mStates.fill(mDefaults);
    mNames.fill(ErasedName());
    mNames[0].fill(0);
    mValidMask = 0;
    mCurrentScene = 0;
    // A factory default keeps the firmware the amplifier runs.
    const std::array<uint8_t, 4> flashVersion = mMcu.flashVersion;
    // The other microcontroller values return to McuValues' defaults.
    mMcu = McuValues{};
    mMcu.flashVersion = flashVersion;
    mKtv = {0, 60, 60, 0, 0, 0, 0, 0, 0, 0, 0};
    // The DSP memory and any calibration run are cleared as well.
    mMemory.Clear();
    mCalibration.Forget();
}

void AmplifierProtocol::FactoryReset() {
    std::lock_guard<std::mutex> hold(mLock);
    ResetLocked();
}

// Beyond the slots the mutable lookup gives nullptr, so a setting for such a scene changes
// nothing, while the const lookup gives mDefaults, so a query still gets an answer.
AmplifierState* AmplifierProtocol::StateOf(uint8_t scene) {
    return scene < kStateCount ? &mStates[scene] : nullptr;
}

const AmplifierState* AmplifierProtocol::StateOf(uint8_t scene) const {
    return scene < kStateCount ? &mStates[scene] : &mDefaults;
}

const AmplifierState* AmplifierProtocol::StateAskedOf(uint8_t scene) const {
    // While a scene opened by a read-back is still opening, its answers come from the scene open
    // before. E.g. opening 3 while 2 was open, with a 200 ms open time, answers about 3 come from
    // state 2 for 200 ms. Scene 0 never waits.
    const bool opening =
        scene != 0 && scene == mOpenScene && std::chrono::steady_clock::now() < mOpenReadyAt;
    return StateOf(opening ? mOpenBefore : scene);
}

AmplifierState AmplifierProtocol::State(int index) const {
    std::lock_guard<std::mutex> hold(mLock);
    // An index outside 0..10 gets a copy of the defaults.
    return index >= 0 && index < kStateCount ? mStates[index] : mDefaults;
}

void AmplifierProtocol::SetState(int index, const AmplifierState& state) {
    std::lock_guard<std::mutex> hold(mLock);
    if (index >= 0 && index < kStateCount) {
        mStates[index] = state;
    }
}

SceneName AmplifierProtocol::Name(int scene) const {
    std::lock_guard<std::mutex> hold(mLock);
    return scene >= 0 && scene < kStateCount ? mNames[scene] : ErasedName();
}

void AmplifierProtocol::SetName(int scene, const std::string& name) {
    std::lock_guard<std::mutex> hold(mLock);
    if (scene < 0 || scene >= kStateCount) {
        return;
    }
    // Zeroing first keeps no tail of a longer old name; a name longer than 16 bytes is cut to 16.
    mNames[scene].fill(0);
    std::copy_n(name.begin(), std::min<size_t>(name.size(), kNameBytes), mNames[scene].begin());
}

uint16_t AmplifierProtocol::ValidMask() const {
    std::lock_guard<std::mutex> hold(mLock);
    return mValidMask;
}

void AmplifierProtocol::SetSceneOpenTime(std::chrono::milliseconds time) {
    std::lock_guard<std::mutex> hold(mLock);
    mSceneOpenTime = time;
}

void AmplifierProtocol::SetValidMask(uint16_t mask) {
    std::lock_guard<std::mutex> hold(mLock);
    mValidMask = mask;
}

int AmplifierProtocol::CurrentSceneId() const {
    std::lock_guard<std::mutex> hold(mLock);
    return mCurrentScene;
}

McuValues AmplifierProtocol::Mcu() const {
    std::lock_guard<std::mutex> hold(mLock);
    return mMcu;
}

int AmplifierProtocol::KtvValue(uint8_t subCommand) const {
    std::lock_guard<std::mutex> hold(mLock);
    // Index 0 is readable but SetKtvValue and HandleKtv never write it; they take 1..10 only.
    return subCommand < mKtv.size() ? mKtv[subCommand] : 0;
}

void AmplifierProtocol::SetKtvValue(uint8_t subCommand, int value) {
    std::lock_guard<std::mutex> hold(mLock);
    if (subCommand >= 1 && subCommand < mKtv.size()) {
        mKtv[subCommand] = value;
    }
}

void AmplifierProtocol::SetMcu(const McuValues& values) {
    std::lock_guard<std::mutex> hold(mLock);
    mMcu = values;
}

uint32_t AmplifierProtocol::Memory(uint32_t address) const {
    std::lock_guard<std::mutex> hold(mLock);
    return mMemory.Read(address, mStates[0]);
}

void AmplifierProtocol::SetNormalMode(bool normal) {
    std::lock_guard<std::mutex> hold(mLock);
    mUpgrade.SetInUpgradeProgram(!normal);
}

bool AmplifierProtocol::InUpgradeProgram() const {
    std::lock_guard<std::mutex> hold(mLock);
    return mUpgrade.InUpgradeProgram();
}

VersionNumber AmplifierProtocol::FirmwareVersion() const {
    std::lock_guard<std::mutex> hold(mLock);
    return mUpgrade.Firmware();
}

VersionNumber AmplifierProtocol::BootloaderVersion() const {
    std::lock_guard<std::mutex> hold(mLock);
    return mUpgrade.Bootloader();
}

void AmplifierProtocol::SetInstalledVersions(VersionNumber firmware, VersionNumber bootloader) {
    std::lock_guard<std::mutex> hold(mLock);
    mUpgrade.SetInstalled(firmware, bootloader);
}

std::vector<uint8_t> AmplifierProtocol::ReceivedImage() const {
    std::lock_guard<std::mutex> hold(mLock);
    return mUpgrade.ReceivedImage();
}

int AmplifierProtocol::UpgradeCount() const {
    std::lock_guard<std::mutex> hold(mLock);
    return mUpgrade.UpgradeCount();
}

bool AmplifierProtocol::HandleUpgrade(const HostFrame& frame, Replies& replies) {
    // A unique_lock lets the lock go before the reboot is scheduled. An installed image's flash
    // version replaces the microcontroller's, so a flash version request then reports it.
    std::unique_lock<std::mutex> hold(mLock);
    const UpgradeOutcome outcome = mUpgrade.Handle(frame, replies);
    if (outcome.flashVersion) {
        mMcu.flashVersion = *outcome.flashVersion;
    }
    hold.unlock();
    if (outcome.reboot != UpgradeReboot::kNone) {
        ScheduleUpgradeReboot();
    }
    return outcome.handled;
}

void AmplifierProtocol::ScheduleUpgradeReboot() {
    // The detached thread lets Handle return and its reply go out before the amplifier drops off
    // the bus.
    std::weak_ptr<VirtualAmplifier> weak = mAmplifier;
    const auto rebootTime = std::chrono::milliseconds(mOptions.upgradeRebootMs);
    std::thread([weak, rebootTime] { RestartSoon(weak, rebootTime); }).detach();
}

void AmplifierProtocol::LeaveUnanswered(uint8_t type, uint8_t subCommand) {
    std::lock_guard<std::mutex> hold(mUnansweredLock);
    mUnanswered.emplace(type, subCommand);
}

void AmplifierProtocol::AnswerBare(uint8_t type, uint8_t subCommand) {
    std::lock_guard<std::mutex> hold(mUnansweredLock);
    mBare.emplace(type, subCommand);
}

bool AmplifierProtocol::IsIn(const std::set<std::pair<uint8_t, uint8_t>>& requests,
                             const HostFrame& frame) const {
    std::lock_guard<std::mutex> hold(mUnansweredLock);
    // Only get requests match, so a set of a listed request is still acknowledged.
    return frame.operation == kGet && requests.contains({frame.type, frame.subCommand});
}

// The order matters: upgrade commands come first, then in the upgrade program every frame but a
// microcontroller one is dropped, then unlisted gets, unanswered gets and bare gets, and only then
// the type's handler.
void AmplifierProtocol::Handle(const HostFrame& frame, Replies& replies) {
    if (HandleUpgrade(frame, replies)) {
        return;
    }
    if (frame.type != kMcu && InUpgradeProgram()) {
        return;  // the upgrade program knows only the microcontroller's commands
    }
    if (frame.operation == kGet && mIgnoreUnlisted.load() &&
        !device::IsCatalogueRequest(frame.type, frame.subCommand)) {
        mUnlistedIgnored.fetch_add(1);
        return;
    }
    if (IsIn(mUnanswered, frame)) {
        return;
    }
    if (IsIn(mBare, frame)) {
        // A bare answer carries the sub-command with no data.
        replies.Frame(frame.type, frame.subCommand, kUpdate);
        return;
    }
    switch (frame.type) {
        case kMcu:
            HandleMcu(frame, replies);
            return;
        case kFlash:
            HandleFlash(frame, replies);
            return;
        case kKtv:
            HandleKtv(frame, replies);
            return;
        case kDsp:
            HandleDsp(frame, replies);
            return;
        default:
            // For an unknown type a set is acknowledged ready, and a get gets no answer.
            if (frame.operation == kSet) {
                replies.Frame(frame.type, frame.subCommand, kAck, {kReady});
            }
            return;
    }
}

void AmplifierProtocol::HandleMcu(const HostFrame& frame, Replies& replies) {
    const uint8_t sub = frame.subCommand;
    // PC connect returns before taking the lock and sends nothing.
    if (sub == kPcConnect) {
        return;  // never answered
    }
    std::unique_lock<std::mutex> hold(mLock);
    // The handshake is answered the same way for a get or a set; in the upgrade program it reports
    // 0xF0 with three zero bytes in place of the model and version.
    if (sub == kHandshake) {
        if (!mUpgrade.InUpgradeProgram()) {
            const VersionNumber version = mUpgrade.Firmware();
            replies.Frame(
                kMcu, sub, kUpdate,
                {0x00, static_cast<uint8_t>(mOptions.modelId), version.major, version.minor});
        } else {
            replies.Frame(kMcu, sub, kUpdate, {kUpgradeProgram, 0, 0, 0});
        }
        return;
    }
    // A get of an unknown sub-command still gets an update, with no data, so each get gets one
    // reply.
    if (frame.operation == kGet) {
        std::vector<uint8_t> data;
        switch (sub) {
            case kPowerOffDelay:
                // Big-endian: 1500 ms goes as {0x05, 0xDC}.
                data = {static_cast<uint8_t>(mMcu.powerOffDelayMs >> 8),
                        static_cast<uint8_t>(mMcu.powerOffDelayMs)};
                break;
            case kAcc:
                data = {mMcu.accDelay};
                break;
            case kUsbPowerPin:
                data = {mMcu.usbPowerOption};
                break;
            case kFlashVersion:
                data.assign(mMcu.flashVersion.begin(), mMcu.flashVersion.end());
                break;
            case kBootloaderVersion:
                data = {mUpgrade.BootloaderReport()};
                break;
            default:
                break;
        }
        replies.Frame(kMcu, sub, kUpdate, data);
        return;
    }
    switch (sub) {
        case kPowerOffDelay:
            // {0x05, 0xDC} gives 1500; a missing second byte gives 0x0500.
            mMcu.powerOffDelayMs =
                static_cast<uint16_t>(At(frame.data, 0) << 8 | At(frame.data, 1));
            break;
        case kAcc:
            mMcu.accDelay = At(frame.data, 0);
            break;
        case kUsbPowerPin:
            mMcu.usbPowerOption = At(frame.data, 0);
            break;
        case kFactoryDefault:
            // The lock is released before the reboot thread starts; with a reboot the
            // acknowledgement is not sent here but by that thread once the erase time has passed.
            ResetLocked();
            hold.unlock();
            if (mOptions.rebootOnFactoryDefault) {
                ScheduleReboot();  // acknowledges once its flash is erased
            } else {
                replies.Frame(kMcu, sub, kAck, {kReady});
            }
            return;
        default:
            break;
    }
    replies.Frame(kMcu, sub, kAck, {kReady});
}

void AmplifierProtocol::ScheduleReboot() {
    std::weak_ptr<VirtualAmplifier> weak = mAmplifier;
    const auto rebootTime = std::chrono::milliseconds(mOptions.rebootMs);
    std::thread([weak, rebootTime] {
        // Sends the acknowledgement through the amplifier directly, 800 ms after the request; then
        // RestartSoon drops it off the bus 50 ms later and brings it back after rebootMs.
        std::this_thread::sleep_for(kFlashEraseTime);
        if (auto amplifier = weak.lock()) {
            amplifier->SendFrame(kMcu, kFactoryDefault, kAck, {kReady});
        }
        RestartSoon(weak, rebootTime);
    }).detach();
}

void AmplifierProtocol::HandleFlash(const HostFrame& frame, Replies& replies) {
    const uint8_t sub = frame.subCommand;
    // The scene byte, 0 when the frame has no data.
    const uint8_t scene = At(frame.data, 0);
    std::lock_guard<std::mutex> hold(mLock);
    if (frame.operation == kGet) {
        std::vector<uint8_t> data;
        // The name answer is the scene byte followed by 16 name bytes; a scene beyond the slots
        // reads as erased.
        if (sub == kName) {
            data.push_back(scene);
            const SceneName name = scene < kStateCount ? mNames[scene] : ErasedName();
            data.insert(data.end(), name.begin(), name.end());
        } else if (sub == kSceneId) {
            data = {static_cast<uint8_t>(mCurrentScene)};
        } else if (sub == kValid) {
            // High byte first; bit k-1 stands for slot k, so slots 1 and 3 give 0x0005, sent as
            // {0x00, 0x05}.
            data = {static_cast<uint8_t>(mValidMask >> 8), static_cast<uint8_t>(mValidMask)};
        }
        replies.Frame(kFlash, sub, kUpdate, data);
        return;
    }
    uint8_t status = kReady;
    switch (sub) {
        case kSave:
            // (k, 0) stores the working state in slot k; (k, 1) stores at once
            // what the host has just sent addressed to scene k, as a whole
            // configuration does before it saves each slot.
            if (IsSlot(scene)) {
                // Any second byte but 0 leaves the slot's content and the current scene as they
                // are and only marks the slot stored.
                if (At(frame.data, 1) == 0) {
                    mStates[scene] = mStates[0];
                    mCurrentScene = scene;
                }
                // Scene 3 sets bit 2, ORing in 0x0004.
                mValidMask = static_cast<uint16_t>(mValidMask | 1u << (scene - 1));
                replies.After(mOptions.sceneSaveTime);
            } else {
                // Scene 0 or any above 10 is refused with not ready, and nothing changes.
                status = kNotReady;
            }
            break;
        case kRead:
            // (k, 0) loads slot k; (k, 255) and (0, 0) frame a read-back.
            if (IsSlot(scene) && At(frame.data, 1) == 0) {
                mStates[0] = mStates[scene];
                mCurrentScene = scene;
                replies.After(mOptions.sceneLoadTime);
            } else if (IsSlot(scene) && scene != mOpenScene) {
                // Acknowledged at once; the scene is readable a little later.
                mOpenBefore = mOpenScene;
                mOpenScene = scene;
                mOpenReadyAt = std::chrono::steady_clock::now() + mSceneOpenTime;
            }
            break;
        case kDelete:
            if (IsSlot(scene)) {
                mStates[scene] = mDefaults;
                mNames[scene] = ErasedName();
                // Scene 3 clears bit 2, leaving the other slots' bits.
                mValidMask = static_cast<uint16_t>(mValidMask & ~(1u << (scene - 1)));
                replies.After(mOptions.sceneDeleteTime);
            } else {
                status = kNotReady;
            }
            break;
        case kName:
            if (scene < kStateCount) {
                // The length byte is capped at 16 and by the bytes the frame holds. Any scene up
                // to 10, the working state too, takes a name; a scene beyond is acknowledged ready
                // with nothing stored.
                const size_t length = std::min<size_t>(At(frame.data, 1), kNameBytes);
                mNames[scene].fill(0);
                for (size_t i = 0; i < length && 2 + i < frame.data.size(); ++i) {
                    mNames[scene][i] = frame.data[2 + i];
                }
            }
            break;
        default:
            break;
    }
    // The acknowledgement echoes the scene byte after the status.
    replies.Frame(kFlash, sub, kAck, {status, scene});
}

void AmplifierProtocol::HandleKtv(const HostFrame& frame, Replies& replies) {
    const uint8_t sub = frame.subCommand;
    std::lock_guard<std::mutex> hold(mLock);
    // Only 1..10 are kept; a get of any other sub-command is answered with no data, a set
    // acknowledged ready and ignored.
    const bool known = sub >= 1 && sub < mKtv.size();
    if (frame.operation == kGet) {
        std::vector<uint8_t> data;
        if (known) {
            const int value = mKtv[sub];
            data = sub == kEchoDelay ? std::vector<uint8_t>{static_cast<uint8_t>(value >> 8),
                                                            static_cast<uint8_t>(value)}
                                     : std::vector<uint8_t>{static_cast<uint8_t>(value)};
        }
        replies.Frame(kKtv, sub, kUpdate, data);
        return;
    }
    if (known) {
        // The echo delay comes as a 16-bit word; the tone gains are signed.
        const uint8_t first = At(frame.data, 0);
        if (sub == kEchoDelay) {
            mKtv[sub] = first << 8 | At(frame.data, 1);
        } else if (sub == kBassGain || sub == kTrebleGain) {
            // The tone gains are stored signed: 0xF6 becomes -10, and a get casts it back to 0xF6.
            mKtv[sub] = static_cast<int8_t>(first);
        } else {
            mKtv[sub] = first;
        }
    }
    replies.Frame(kKtv, sub, kAck, {kReady});
}

void AmplifierProtocol::HandleDsp(const HostFrame& frame, Replies& replies) {
    // The bus generation is read before mLock is taken; NotePowerLocked then loses a calibration
    // run that a power cycle has cut short.
    const uint64_t generation = BusGeneration();
    std::lock_guard<std::mutex> hold(mLock);
    NotePowerLocked(generation);
    if (frame.operation == kGet) {
        replies.Frame(kDsp, frame.subCommand, kUpdate, GetDsp(frame));
        return;
    }
    // Each set is acknowledged ready, whether or not its sub-command has a handler or its scene
    // exists.
    SetDsp(frame);
    replies.Frame(kDsp, frame.subCommand, kAck, {kReady});
}

}  // namespace virtual_device
