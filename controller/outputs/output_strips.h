// The output strips: trim, mute, phase and solo of each output, its type
// item, the strip page shown, and the trim's rate limit; each change passed
// to the link followers, shown and sent.
#pragma once

#include <cstdint>
#include <string>

#include "controller/core/controller_context.h"

namespace controller {

class LinkRules;
class ResponseChart;
class EqEditing;
class OutputDelays;

class OutputStrips {
public:
    OutputStrips(ControllerContext& ctx, LinkRules& linkRules, ResponseChart& responseChart,
                 EqEditing& eqEditing, OutputDelays& outputDelays);
    OutputStrips(const OutputStrips&) = delete;
    OutputStrips& operator=(const OutputStrips&) = delete;

    // The output last soloed, -1 for none.
    int LastSoloChannel() const { return mLastSoloChannel; }

    // Trim in tenths of a dB from the channel's slider (the current channel
    // for -1); immediate skips the rate limit (timer, bridge, type change).
    void SetChVolumeSlider(int channel, bool refocus, bool fromTimer, bool immediate);
    // keepFocus: after Enter the edit keeps the focus with its text selected;
    // a commit on focus loss leaves the focus where the user took it.
    void SetChVolumeEdit(int channel, bool keepFocus = true);
    void SetChVolumeUp(int channel, bool up);
    // Fired by CACHE_CH_VOLUME_TIMER: sends the trim held back by the rate limit.
    void OnChVolumeTimer();
    void SetChMute(int channel);
    void SetChPhase(int channel);
    void SetChSolo(int channel);
    void SetOutputValue(int channel, const std::string& itemName, bool keepBackup);
    // An output type chosen from the strip's menu: the other half of a
    // bridged pair takes it too.
    void ChooseOutputType(int channel, const std::string& itemName);
    void SetChShow(int channel);
    void ShowChannelPage(int page);
    int CurrentChannel() const { return mCtx.profile.currOutChannel; }
    // views of one output channel
    void ShowTrim(int channel, int tenths);
    void ShowMute(int channel);
    void ShowPhase(int channel);
    void ShowSolo(int channel);
    void ShowOutputType(int channel);
    // sending
    void SendTrim(int channel);
    void SendMute(int channel);
    void SendPhase(int channel);
    void SendSolos();
    void SendType(int channel);
    // trim and delay helpers
    void ApplyTrim(int channel, int tenths, bool send, bool unmute);
    void ApplyMute(int channel, bool on);
    void ApplyPhase(int channel, bool on);

private:
    ControllerContext& mCtx;
    LinkRules& mLinkRules;
    ResponseChart& mResponseChart;
    EqEditing& mEqEditing;
    OutputDelays& mOutputDelays;
    void PropagateTrim(int channel, float oldGain);
    // The trim rate limit: the time of the last trim sent, and a trim held
    // back for CACHE_CH_VOLUME_TIMER.
    int64_t mLastTrimSentMs = -1000000;
    bool mTrimPending = false;
    int mTrimPendingChannel = -1;
    int mLastSoloChannel = -1;
    int mChannelPage = 0;
};

}  // namespace controller
