/*
 * Probes which catalogue requests an amplifier answers by sending each one once through the
 * DeviceLink getter that encodes it. A frame tap hands every incoming frame to AnswerRecorder. The
 * recorder matches the frame to the current or an earlier request by type and sub-command. It
 * marks the answer decoded when the reply pump's post count grew since the previous frame. The
 * order matters: the windows and the tap are set before asking, and the tap is removed before the
 * recorder goes out of scope.
 */
#include "cli/catalogue_probe.h"

#include <array>
#include <chrono>
#include <mutex>

#include "device/dsp_subcommands.h"
#include "device/mcu_subcommands.h"
#include "device/packet.h"
#include "jobs/state_readback.h"

namespace cli {
namespace {

using Clock = std::chrono::steady_clock;
using device::ChannelRange;
using device::DeviceLink;

// What each request asks: the working state, the first source and the first
// output or input, the first bands; what the program's own reads ask, only
// less of it.
bool AskDsp(DeviceLink& link, uint8_t subCommand) {
    // All-zero channel range: the first source, the first channel, the first band.
    const ChannelRange first{0, 0, 0, 0};
    // A sub-command not listed here sends nothing, so it stays unanswered and reports the full
    // wait.
    switch (subCommand) {
        case device::DSP_SOURCE_SWITCH:
            return link.Get_Source();
        case device::DSP_VOLUME:
            return link.Get_Main_Volume();
        case device::DSP_SUBWOOFER_VOLUME:
            return link.Get_Subwoofer_Volume();
        case device::DSP_MUTE:
            return link.Get_Mute();
        case device::DSP_FILTER_SET:
            return link.Get_Filter(first);
        case device::DSP_EQ_CH:
            return link.Get_EQ(0, 0, 0, 0, 0);
        case device::DSP_DELAY_CH:
            return link.Get_Delay(first);
        case device::DSP_TRIM_CH:
            return link.Get_Trim(first);
        case device::DSP_MUTE_CH:
            return link.Get_Mute_Ch(first);
        case device::DSP_PHASE_CH:
            return link.Get_Phase(first);
        case device::DSP_MIX_CH:
            return link.Get_Mix_Ch(first);
        case device::DSP_CH_TYPE:
            return link.Get_CH_Type(first);
        case device::DSP_CH_LINK:
            return link.Get_CH_Link(0);
        case device::DSP_CH_LOCK:
            return link.Get_CH_Lock(0);
        case device::DSP_EQ_BYPASS:
            return link.Get_PEQ_Bypass(first);
        case device::DSP_IRC_CTRL:
            return link.IRC_Get();
        case device::DSP_IRC_DISTANCE:
            return link.IRC_Get_Distance(0, 0);
        case device::DSP_IRC_EQ:
            return link.IRC_Get_EQ(0, 0, 0);
        case device::DSP_IRC_SPECTRUM:
            return link.IRC_Get_Spectrum(0, 0, 0);
        case device::DSP_INPUT_MIX_CH_TRIM:
            return link.Get_Input_Mix_CH_Trim(0, 0, 0, 0, 0);
        case device::DSP_INPUT_THRESHOLD:
            return link.Get_Input_Threshold(0, 0, true);
        case device::DSP_INPUT_NOISE:
            return link.Get_Input_Noise(0, 0, true);
        case device::DSP_CH_SOLO:
            return link.Get_Ch_Solo(first);
        case device::DSP_SPK_CH_CONFIG:
            return link.Get_Speaker_Config();
        case device::DSP_AUTO_EFFECTION_ON_OFF_CONTROL:
            return link.Get_AUTO_ON();
        case device::DSP_COMPRESSOR_SETTING:
            return link.Get_Compressor(first);
        case device::DSP_AMP_MUTE:
            return link.Get_Amp_Mute();
        case device::DSP_INPUT_CH_DISTORT:
            return link.Get_InDistort(first, true);
        case device::DSP_OUTPUT_CH_DISTORT:
            return link.Get_OutDistort(first, true);
        case device::DSP_MEM_DATA:
            return link.Get_MemData(0);
        case device::DSP_REM_OUT:
            return link.Get_Rem_Out();
        case device::DSP_CROSS_SOURCE_MIX:
            return link.Get_Mix_Source2(0, 0, 0);
        case device::DSP_CROSS_SOURCE_MIX_CS47048:
            return link.Get_Mix_Source2_CS47048(0, 0, 0);
        case device::DSP_COMPRESSOR_ON_CH:
            return link.Get_Compressor_Ch_On(first);
        case device::DSP_COMPRESSOR_SETTING2:
            return link.Get_Compressor2(first);
        case device::DSP_SPK_OHM:
            return link.Get_Spk_Ohm();
        case device::DSP_OUPUT_BRIDGE:
            return link.Get_Ouput_Bridge(0, 0, 1);
        case device::DSP_NOISE_GATE:
            return link.Get_Noise_Gate();
        case device::DSP_NOISE_GATE_DRC_GAIN:
            return link.Get_Noise_Gate_Gain();
        case device::DSP_NOISE_GATE_THRESHOLD:
            return link.Get_Noise_Gate_Threshold();
        case device::DSP_SPK_OHM13_21:
            return link.Get_Spk_Ohm13_21();
        default:
            return false;
    }
}

bool AskMcu(DeviceLink& link, uint8_t subCommand) {
    switch (subCommand) {
        case device::MCU_POWER_OFF_DELAY:
            return link.Get_Delay_Power_Off_Time();
        case device::MCU_ACC:
            return link.Get_Acc();
        case device::MCU_USB_POWER_PIN:
            return link.Get_Usb_Power_Pin();
        default:
            return false;
    }
}

bool AskFlash(DeviceLink& link, uint8_t subCommand) {
    switch (subCommand) {
        case device::FLASH_SCENE_NAME:
            return link.Get_Scene_Name(1);
        case device::FLASH_SCENE_ID:
            return link.Get_Scene_Id();
        case device::FLASH_SCENE_VALID:
            return link.Get_Scene_Valid();
        default:
            return false;
    }
}

// Sends the request the program's own function for it encodes.
void Ask(DeviceLink& link, const device::CatalogueRequest& request) {
    // The getters' results are ignored; whether a request was answered is judged only from the
    // frames the tap sees.
    switch (request.type) {
        case device::CMD_DSP:
            AskDsp(link, request.subCommand);
            return;
        case device::CMD_MCU:
            AskMcu(link, request.subCommand);
            return;
        case device::CMD_FLASH:
            AskFlash(link, request.subCommand);
            return;
        case device::CMD_KTV:
            // KTV requests pass the sub-command straight through.
            link.KTV_Get(request.subCommand);
            return;
        default:
            return;
    }
}

// Sees every frame after its decoder ran, and gives it to the request it
// answers: the one being asked, or an earlier one whose answer comes late.
// What the decoders posted since the last frame is what this frame gave.
class AnswerRecorder {
public:
    // The post-count baseline starts at the pump's current count, so posts made before probing are
    // not credited to the first frame.
    AnswerRecorder(std::vector<ProbeAnswer>& answers, const ReplyPump& pump)
        : mAnswers(answers), mPump(pump), mPostsSeen(pump.Posted()) {}

