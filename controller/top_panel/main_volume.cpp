// The main volume: its slider (with the rate limit of a drag), its edit and
// steps, the main mute, and the ACC delay beside them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "app/log.h"
#include "app/model_record.h"
#include "controller/core/controller_messages.h"
#include "controller/top_panel/main_volume.h"
#include "device/dsp_subcommands.h"
#include "model/main_volume_map.h"
#include "model/units.h"

namespace controller {
namespace {

// The volume of a source just switched to is asked for every second, at
// most ten times.
constexpr int kMainVolumePolls = 10;
constexpr int kMainVolumePollMs = 1000;

using app::Cfg;

constexpr int64_t kMainVolumeRateLimitMs = 200;

constexpr int kCacheTimerMs = 100;

}  // namespace

MainVolume::MainVolume(ControllerContext& ctx) : mCtx(ctx) {}
void MainVolume::SetMainVolumeSlider() {
    const int x = mCtx.controls("slider_main_volume").Value();
    app::Log("SetMainVolumeSlider %g\n", static_cast<double>(x));
    bool send = true;
    const int64_t now = mCtx.nowMs();
    if (now - mLastMainVolumeSentMs > kMainVolumeRateLimitMs) {
        mLastMainVolumeSentMs = now;
        mMainVolumePending = false;
    } else {
        // Held back: the timer sends the last value once the drag pauses.
        send = false;
        mMainVolumePending = true;
        if (mCtx.page != nullptr) {
            mCtx.page->SetTimer(CACHE_MAIN_VOLUME_TIMER, kCacheTimerMs);
        }
    }
    ApplyMainVolume(x, send, true);
}
void MainVolume::OnMainVolumeTimerTick() {
    if (!mMainVolumePending) {
        return;
    }
    mMainVolumePending = false;
    app::Log("on volume silder CACHE_MAIN_VOLUME_TIMER\n");
    mLastMainVolumeSentMs = mCtx.nowMs();
    // The drag already put the focus on the edit; the user may have moved on.
    ApplyMainVolume(mCtx.profile.mainVolume, true, false);
}
void MainVolume::SetMainVolumeEdit(bool keepFocus) {
    Ctl& edit = mCtx.controls("edit_main_volume");
    const std::string text = edit.Text();
    app::Log("SetMainVolumeEdit %s\n", text.c_str());
    const std::optional<double> typed =
        IsOffText(text) ? std::optional<double>(0.0) : model::leadingNumber(text);
    if (!typed) {
        // Not a number: the volume stays, and so does what the device plays.
        ShowMainVolume();
        if (keepFocus) {
            edit.SetFocus();
            edit.SelectAllText();
        }
        return;
    }
    const double lowest = Cfg().mMAIN_VOLUME_SLIDER_MIN;
    const double highest = Cfg().mMAIN_VOLUME_SLIDER_MAX;
    const int x = static_cast<int>(std::lround(std::clamp(*typed, lowest, highest)));
    if (x == mCtx.profile.mainVolume) {
        // Unchanged (Enter, then the focus loss): nothing to send again.
        ShowMainVolume();
        if (keepFocus) {
            edit.SetFocus();
            edit.SelectAllText();
        }
        return;
    }
    mCtx.controls("slider_main_volume").SetValue(x);
    mLastMainVolumeSentMs = mCtx.nowMs();
    mMainVolumePending = false;
    ApplyMainVolume(x, true, keepFocus);
}
void MainVolume::SetMainVolumeUp(bool up) {
    app::Log("SetMainVolumeUp %d \n", up ? 1 : 0);
    Ctl& slider = mCtx.controls("slider_main_volume");
    const int before = slider.Value();
    const int after = std::clamp(before + (up ? 1 : -1), Cfg().mMAIN_VOLUME_SLIDER_MIN,
                                 Cfg().mMAIN_VOLUME_SLIDER_MAX);
    if (after == before) {
        return;
    }
    slider.SetValue(after);
    if (slider.Value() != before) {
        SetMainVolumeSlider();
    }
}
void MainVolume::ApplyMainVolume(int x, bool send, bool keepFocus) {
    app::Log("SetMainVolumeRelatedAfterDecidedValue %g\n", static_cast<double>(x));
    mCtx.profile.mainVolume = x;
    if (send) {
        mCtx.link.Main_Volume_Ctrl(model::MainVolumeAttenuationOf(x), false);
    }
    ShowMainVolume();
    if (keepFocus) {
        Ctl& edit = mCtx.controls("edit_main_volume");
        edit.SetFocus();
        edit.SelectAllText();
    }
    if (mCtx.profile.mainVolumeMute == 1) {
        // Turning the volume is meant to be heard.
        mCtx.controls("main_mute").SetSelected(false, false);
        ApplyMainMute(false);
    }
}
void MainVolume::ShowMainVolume() {
    // A new profile holds -5, below the slider's range: the slider can only
    // sit at its end, so the profile holds that end too. Both give the
    // device the same level, and the edit never names a position the slider
    // cannot show.
    mCtx.profile.mainVolume = std::clamp(mCtx.profile.mainVolume, Cfg().mMAIN_VOLUME_SLIDER_MIN,
                                         Cfg().mMAIN_VOLUME_SLIDER_MAX);
    Ctl& slider = mCtx.controls("slider_main_volume");
    if (slider.Value() != mCtx.profile.mainVolume) {
        slider.SetValue(mCtx.profile.mainVolume);
    }
    std::string text;
    if (Cfg().mVOLUME_SHOW_NO_OFF && mCtx.profile.mainVolume == 0) {
        app::Log("SetMainVolumeEditText OFF\n");
        text = "${off}";
    } else {
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, Cfg().mVOLUME_SHOW_NO_DB ? "%g" : "%gdB",
                      static_cast<double>(mCtx.profile.mainVolume));
        text = buffer;
    }
    app::Log("SetMainVolumeEditText %s\n", text.c_str());
    mCtx.controls("edit_main_volume").SetText(text);
    mCtx.controls("main_mute").SetSelected(mCtx.profile.mainVolumeMute != 0, false);
}
void MainVolume::OnMainVolumeReport(int deviceVolume) {
    if (mCtx.page != nullptr) {
        mCtx.page->KillTimer(GET_MAIN_VOLUME_TIMER);
    }
    mMainVolumePolls = 0;
    app::Log("DSP_VOLUME %d \n", deviceVolume);
    const int slider =
        model::MainVolumeSliderOf(deviceVolume, mCtx.controls("slider_main_volume").Value());
    app::Log("DSP_VOLUME %d \n", slider);
    mCtx.profile.mainVolume = slider;
    ShowMainVolume();
}
void MainVolume::SetMainMute() {
    ApplyMainMute(mCtx.controls("main_mute").Selected());
}
void MainVolume::ApplyMainMute(bool on) {
    mCtx.profile.mainVolumeMute = on ? 1 : 0;
    app::Log("set main mute to %d\n", mCtx.profile.mainVolumeMute);
    mCtx.link.Mute_Ctrl(static_cast<uint8_t>(mCtx.profile.mainVolumeMute), false);
}
void MainVolume::SetAccSlider() {
    const int value = mCtx.controls("slider_acc").Value();
    app::Log("SetAccSlider %g\n", static_cast<double>(value));
    ApplyAcc(value, true);
}
void MainVolume::SetAccEdit(bool keepFocus) {
    Ctl& edit = mCtx.controls("edit_acc");
    Ctl& slider = mCtx.controls("slider_acc");
    const std::string text = edit.Text();
    app::Log("SetAccEdit %s\n", text.c_str());
    const std::optional<double> typed =
        IsOffText(text) ? std::optional<double>(slider.Minimum()) : model::leadingNumber(text);
    if (!typed) {
        ShowAcc();  // not a number: the delay stays
        if (keepFocus) {
            edit.SetFocus();
            edit.SelectAllText();
        }
        return;
    }
    const double clamped =
        std::clamp(*typed, static_cast<double>(kAccSliderMin), static_cast<double>(kAccSliderMax));
    slider.SetValue(static_cast<int>(std::lround(clamped)));
    if (slider.Value() != mCtx.profile.acc) {
        ApplyAcc(slider.Value(), keepFocus);
        return;
    }
    ShowAcc();  // unchanged (Enter, then the focus loss): nothing to send again
    if (keepFocus) {
        edit.SetFocus();
        edit.SelectAllText();
    }
}
void MainVolume::SetAccUp(bool up) {
    app::Log("SetAccUp %d \n", up ? 1 : 0);
    Ctl& slider = mCtx.controls("slider_acc");
    slider.SetValue(std::clamp(slider.Value() + (up ? 1 : -1), kAccSliderMin, kAccSliderMax));
    ApplyAcc(slider.Value(), true);
}
void MainVolume::ApplyAcc(int value, bool keepFocus) {
    app::Log("SetAccRelatedAfterDecidedValue %d\n", value);
    mCtx.profile.acc = value;
    mCtx.link.Set_Acc(static_cast<uint8_t>(value), false);
    ShowAcc();
    if (keepFocus) {
        Ctl& edit = mCtx.controls("edit_acc");
        edit.SetFocus();
        edit.SelectAllText();
    }
}
void MainVolume::ShowAcc() {
    Ctl& slider = mCtx.controls("slider_acc");
    if (slider.Value() != mCtx.profile.acc) {
        slider.SetValue(mCtx.profile.acc);
    }
    mCtx.controls("edit_acc")
        .SetText(mCtx.profile.acc == slider.Minimum() ? "${off}"
                                                      : std::to_string(mCtx.profile.acc));
}
bool MainVolume::IsOffText(const std::string& text) const {
    return text == "${off}" || (mCtx.ui != nullptr && text == mCtx.ui->Translate("${off}"));
}
void MainVolume::AskForVolume() {
    mMainVolumePolls = kMainVolumePolls;
    if (mCtx.page != nullptr) {
        mCtx.page->SetTimer(GET_MAIN_VOLUME_TIMER, kMainVolumePollMs);
    }
}
void MainVolume::OnMainVolumeTimer() {
    app::Log("GET_MAIN_VOLUME_TIMER, getMainVolumeTimer=%d\n", mMainVolumePolls);
    if (mMainVolumePolls > 0 && mCtx.link.IsConnected()) {
        --mMainVolumePolls;
        // Queued for the command thread: the user interface never waits for
        // an amplifier that does not answer.
        app::Log("Get_Main_Volume\n");
        mCtx.link.SubmitCommand(device::CMD_DSP, device::DSP_VOLUME, device::OP_GET, {}, false);
        return;
    }
    if (mCtx.page != nullptr) {
        mCtx.page->KillTimer(GET_MAIN_VOLUME_TIMER);
    }
}

}  // namespace controller
