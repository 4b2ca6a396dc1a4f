// The top panel's main volume, main mute and ACC delay: the slider, the
// edit and the arrows, the rate limit of a moving slider, and the volume the
// device reports for a source just switched to.
#pragma once

#include <cstdint>
#include <string>

#include "controller/core/controller_context.h"

namespace controller {

class MainVolume {
public:
    explicit MainVolume(ControllerContext& ctx);
    MainVolume(const MainVolume&) = delete;
    MainVolume& operator=(const MainVolume&) = delete;

    // Asks the device for its volume every second until it tells, at most
    // ten times (GET_MAIN_VOLUME_TIMER).
    void AskForVolume();
    // GET_MAIN_VOLUME_TIMER: asks the device for its volume, at most ten times.
    void OnMainVolumeTimer();
    // "slider_main_volume" moved: sent at most every 200 ms while it moves.
    void SetMainVolumeSlider();
    // CACHE_MAIN_VOLUME_TIMER: sends the volume the rate limit held back.
    void OnMainVolumeTimerTick();
    // "edit_main_volume" committed; keepFocus after Enter.
    void SetMainVolumeEdit(bool keepFocus = true);
    void SetMainVolumeUp(bool up);
    // "main_mute" changed.
    void SetMainMute();
    void SetAccSlider();
    void SetAccEdit(bool keepFocus = true);
    void SetAccUp(bool up);
    // The ACC slider's range (the value goes to the device as it is).
    static constexpr int kAccSliderMin = 0;
    static constexpr int kAccSliderMax = 10;
    void OnMainVolumeReport(int deviceVolume);
    void ShowMainVolume();
    void ShowAcc();

private:
    ControllerContext& mCtx;
    bool IsOffText(const std::string& text) const;
    void ApplyMainVolume(int slider, bool send, bool keepFocus);
    void ApplyMainMute(bool on);
    void ApplyAcc(int value, bool keepFocus);
    int mMainVolumePolls = 0;
    // The main volume's rate limit: the time of the last volume sent, and
    // whether one is held back for CACHE_MAIN_VOLUME_TIMER.
    int64_t mLastMainVolumeSentMs = -1000000;
    bool mMainVolumePending = false;
};

}  // namespace controller