    void Begin(size_t index) {
        // Begin resets the posts baseline along with the timer, so posts from earlier waits are
        // not credited to this request's frame.
        std::lock_guard<std::mutex> hold(mLock);
        mCurrent = index;
        mStart = Clock::now();
        mPostsSeen = mPump.Posted();
    }
    bool Answered(size_t index) {
        std::lock_guard<std::mutex> hold(mLock);
        return mAnswers[index].answered;
    }
    void Take(const device::Frame& frame) {
        std::lock_guard<std::mutex> hold(mLock);
        // decoded means the pump's post count grew since the last frame or Begin: a baseline of 10
        // and a count of 11 mark this frame decoded.
        const uint64_t posts = mPump.Posted();
        const bool decoded = posts > mPostsSeen;
        mPostsSeen = posts;
        // The first unanswered request up to the current one with the same type and sub-command
        // takes the frame. A frame matching none, such as a repeat, only moves the baseline. Late
        // answers keep the wait as their time.
        for (size_t i = 0; i <= mCurrent && i < mAnswers.size(); ++i) {
            ProbeAnswer& answer = mAnswers[i];
            if (answer.answered || answer.request.type != frame.type ||
                answer.request.subCommand != frame.subCommand()) {
                continue;
            }
            answer.answered = true;
            answer.decoded = decoded;
            answer.late = i < mCurrent;
            if (!answer.late) {
                answer.milliseconds =
                    std::chrono::duration<double, std::milli>(Clock::now() - mStart).count();
            }
            return;
        }
    }

private:
    // Every member function takes mLock, so the fields marked as guarded change only under it.
    std::mutex mLock;
    std::vector<ProbeAnswer>& mAnswers;  // guarded by mLock
    const ReplyPump& mPump;
    size_t mCurrent = 0;       // guarded by mLock
    Clock::time_point mStart;  // guarded by mLock
    uint64_t mPostsSeen = 0;   // guarded by mLock
};

// The messages for the windows the tool has not still count as decoded.
void PostEverythingToThePump(DeviceLink& link) {
    link.SetSceneWnd(ReplyPump::kElsewhere);
    link.SetAutoCalWnd(ReplyPump::kElsewhere);
    link.SetNoiseWnd(ReplyPump::kElsewhere);
    link.SetMemWnd(ReplyPump::kElsewhere);
}

}  // namespace

std::vector<ProbeAnswer> ProbeCatalogue(AmplifierSession& session, int waitMs) {
    DeviceLink& link = session.Link();
    std::vector<ProbeAnswer> answers;
    for (const device::CatalogueRequest& request : device::CatalogueRequests()) {
        // The vector is filled before the recorder holds a reference to it and never grows
        // afterwards, so that reference stays valid.
        answers.push_back({request, false, false, false, static_cast<double>(waitMs)});
    }
    PostEverythingToThePump(link);
    AnswerRecorder recorder(answers, session.Pump());
    // The lambda captures the recorder by reference; the tap is cleared below before the recorder
    // is destroyed.
    link.SetFrameTap([&recorder](const device::Frame& frame) { recorder.Take(frame); });
    link.LimitRequestWait(waitMs);
    std::array<uint8_t, device::kInputReportSize> buffer{};
    // A lost link ends the probe early, and the remaining requests stay unanswered.
    for (size_t i = 0; i < answers.size() && link.IsConnected(); ++i) {
        recorder.Begin(i);
        // The deadline is fixed before sending, so the sending time counts toward the wait.
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        Ask(link, answers[i].request);
        // A late answer to an earlier request may have taken this read.
        while (!recorder.Answered(i) && link.IsConnected()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // With waitMs 200 and 150 ms gone, the next read waits at most 50 ms; at zero or
            // below, the request is given up.
            if (left.count() <= 0) {
                break;
            }
            link.ReadHIDData(buffer.data(), static_cast<int>(left.count()));
        }
    }
    link.SetFrameTap(nullptr);
    // The decoded replies are left to be applied before the answers are returned.
    session.Pump().WaitApplied(jobs::kRepliesAppliedTimeoutMs);
    return answers;
}

}  // namespace cli
