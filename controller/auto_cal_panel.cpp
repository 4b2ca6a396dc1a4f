#include "controller/auto_cal_panel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/log.h"
#include "app/model_record.h"
#include "controller/core/sentences.h"
#include "model/output_type.h"

namespace controller {
namespace {

// A channel that cannot be calibrated is greyed out.
constexpr uint32_t kUnavailableTextColor = 0xFF888888;
constexpr int kEffectOptions = 9;  // "audio_effect_0" .. "audio_effect_8"
constexpr uint8_t kModuleEq = 1;
constexpr uint8_t kModuleDelay = 2;
constexpr uint8_t kModulePhase = 4;

// The choices a run is started with, besides "audio_effect_%d".
constexpr const char* kRunChoices[] = {"irc_eq", "irc_delay", "irc_phase", "audio_effect_null"};

// The IRC_Ctrl "on" byte.
constexpr uint8_t kIrcStop = 0;
constexpr uint8_t kIrcApply = 2;
constexpr uint8_t kIrcDiscard = 3;

// "audio_effect_null" is mode 0, "audio_effect_k" mode k + 1.
int EqModeOf(const std::string& optionName) {
    const std::string suffix = optionName.substr(std::strlen("audio_effect_"));
    if (suffix.size() != 1 || suffix[0] < '0' || suffix[0] > '8') {
        return 0;
    }
    return suffix[0] - '0' + 1;
}

bool IsSubwooferType(int type) {
    return type == 22 || type == 23 || type == 24;
}

using app::Cfg;

int CalibratedChannels() {
    return std::min(Cfg().mAUTO_CAL_CHANNEL_NUM, kCalibrationChannels);
}

}  // namespace

AutoCalPanel::AutoCalPanel(device::DeviceLink& link, const model::Profile& profile,
                           toolkit::ControlAccess& window, CalibrationChart* chart,
                           AutoCalQuestions& questions, AutoCalTimings timings)
    : mLink(link),
      mProfile(profile),
      mWindow(window),
      mChart(chart),
      mQuestions(questions),
      mTimings(timings),
      mCurves(std::make_unique<AutoCalCurves>(Cfg().mOUT_CHANNEL_NUMBER)) {
    mControls.Bind(&mWindow);
    for (int c = 0; c < std::min(Cfg().mOUT_CHANNEL_NUMBER, kCalibrationChannels); ++c) {
        mChVisible[static_cast<size_t>(c)] = true;
    }
}

// A window that goes while its run is under way (the program closes) does
// not leave the amplifier playing its test signals.
AutoCalPanel::~AutoCalPanel() {
    if (mState.mIrcRunning.load() && mLink.IsConnected()) {
        mLink.IRC_Ctrl(kIrcStop, 0, 0, true);
    }
    mState.mIrcStop.store(true);
    JoinWorker();
    mLink.SetAutoCalWnd(platform::kNoWindow);
}

void AutoCalPanel::JoinWorker() {
    mWorker.Join();
}

// ---- opening ----

void AutoCalPanel::Open() {
    mShowEq = mControls("display_eq").Selected();
    mShowSpk = mControls("display_spk").Selected();
    mShowTarget = Cfg().mENABLE_IRC_TARGET_CURVE && mControls("display_target").Selected();
    PrepareChannelBoxes();
    for (int c = 0; c < CalibratedChannels(); ++c) {
        mCurves->ComputeEqCurve(c);
        mCurves->ComputeSpeakerCurve(c);
        if (Cfg().mENABLE_IRC_TARGET_CURVE) {
            mCurves->ComputeTargetCurve(c, 0);
        }
        const int type = mProfile.outputs[static_cast<size_t>(c)];
        if (const char* key = model::outputTypeKey(type)) {
            mControls.Indexed("ch_name_%d", c).SetText(std::string("${") + key + "}");
        }
        const bool noSpeaker = type == model::kOutputTypeEmpty;
        const bool untestedSub = !Cfg().mENABLE_DETECT_SUBWOOFER && IsSubwooferType(type);
        if (noSpeaker || untestedSub) {
            toolkit::ControlHandle& box = mControls.Indexed("ch_checkbox_%d", c);
            box.SetSelected(false, false);
            box.SetEnabled(false);
            box.SetTextColor(kUnavailableTextColor);
            mChVisible[static_cast<size_t>(c)] = false;
            if (untestedSub) {
                box.SetToolTip("${irc_subwoof_not_test}");
            }
        }
    }
    HandEq();
    HandSpeaker();
    if (Cfg().mENABLE_IRC_TARGET_CURVE) {
        HandTarget();
    }
    ShowRunControls(false);
    mLink.SetAutoCalWnd(mWindow.Handle());
}

// Every channel ticked, except the second half of a bridged pair: the pair
// plays as one speaker, measured on its first channel.
void AutoCalPanel::PrepareChannelBoxes() {
    for (int c = 0; c < CalibratedChannels(); ++c) {
        toolkit::ControlHandle& box = mControls.Indexed("ch_checkbox_%d", c);
        box.SetVisible(true);
        box.SetSelected(true, false);
        box.SetUserData(std::to_string(c));
        const bool secondOfBridge =
            (c % 2) == 1 && mProfile.bridgeOutputs[static_cast<size_t>(c / 2)] != 0;
        if (secondOfBridge || (Cfg().mENABLE_FACTORY_TEST && c > 0)) {
            box.SetSelected(false, false);
        }
        if (secondOfBridge) {
            box.SetEnabled(false);
            box.SetTextColor(kUnavailableTextColor);
        }
        mChVisible[static_cast<size_t>(c)] = box.Selected();
    }
}

// ---- notifications ----

bool AutoCalPanel::Handle(const toolkit::Notification& notification) {
    if (notification.type == toolkit::kNotifySelectChanged) {
        OnOptionChanged(notification);
        return true;
    }
    if (notification.type == toolkit::kNotifyItemSelect && notification.name == "display_channel") {
        // Each item carries its channel, -1 for every channel.
        const toolkit::ControlHandle* combo = notification.sender;
        const std::string channel =
            combo != nullptr ? combo->ItemUserData(combo->SelectedIndex()) : std::string();
        ShowOneChannel(channel.empty() ? -1 : std::atoi(channel.c_str()));
        return true;
    }
    if (notification.type != toolkit::kNotifyClick) {
        return false;
    }
    if (notification.name == "start_auto_cal") {
        ClickStart();
    } else if (notification.name == "irc_save_data") {
        ApplyResult();
    } else if (notification.name == "irc_cancel_data") {
        DiscardResult();
    } else {
        return false;
    }
    return true;
}

void AutoCalPanel::ClickStart() {
    if (StartResting()) {
        return;  // meant for the Stop this button was a moment ago
    }
    if (mIrcModel == 0) {
        mQuestions.Tell("${irc_option_warning_tips}");
        return;
    }
    mIrcEqMode = 0;
    for (int k = 0; k < kEffectOptions; ++k) {
        if (mControls.Indexed("audio_effect_%d", k).Selected()) {
            mIrcEqMode = static_cast<uint8_t>(k + 1);
            break;
        }
    }
    mIrcCh = 0;
    for (int c = 0; c < CalibratedChannels(); ++c) {
        if (mControls.Indexed("ch_checkbox_%d", c).Selected()) {
            mIrcCh = static_cast<uint16_t>(mIrcCh | (1u << c));
        }
    }
    app::Log("mIrcCh = 0x%x\n", mIrcCh);
    // A run whose end was shown is over, though its worker may still be on
    // its last pass: a click starts the next one.
    if (mState.mIrcRunning.load() && !mRunEnded) {
        StopRun();
    } else {
        StartRun();
    }
}

void AutoCalPanel::StopRun() {
    mLink.IRC_Ctrl(kIrcStop, 0, 0, true);
    mState.mIrcStop.store(true);
    JoinWorker();
    mControls("closebtn").SetEnabled(true);
    mControls("start_auto_cal").SetText("${start_irc}");
    RestStartButton();
    mControls("tips").SetText("${irc_stoped}");
    mState.mIrcDone.store(false);
    mIrcResultHandled = false;
    ShowRunControls(false);
}

void AutoCalPanel::StartRun() {
    if (mIrcCh == 0) {
        mQuestions.Tell("${irc_no_channel_tips}");
        return;
    }
    if (!mLink.IsConnected() || mLink.IsDeviceGone()) {
        mQuestions.Tell("${irc_not_connected}");
        return;
    }
    if (Cfg().mENABLE_3POINT_SPK_IRC &&
        !mQuestions.Ask(StartQuestion(), "${confirm}", "${cancel}")) {
        return;
    }
    JoinWorker();
    // The amplifier keeps the result of its latest run only: the last run's
    // curves would show a result that can no longer be applied.
    mCurves->ForgetRun();
    HandEq();
    HandSpeaker();
    mWindow.KillTimer(kStartRestTimer);
    mRunEnded = false;
    mControls("start_auto_cal").SetText("${stop}");
    mControls("start_auto_cal").SetEnabled(true);
    mControls("tips").SetText("${start_irc_tips}");
    mControls("closebtn").SetEnabled(false);
    mShownProgress = 0;
    mControls("progress").SetValue(0);
    mIrcResultHandled = false;
    // Set before the thread runs, so that a stop clicked at once is seen.
    mState.mIrcStop.store(false);
    mState.mIrcRunning.store(true);
    mState.mIrcDone.store(false);
    ShowRunControls(true);
    mWorker.Start(mLink, mState, AutoCalRequest{mIrcCh, mIrcModel, mIrcEqMode}, mWindow.Handle(),
                  mTimings);
}

// A result not yet applied or discarded is lost to the new run: the warning
// says so first.
std::string AutoCalPanel::StartQuestion() {
    if (!mState.mIrcDone.load() || mIrcResultHandled) {
        return "${irc_warning_tips}";
    }
    return JoinSentences(mQuestions.Translate("${irc_replace_result_tips}"),
                         mQuestions.Translate("${irc_warning_tips}"));
}

void AutoCalPanel::RestStartButton() {
    mRunEnded = true;
    mRunEndedMs = mTimings.nowMs();
    mControls("start_auto_cal").SetEnabled(false);
    mWindow.SetTimer(kStartRestTimer, kStartRestCheckMs);
}

bool AutoCalPanel::StartResting() const {
    return mRunEnded && mTimings.nowMs() - mRunEndedMs < kStartRestMs;
}

void AutoCalPanel::OnTimer(int id) {
    if (id != kStartRestTimer || StartResting()) {
        return;
    }
    mWindow.KillTimer(kStartRestTimer);
    mControls("start_auto_cal").SetEnabled(true);
}

bool AutoCalPanel::MayClose() {
    if (!mState.mIrcRunning.load() || mRunEnded) {
        return true;
    }
    mQuestions.Tell("${irc_close_while_running}");
    return false;
}

// The worker of a run that just ended is gone within moments: the result
// waits for it rather than being refused.
bool AutoCalPanel::ResultIsOffered() {
    if (mState.mIrcDone.load() && mState.mIrcRunning.load()) {
        JoinWorker();
    }
    return !mState.mIrcRunning.load() && mState.mIrcDone.load() && !mIrcResultHandled;
}

// While a run is under way its choices are fixed; the result's buttons are
// offered once there is a result to keep or drop.
void AutoCalPanel::ShowRunControls(bool running) {
    for (const char* name : kRunChoices) {
        mControls(name).SetEnabled(!running);
    }
    for (int k = 0; k < kEffectOptions; ++k) {
        mControls.Indexed("audio_effect_%d", k).SetEnabled(!running);
    }
    // The close button is off while the amplifier measures; it says why.
    mControls("closebtn").SetToolTip(running ? "${irc_close_while_running}" : "");
    const bool offered = !running && mState.mIrcDone.load() && !mIrcResultHandled;
    mControls("irc_save_data").SetEnabled(offered);
    mControls("irc_cancel_data").SetEnabled(offered);
}

// The outputs that play but were not measured (not ticked, a subwoofer the
// model does not measure, beyond the measured channels): the result leaves
// their tuning as it is and moves their delays with the measured ones. The
// sentence that says so, or nothing when every playing output was measured.
std::string AutoCalPanel::LeftAloneNote() {
    std::string outputs;
    for (int c = 0; c < Cfg().mOUT_CHANNEL_NUMBER && c < model::kOutputSlots; ++c) {
        const bool measured = c < CalibratedChannels() && mChVisible[static_cast<size_t>(c)];
        const bool secondOfBridge =
            (c % 2) == 1 && mProfile.bridgeOutputs[static_cast<size_t>(c / 2)] != 0;
        if (measured || secondOfBridge ||
            mProfile.outputs[static_cast<size_t>(c)] == model::kOutputTypeEmpty) {
            continue;
        }
        outputs += (outputs.empty() ? "" : ", ") + std::to_string(c + 1);
    }
    if (outputs.empty()) {
        return {};
    }
    const std::string format = mQuestions.Translate("${irc_left_alone_tips}");
    const size_t at = format.find("%s");
    return at == std::string::npos ? format
                                   : format.substr(0, at) + outputs + format.substr(at + 2);
}

std::string AutoCalPanel::WithLeftAloneNote(const std::string& key) {
    const std::string note = LeftAloneNote();
    return note.empty() ? key : JoinSentences(mQuestions.Translate(key), note);
}

// A result is kept or dropped only once, and only after a completed run. A
// command the amplifier did not take leaves the result offered.
void AutoCalPanel::ApplyResult() {
    if (!ResultIsOffered()) {
        mControls("tips").SetText("${irc_start_tips}");
        return;
    }
    if (!mLink.IRC_Ctrl(kIrcApply, 0, mIrcEqMode, true)) {
        mControls("tips").SetText("${irc_result_not_sent}");
        return;
    }
    mControls("tips").SetText(WithLeftAloneNote("${irc_applyed}"));
    mIrcResultHandled = true;
    ShowRunControls(false);
}

void AutoCalPanel::DiscardResult() {
    if (!ResultIsOffered()) {
        mControls("tips").SetText("${irc_start_tips}");
        return;
    }
    if (!mLink.IRC_Ctrl(kIrcDiscard, 0, 0, true)) {
        mControls("tips").SetText("${irc_result_not_sent}");
        return;
    }
    mControls("tips").SetText("${irc_canceled}");
    mIrcResultHandled = true;
    ShowRunControls(false);
}

void AutoCalPanel::SetModuleBit(uint8_t bit, bool on) {
    mIrcModel = static_cast<uint8_t>(on ? (mIrcModel | bit) : (mIrcModel & ~bit));
    app::Log("mIrcModel %02x\n", mIrcModel);
}

void AutoCalPanel::OnOptionChanged(const toolkit::Notification& n) {
    const bool on = n.sender != nullptr && n.sender->Selected();
    app::Log("on option %s DUI_MSGTYPE_SELECTCHANGED index %d\n", n.name.c_str(), on ? 1 : 0);
    const bool targets = Cfg().mENABLE_IRC_TARGET_CURVE;
    if (n.name == "display_eq") {
        mShowEq = on;
        HandEq();
    } else if (n.name == "display_spk") {
        mShowSpk = on;
        HandSpeaker();
    } else if (n.name == "display_target" && targets) {
        mShowTarget = on;
        HandTarget();
    } else if (n.name.rfind("audio_effect_", 0) == 0) {
        // The target of the mode chosen: the amplifier corrects towards it.
        if (targets && on) {
            ShowTarget(EqModeOf(n.name));
        }
    } else if (n.name.rfind("ch_checkbox_", 0) == 0) {
        const int channel = n.userDataInt;
        if (channel >= 0 && channel < kCalibrationChannels) {
            mChVisible[static_cast<size_t>(channel)] = on;
            HandEq();
            HandSpeaker();
            HandTarget();
        }
    } else if (n.name == "irc_eq") {
        SetModuleBit(kModuleEq, on);
    } else if (n.name == "irc_delay") {
        SetModuleBit(kModuleDelay, on);
    } else if (n.name == "irc_phase") {
        app::Log("mOptionIrcDelay %d\n", on ? 1 : 0);
        SetModuleBit(kModulePhase, on);
    }
}

// One channel alone: its measured response, its correction and its target;
// -1 shows every channel again.
void AutoCalPanel::ShowOneChannel(int channel) {
    mShownChannel = channel >= 0 && channel < kCalibrationChannels ? channel : -1;
    HandEq();
    HandSpeaker();
    HandTarget();
}

// The outputs beyond the calibrated channels are never measured: they get
// no curves, not even a target.
bool AutoCalPanel::ChannelShown(size_t channel) const {
    return mChVisible[channel] && channel < static_cast<size_t>(CalibratedChannels()) &&
           (mShownChannel < 0 || static_cast<size_t>(mShownChannel) == channel);
}

void AutoCalPanel::ShowTarget(int preset) {
    for (int c = 0; c < std::min(Cfg().mOUT_CHANNEL_NUMBER, kCalibrationChannels); ++c) {
        mCurves->ComputeTargetCurve(c, preset);
    }
    HandTarget();
}

// Likewise a channel without its calibration EQ yet shows none.
void AutoCalPanel::HandEq() {
    if (mChart == nullptr) {
        return;
    }
    std::array<bool, kCalibrationChannels> shown = mNoneVisible;
    for (size_t c = 0; c < shown.size() && mShowEq; ++c) {
        shown[c] = ChannelShown(c) && mCurves->Corrected(static_cast<int>(c));
    }
    mCurves->HandEq(*mChart, shown);
}

// A channel not measured yet has no response to show: a flat line would
// read as a perfect speaker.
void AutoCalPanel::HandSpeaker() {
    if (mChart == nullptr) {
        return;
    }
    std::array<bool, kCalibrationChannels> shown = mNoneVisible;
    for (size_t c = 0; c < shown.size() && mShowSpk; ++c) {
        shown[c] = ChannelShown(c) && mCurves->Measured(static_cast<int>(c));
    }
    mCurves->HandSpeaker(*mChart, shown);
}

void AutoCalPanel::HandTarget() {
    if (mChart == nullptr || !Cfg().mENABLE_IRC_TARGET_CURVE) {
        return;
    }
    std::array<bool, kCalibrationChannels> shown = mNoneVisible;
    for (size_t c = 0; c < shown.size() && mShowTarget; ++c) {
        shown[c] = ChannelShown(c);
    }
    mCurves->HandTarget(*mChart, shown);
}

// ---- closing ----

// A run still under way (the system's close while the close button is off)
// is stopped first rather than waited for to its end.
int AutoCalPanel::Close() {
    if (mState.mIrcRunning.load() && !mRunEnded) {
        StopRun();
    }
    JoinWorker();
    if (mIrcResultHandled) {
        return 1;
    }
    if (mState.mIrcDone.load() && mQuestions.Confirm(WithLeftAloneNote("${irc_apply_tips}"))) {
        mLink.IRC_Ctrl(kIrcApply, 0, mIrcEqMode, true);
        return 1;
    }
    if (mLink.IsConnected()) {
        mLink.IRC_Ctrl(kIrcDiscard, 0, 0, true);
    }
    return 0;
}

}  // namespace controller
