// The calibration window's side of the amplifier's run: its status reports
// (the step in words, the progress), the measured response and the
// correction of each channel as they are read, the run's end, and the
// worker's own messages.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "app/log.h"
#include "controller/auto_cal_panel.h"

namespace controller {
namespace {

// Record kinds that arrive with WM_READ_IRC_VALUE (the DSP sub-commands).
constexpr uintptr_t kDistanceRecord = 20;
constexpr uintptr_t kEqRecord = 22;
constexpr uintptr_t kSpectrumRecord = 26;

// What "tips" says while the amplifier is in each step of its run, in the
// order it goes through them: speakers, levels, distances, channel levels,
// the EQ test that prepares the sweeps, the sweeps; then, channel by
// channel, the measured response and the correction it offers (7, 8).
constexpr const char* kStepTexts[] = {
    nullptr,
    "${detect_speaker}",
    "${detect_level}",
    "${detect_location}",
    "${adjust_ch_volume}",
    "${compensate_eq}",
    "${test_freq_response}",
};

// The failure reasons the amplifier gives with status 11.
constexpr const char* kFailureTexts[] = {
    "${irc_failed_level}", "${irc_failed_mic}",       "${irc_failed_speaker}",
    "${irc_failed_delay}", "${irc_failed_ch_volume}", "${irc_failed_eq}",
};

// Statuses 7 and 8 carry the channel in the low byte and the progress
// above it.
int ChannelOf(intptr_t lParam) {
    return static_cast<int>(lParam & 0xFF);
}
int ProgressAbove(intptr_t lParam) {
    return static_cast<int>((lParam >> 8) & 0xFF);
}

}  // namespace

void AutoCalPanel::OnReport(uintptr_t wParam, intptr_t lParam,
                            const platform::PostedRecord* record) {
    const bool stopped = mState.mIrcStop.load();
    if (!stopped) {
        ShareWithWorker(wParam, lParam);
    }
    mState.mIrcStatus.store(static_cast<int32_t>(wParam));
    if (wParam <= static_cast<uintptr_t>(irc_status::kExit)) {
        mState.mStatusReports.fetch_add(1);
    }
    if (stopped) {
        return;
    }
    // The bar follows the amplifier's own reports; the worker's echo of the
    // last one (WM_IRC_PROGRESS) can only repeat it.
    if (wParam <= static_cast<uintptr_t>(irc_status::kExit) && wParam != irc_status::kFail) {
        ShowProgress(mState.mIrcProgress.load());
    }
    switch (wParam) {
        case irc_status::kRtaUpdate:
            ShowChannelStep("${irc_reading_response}", lParam);
            return;
        case irc_status::kEqDataUpdate:
            ShowChannelStep("${irc_reading_correction}", lParam);
            return;
        case irc_status::kTestDataUpdate:
            mControls("tips").SetText("${test_freq_response}");
            return;
        case irc_status::kDone:
        case irc_status::kExit:
            mControls("tips").SetText("${irc_completed}");
            mState.mIrcDone.store(true);
            ShowRunEnded();
            return;
        case irc_status::kFail:
            OnFailure(lParam);
            return;
        case kDistanceRecord:
            OnDistance(record);
            return;
        case kEqRecord:
            OnEqBand(record);
            return;
        case kSpectrumRecord:
            OnSpectrumPoint(record);
            return;
        default:
            break;
    }
    if (wParam < std::size(kStepTexts) && kStepTexts[wParam] != nullptr) {
        mControls("tips").SetText(kStepTexts[wParam]);
    }
}

// What the worker reads with a status (the channel, the progress, the
// status-9 flag) is in place before the status itself: the worker acts as
// soon as it sees the status.
void AutoCalPanel::ShareWithWorker(uintptr_t wParam, intptr_t lParam) {
    switch (wParam) {
        case irc_status::kRtaUpdate:
        case irc_status::kEqDataUpdate:
            mState.mIrcCurCh.store(static_cast<uint8_t>(ChannelOf(lParam)));
            if (ProgressAbove(lParam) != 0) {
                mState.mIrcProgress.store(ProgressAbove(lParam));
            }
            return;
        case irc_status::kTestDataUpdate:
            mState.mTestDataUpdated.store(true);
            mState.mIrcProgress.store(static_cast<int32_t>(lParam));
            return;
        case irc_status::kFail:
            return;  // the value is the reason
        default:
            if (wParam <= static_cast<uintptr_t>(irc_status::kExit)) {
                mState.mIrcProgress.store(static_cast<int32_t>(lParam));
            }
            return;
    }
}

// The bar only moves forward during a run: a progress that arrives late
// (the worker's echo of an older report) does not pull it back.
void AutoCalPanel::ShowProgress(int progress) {
    const int clamped = std::clamp(progress, 0, 100);
    if (clamped > mShownProgress) {
        mShownProgress = clamped;
        mControls("progress").SetValue(clamped);
    }
}

// "Reading the measured response of channel 3…": the channel as the
// channel boxes count it.
void AutoCalPanel::ShowChannelStep(const char* key, intptr_t lParam) {
    const std::string format = mQuestions.Translate(key);
    const size_t at = format.find("%d");
    const std::string channel = std::to_string(ChannelOf(lParam) + 1);
    mControls("tips").SetText(
        at == std::string::npos ? format : format.substr(0, at) + channel + format.substr(at + 2));
}

void AutoCalPanel::ShowRunEnded() {
    mControls("start_auto_cal").SetText("${start_irc}");
    RestStartButton();
    mControls("closebtn").SetEnabled(true);
    ShowRunControls(false);
}

// The run ended without a result; a reason this program has no text for
// still says that it failed.
void AutoCalPanel::OnFailure(intptr_t reason) {
    mState.mIrcDone.store(false);
    ShowRunEnded();
    const bool known = reason >= 0 && reason < static_cast<intptr_t>(std::size(kFailureTexts));
    mControls("tips").SetText(known ? kFailureTexts[reason] : "${irc_failed}");
}

void AutoCalPanel::OnDistance(const platform::PostedRecord* record) {
    const auto* typed = dynamic_cast<const platform::RecordOf<device::IrcDistanceRecord>*>(record);
    if (typed == nullptr) {
        return;
    }
    char name[32];
    std::snprintf(name, sizeof name, "ch_%d: ", typed->value.channel);
    if (toolkit::ControlHandle* label = mWindow.FindControl(name)) {
        char text[32];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(typed->value.distance));
        label->SetVisible(true);
        label->SetText(text);
    }
}

