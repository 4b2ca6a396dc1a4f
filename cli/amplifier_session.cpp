/*
 * AmplifierSession holds one command's connection to one amplifier, from picking the backend to
 * closing the link. Start must run first: it takes the single-instance lock and makes a HIDAPI
 * backend, or builds the virtual demo amplifier, which can be loaded from a state file with
 * scripted faults. List enumerates the matching devices and Choose picks one by path or serial;
 * OpenLink combines the two and opens a DeviceLink over the shared backend. Open stops after the
 * handshake, while Connect reads the working state, checks the mode and model, and enables the
 * command queue. The destructor flushes queued commands, closes the link and saves the virtual
 * state.
 */
#include "cli/amplifier_session.h"

#include <chrono>
#include <thread>

#include "app/log.h"
#include "app/model_record.h"
#include "app/settings.h"
#include "app/startup.h"
#include "cli/progress_report.h"
#include "device/hidapi_backend.h"
#include "jobs/state_readback.h"
#include "model/device_names.h"
#include "model/main_volume_map.h"
#include "platform/file_names.h"
#include "platform/text_util.h"
#include "virtual_device/state_file.h"
#include "virtual_device/virtual_hid_backend.h"

namespace cli {
namespace {

// Queued commands are answered within the reply time-out each; a write-out
// queues a few dozen at most.
constexpr auto kQueueFlushTime = std::chrono::seconds(30);
// The flush loop sleeps this long between checks, so a full 30 s wait makes at most about 6000
// checks.
constexpr auto kQueuePollPeriod = std::chrono::milliseconds(5);

// The program's own virtual amplifier goes by this serial number too.
constexpr const wchar_t* kVirtualSerial = L"VTA3300-DEMO";

using app::Cfg;

// Every link fault in this file is reported with the device-error exit code through this helper.
Failure DeviceError(const std::string& message) {
    return {kExitDeviceError, message};
}

}  // namespace

AmplifierSession::AmplifierSession(const Arguments& arguments)
    : mVirtual(arguments.virtualDevice),
      mStateFile(arguments.virtualStateFile),
      mWanted(arguments.device),
      mQuiet(arguments.quiet) {}

// Teardown runs only when a link was opened: queued changes get the flush time before command
// control is disabled and the device is closed. A flush failure is dropped here, because a
// destructor cannot return it. The virtual state is saved whether or not a link existed.
AmplifierSession::~AmplifierSession() {
    if (mLink) {
        FlushQueued();
        mLink->DisableCmdCtrl();
        mLink->CloseHIDDevice(true);
        mLink.reset();
    }
    SaveVirtualState();
}

std::optional<Failure> AmplifierSession::Start() {
    // A real amplifier needs the lock and the HIDAPI backend; the virtual path below needs
    // neither.
    if (!mVirtual) {
        // The program holds this lock while it runs. Two processes on one
        // amplifier would each take the other's replies, and the program's
        // upkeep would break into a firmware update.
        mInstance = std::make_unique<platform::SingleInstanceLock>(app::InstanceMutexName());
        if (!mInstance->IsFirstInstance()) {
            return DeviceError(
                "TQ DSP Audio or another tq-dsp is using the amplifiers; close it, then run "
                "tq-dsp again");
        }
        // The backend is made only once the lock is held, and no device is opened yet.
        mBackend = std::make_shared<device::HidapiBackend>();
        return std::nullopt;
    }
    // The new virtual backend is given this one demo amplifier, so List finds it under the same
    // serial.
    mDemo = virtual_device::MakeDemoAmplifier(kVirtualSerial);
    auto backend = std::make_shared<virtual_device::VirtualHidBackend>();
    backend->Add(mDemo.amplifier);
    mBackend = backend;
    // Without a state file the demo starts from its defaults, and mStateUsable stays false, so
    // nothing is saved at exit.
    if (mStateFile.empty()) {
        return std::nullopt;
    }
    bool found = false;
    virtual_device::ScriptedFaults faults;
    std::string error;
    // When loading fails, mStateUsable stays false, so the destructor does not overwrite a file it
    // could not read.
    if (!virtual_device::LoadAmplifierState(platform::PathFromUtf8(mStateFile), *mDemo.protocol,
                                            found, faults, error)) {
        return Failure{kExitBadFile, error + " '" + mStateFile + "'; remove it to start afresh"};
    }
    mStateUsable = true;
    // Scripted faults are applied to the demo: an unplug at the given report count (zero or less
    // means none), requests left unanswered, and requests answered bare.
    if (faults.unplugAtReport > 0) {
        mDemo.amplifier->UnplugAtReport(faults.unplugAtReport);
    }
    for (const auto& [type, subCommand] : faults.unansweredRequests) {
        mDemo.protocol->LeaveUnanswered(type, subCommand);
    }
    for (const auto& [type, subCommand] : faults.bareAnswers) {
        mDemo.protocol->AnswerBare(type, subCommand);
    }
    return std::nullopt;
}

void AmplifierSession::SaveVirtualState() {
    // There is nothing to save when no state file was loaded, or when the real backend is in use,
    // because mDemo.protocol is then unset.
    if (!mStateUsable || !mDemo.protocol) {
        return;
    }
    if (!virtual_device::SaveAmplifierState(platform::PathFromUtf8(mStateFile), *mDemo.protocol)) {
        app::Log("tq-dsp: cannot write the virtual amplifier state %s\n", mStateFile.c_str());
    }
}

std::vector<FoundAmplifier> AmplifierSession::List() {
    std::vector<FoundAmplifier> found;
    // With no backend (Start not run or failed) or a failed Init the list is empty, and Choose
    // turns an empty list into kExitNoDevice.
    if (mBackend == nullptr || mBackend->Init() != 0) {
        return found;
    }
    for (const device::HidDeviceInfo& info :
         mBackend->Enumerate(device::kAmplifierVendorId, device::kAmplifierProductId)) {
        // Each entry is checked again against both ids, even though Enumerate was asked for
        // exactly these.
        if (info.vendorId != device::kAmplifierVendorId ||
            info.productId != device::kAmplifierProductId) {
            continue;
        }
        FoundAmplifier amplifier;
        amplifier.path = info.path;
        // The nickname is looked up under the DeviceNickNames setting by the device key, with the
        // serial itself as the default.
        amplifier.serial = model::DeviceNameOf(platform::WideToUtf8(info.serialNumber), info.path);
        amplifier.nickname = app::ReadSettingString(
            "DeviceNickNames", model::DeviceKeyOf(amplifier.serial), amplifier.serial, 256);
        amplifier.manufacturer = platform::WideToUtf8(info.manufacturer);
        amplifier.product = platform::WideToUtf8(info.product);
        found.push_back(std::move(amplifier));
    }
    return found;
}

std::optional<Failure> AmplifierSession::Choose(const std::vector<FoundAmplifier>& found) {
    if (found.empty()) {
        return Failure{kExitNoDevice, "no amplifier found; connect one or use --virtual-device"};
    }
    // Without --device, the first amplifier in enumeration order is taken.
    if (!mWanted) {
        mChosen = found.front();
        return std::nullopt;
    }
    for (const FoundAmplifier& amplifier : found) {
        // --device matches either the path or the serial; the first match in enumeration order
        // wins.
        if (amplifier.path == *mWanted || amplifier.serial == *mWanted) {
            mChosen = amplifier;
            return std::nullopt;
        }
    }
    return Failure{kExitNoDevice, "no amplifier '" + *mWanted +
                                      "' found; see 'tq-dsp list' for the attached ones"};
}

std::optional<Failure> AmplifierSession::OpenLink() {
    if (auto failure = Choose(List())) {
        return failure;
    }
    // The link shares the session's backend and takes the reply pump's handle as its main window.
    mLink = std::make_unique<device::DeviceLink>(mBackend);
    mLink->SetModelParams(Cfg());
    mLink->SetMainWnd(ReplyPump::kHandle);
    mLink->OpenHIDDevice(mChosen.path);
    // A failed open is seen only through IsConnected, since OpenHIDDevice's result is not used.
    if (!mLink->IsConnected()) {
        return DeviceError("cannot open the amplifier " + mChosen.path +
                           "; check the cable and your access to the device");
    }
    // The input phases the program set, kept in the amplifier's own
    // section as the window keeps them.
    mLink->KeepInputPhasesIn(model::DeviceKeyOf(mChosen.serial));
    return std::nullopt;
}

std::optional<Failure> AmplifierSession::Open() {
    if (auto failure = OpenLink()) {
        return failure;
    }
    // Open does only the handshake, with no state read or model check, so an amplifier waiting in
    // its upgrade program still opens.
    mLink->PC_Connect(1);
    if (!mLink->Hand_Connect()) {
        return DeviceError("the amplifier did not answer; check the cable and try again");
    }
    return std::nullopt;
}

std::optional<Failure> AmplifierSession::Connect() {
    if (auto failure = OpenLink()) {
        return failure;
    }
    // The mode and model checks come after the working state has been read.
    if (auto failure = ReadWorkingState()) {
        return failure;
    }
    if (!mLink->IsMcuNormalMode()) {
        return DeviceError(
            "the amplifier is in its upgrade program; finish it with 'tq-dsp firmware update'");
    }
    // mNO_CHECK_ID turns the model check off; otherwise any other model id is refused.
    if (!Cfg().mNO_CHECK_ID && mLink->ModelId() != Cfg().mFw_Model_ID) {
        return DeviceError("the amplifier is model " + std::to_string(mLink->ModelId()) +
                           ", not the model this tool tunes (" +
                           std::to_string(Cfg().mFw_Model_ID) + ")");
    }
    // The write-outs hand the cross-source commands to the link's queue,
    // which the program also runs only once the first read is done.
    mLink->EnableCmdCtrl();
    return std::nullopt;
}

std::optional<Failure> AmplifierSession::FlushQueued() {
    // The wait ends on an idle queue, a lost or closed link, or the time-out. Afterwards only an
    // idle queue counts as success, so a link that went away with commands still pending fails.
    const auto end = std::chrono::steady_clock::now() + kQueueFlushTime;
    while (mLink->IsConnected() && !mLink->IsDeviceGone() && !mLink->IsCmdQueueIdle() &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(kQueuePollPeriod);
    }
    if (!mLink->IsCmdQueueIdle()) {
        return DeviceError(
            "the amplifier did not take every change; check it and run the "
            "command again");
    }
    return std::nullopt;
}

std::optional<Failure> AmplifierSession::ReadWorkingState() {
    mPump.Reset();
    ProgressReport report(mPump, "reading", mQuiet);
    bool answered = false;
    const jobs::JobOutcome outcome =
        jobs::ReadWorkingState(*mLink, jobs::BandCountsOf(model::Profile()), report, &answered);
    // A kDone outcome still fails when the replies are not applied within the timeout; every other
    // outcome is mapped by OutcomeFailure.
    if (outcome == jobs::JobOutcome::kDone &&
        !report.WaitRepliesApplied(jobs::kRepliesAppliedTimeoutMs)) {
        return DeviceError("the amplifier's answers could not be taken in; try again");
    }
    return OutcomeFailure(outcome, "reading the amplifier");
}

std::optional<Failure> AmplifierSession::OutcomeFailure(jobs::JobOutcome outcome,
                                                        const std::string& what) const {
    // kDone gives no failure, and each other listed outcome gets its own hint; a value outside the
    // switch falls through to the generic message.
    switch (outcome) {
        case jobs::JobOutcome::kDone:
            return std::nullopt;
        case jobs::JobOutcome::kDeviceGone:
            return DeviceError("the amplifier went away while " + what +
                               "; reconnect it and run the command again");
        case jobs::JobOutcome::kStopped:
            return DeviceError(what + " was stopped; run the command again");
        case jobs::JobOutcome::kNoAnswer:
            return DeviceError("the amplifier did not answer while " + what +
                               "; check the cable and run the command again");
    }
    return DeviceError(what + " failed");
}

}  // namespace cli
