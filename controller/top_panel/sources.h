// The sources: the source menu and list, the source switch, the USB audio
// mode of the shared socket, and the routing of each source's inputs to the
// outputs ("option_ch_in%d_%d") with the mixer levels sent with it.
#pragma once

#include <functional>
#include <string>

#include "controller/core/controller_context.h"

namespace controller {

class MainVolume;

class Sources {
public:
    Sources(ControllerContext& ctx, MainVolume& mainVolume);
    Sources(const Sources&) = delete;
    Sources& operator=(const Sources&) = delete;

    // The main page's routing options of one output, after the mixer changed
    // its mask.
    void RefreshRouting(int output);
    // Which USB audio mode the amplifier's shared socket serves: SCP (true)
    // or USB audio (false). Setting it tells the amplifier, offers the
    // source of that mode and moves a source of the other mode over.
    void SetUsbMode(bool scp);
    bool UsbModeIsScp() const { return mUsbUdpOrScp; }
    void FillSourceList();
    // The item selected in "btn_input_source".
    void SetInputSource();
    void SetInputSourceTo(int source);
    // Marks the current source in the source menu and hides what this model
    // does not offer; findItem gives a menu item by name (nullptr if none).
    void PrepareSourceMenu(
        const std::function<toolkit::ControlHandle*(const std::string&)>& findItem);
    // "option_ch_in%d_%d" of (input, output) changed; inputs count from 1.
    void SetInputIn(int input, int output);
    // A routing option changed, by its name "option_ch_in<input>_<output>";
    // any other name does nothing.
    void SetRoutingOption(const std::string& optionName);
    void ShowRouting(int channel);
    void ShowSource();
    void ApplyUsbOption(bool udpOrScp);
    void SendMixer(int channel);

private:
    ControllerContext& mCtx;
    MainVolume& mMainVolume;
    void SelectSourceItem();
    bool SourceOffered(int source) const;
    bool mUsbUdpOrScp = false;
};

}  // namespace controller