void AutoCalPanel::OnEqBand(const platform::PostedRecord* record) {
    const auto* typed = dynamic_cast<const platform::RecordOf<device::IrcEqRecord>*>(record);
    if (typed == nullptr) {
        return;
    }
    const device::IrcEqRecord& band = typed->value;
    app::Log("message DSP_IRC_EQ\n");
    const bool complete = mCurves->StoreEqBand(band);
    app::Log("ch(%d), band(%d), freq=%d, Q=%1.2f, Gain=%.2f\n", band.channel, band.band,
             band.frequency, static_cast<double>(band.q), static_cast<double>(band.gain));
    if (complete) {
        app::Log("update EQ response\n");
        mCurves->ComputeEqCurve(band.channel);
        HandEq();
        app::Log("update EQ response end\n");
    }
}

void AutoCalPanel::OnSpectrumPoint(const platform::PostedRecord* record) {
    const auto* typed = dynamic_cast<const platform::RecordOf<device::IrcSpectrumRecord>*>(record);
    if (typed != nullptr && mCurves->StoreSpectrumPoint(typed->value)) {
        mCurves->ComputeSpeakerCurve(typed->value.channel);
        HandSpeaker();
    }
}

// The worker repeats the last progress it knows of while the amplifier
// goes on (and keeps the bar alive when the amplifier stops answering).
void AutoCalPanel::OnProgress(uintptr_t progress) {
    if (mState.mIrcRunning.load()) {
        ShowProgress(static_cast<int>(progress));
    }
}

// The cable was pulled or the amplifier restarted: the run is over, and the
// window is usable again without waiting for the worker's next pass.
void AutoCalPanel::OnLinkLost() {
    mState.mIrcStop.store(true);
    JoinWorker();
    mState.mIrcDone.store(false);
    mIrcResultHandled = false;
    ShowRunEnded();
    mControls("tips").SetText("${irc_device_lost}");
}

}  // namespace controller
