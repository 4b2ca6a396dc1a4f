// The framing half of the device link: one frame per output report out,
// reassembly and dispatch of the device's frames in.
#include <atomic>
#include <cstdio>
#include <string>

#include "app/log.h"
#include "device/device_link.h"
#include "device/dsp_subcommands.h"
#include "device/tick.h"
#include "device/upgrade_commands.h"

namespace device {
namespace {

// Names the packet types DispatchFrame accepts; nullptr marks any other type, which is dropped
// before it is logged.
const char* PacketTypeName(uint8_t type) {
    switch (type) {
        case CMD_DSP:
            return "CMD_DSP";
        case CMD_FLASH:
            return "CMD_FLASH";
        case CMD_MCU:
            return "CMD_MCU";
        case CMD_DSP_DWRITE:
            return "CMD_DSP_DWRITE";
        case CMD_KTV:
            return "CMD_KTV";
        default:
            return nullptr;
    }
}

// Each byte becomes "xx " plus the terminator, which is exactly the four chars of hex.
std::string ReportBytes(const OutputReport& report) {
    std::string text;
    char hex[4];
    for (uint8_t byte : report) {
        std::snprintf(hex, sizeof hex, "%02x ", byte);
        text += hex;
    }
    return text;
}

// Requests are counted over the whole process, so the log shows their order
// across links and threads.
std::atomic<int> gRequestCounter{0};

// The increment and read are one atomic step, so numbers start at 1 and no two requests share one
// even when sent from different threads.
void LogDspRequest(uint8_t subCommand) {
    const int count = ++gRequestCounter;
    app::Log("SendCtrlCommand %d, %s\n", count, DspSubCommandLogName(subCommand).c_str());
}

}  // namespace

// The kept input phases follow a command only after its report was written, so they record what
// reached the device; false means no device or a failed write.
bool DeviceLink::SendCtrlCommand(uint8_t type, uint8_t subCommand, uint8_t operation,
                                 const uint8_t* data, uint8_t dataLength) {
    if (type == CMD_DSP && operation == OP_GET) {
        LogDspRequest(subCommand);
    }
    app::Log("SendCtrlCommand timestart = %ld\n", static_cast<long>(TickMs()));
    if (!IsConnected()) {
        return false;
    }
    app::Log("SendCtrlCommand Cmd:0x%02x, subcmd:0x%02x, optype:0x%02x, len:0x%02x\n", type,
             subCommand, operation, dataLength);
    OutputReport report = BuildOutputReport(type, subCommand, operation, data, dataLength);
    if (app::IsLogOpen()) {
        app::Log("begain to write data to devices:\n%s\n", ReportBytes(report).c_str());
    }
    if (!WriteReport(report.data())) {
        return false;
    }
    mKeptInputPhases.Follow(type, subCommand, operation, {data, dataLength});
    return true;
}

void DeviceLink::KeepInputPhasesIn(const std::string& settingsSection) {
    mKeptInputPhases.Use(settingsSection);
}

// Answers a phase request from the remembered masks instead of the device: it builds the update
// frame the device would send (subcommand, operation, range prefix, one phase byte per channel,
// cut off where the payload ends) and feeds it to the normal DSP reply handling.
void DeviceLink::Report_Kept_Input_Phases(const ChannelRange& range) {
    app::Log("Report_Kept_Input_Phases: scene(%d), source(%d), channel(%d~%d)\n", range.scene,
             range.source, range.first, range.last);
    const std::vector<uint8_t> phases = mKeptInputPhases.Phases(range);
    Frame frame;
    frame.type = CMD_DSP;
    frame.payload[0] = DSP_INPUT_CH_PHASE;
    frame.payload[1] = OP_UPDATE;
    const std::vector<uint8_t> data = RangePrefix(range);
    size_t at = 2;
    for (uint8_t byte : data) {
        frame.payload[at++] = byte;
    }
    for (size_t i = 0; i < phases.size() && at < frame.payload.size(); ++i) {
        frame.payload[at++] = phases[i];
    }
    frame.length = static_cast<uint8_t>(at + 1);
    dsp_ack_process(frame, CurrentReplyContext());
}

void DeviceLink::SetFrameTap(std::function<void(const Frame&)> tap) {
    std::lock_guard<std::mutex> hold(mTapLock);
    mFrameTap = std::move(tap);
}

void DeviceLink::DrainRing() {
    // Recursive because ReadHIDData already holds mReadLock when it calls this.
    std::lock_guard<std::recursive_mutex> reader(mReadLock);
    // A disconnect part-way stops the drain and leaves the remaining bytes in the ring.
    while (!mParser.RingEmpty() && IsConnected()) {
        uint8_t byte = mParser.TakeFromRing();
        // Each complete frame is dispatched at once, on this thread and under the read lock.
        mParser.packet_process(byte, [this](const Frame& frame) { DispatchFrame(frame); });
    }
}

void DeviceLink::DispatchFrame(const Frame& frame) {
    const char* name = PacketTypeName(frame.type);
    if (name == nullptr) {
        return;  // unknown packet types are dropped silently
    }
    app::Log("packet_process: packet_type(%s)\n", name);
    const ReplyContext context = CurrentReplyContext();
    switch (frame.type) {
        case CMD_DSP:
            dsp_ack_process(frame, context);
            break;
        case CMD_FLASH:
            flash_ack_process(frame, context);
            break;
        case CMD_MCU:
            ApplyMcuReport(mcu_ack_process(frame, context));
            break;
        case CMD_KTV:
            ktv_ack_process(frame, context);
            break;
        default:
            break;  // CMD_DSP_DWRITE is only logged
    }
    // Both taps are copied under mTapLock and called outside it, so a tap may replace itself or
    // the other without deadlock; the upgrade tap always sees a frame before the general one.
    std::function<void(const Frame&)> upgradeTap;
    std::function<void(const Frame&)> tap;
    {
        std::lock_guard<std::mutex> hold(mTapLock);
        upgradeTap = mUpgradeTap;
        tap = mFrameTap;
    }
    if (upgradeTap) {
        upgradeTap(frame);
    }
    if (tap) {
        tap(frame);
    }
}

void DeviceLink::SetUpgradeTap(std::function<void(const Frame&)> tap) {
    std::lock_guard<std::mutex> hold(mTapLock);
    mUpgradeTap = std::move(tap);
}

// Drops bytes not yet parsed, under the same lock DrainRing uses, so no drain can run halfway
// through.
void DeviceLink::ClearReceiveRing() {
    std::lock_guard<std::recursive_mutex> reader(mReadLock);
    while (!mParser.RingEmpty()) {
        mParser.TakeFromRing();
    }
}

// Only the enter and start phases of an upgrade count; every other value of sys_upg_status reads
// as no upgrade.
bool DeviceLink::IsUpgradeUnderWay() const {
    const uint8_t status = sys_upg_status.load();
    return status == UPG_ENTER || status == UPG_START;
}

}  // namespace device
