// The input source: the list and the menu it is chosen from, the switch, the
// read-back of the volume the device plays after it, and the routing rows of
// the outputs that follow it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/log.h"
#include "app/model_cfg.h"
#include "app/model_record.h"
#include "controller/core/controller_messages.h"
#include "controller/top_panel/main_volume.h"
#include "controller/top_panel/sources.h"
#include "device/dsp_subcommands.h"
#include "model/output_type.h"
#include "model/units.h"

namespace controller {
namespace {

constexpr int kFirstMixLevel = 100;

using app::Cfg;

// Queued: the user's changes never wait for the device.
constexpr bool kQueued = false;

constexpr int kSourceTotal = 10;

constexpr int kFirstSourceCode = 81;

constexpr int kHighLevelSource = 5;

constexpr int kUdpSource = 7;

constexpr int kScpSource = 8;

const char* const kSourceTexts[kSourceTotal] = {
    "${source_opt}", "${source_coax}", "${source_bt}",  "${source_aux}", "${source_low}",
    "${source_hi}",  "${source_dmp}",  "${source_udp}", "${source_scp}", "${source_a2b}"};

const char* const kSourceMenuItems[kSourceTotal] = {
    "source_item_opt", "source_item_coax", "source_item_bt",  "source_item_aux", "source_item_low",
    "source_item_hi",  "source_item_dmp",  "source_item_udp", "source_item_scp", "source_item_a2b"};

// The menu never offers coaxial, AUX and A2B.
bool AlwaysHiddenInMenu(int source) {
    return source == 1 || source == 3 || source == 9;
}

int KnownSource(int source) {
    return source >= 0 && source < kSourceTotal ? source : kHighLevelSource;
}

}  // namespace

Sources::Sources(ControllerContext& ctx, MainVolume& mainVolume)
    : mCtx(ctx), mMainVolume(mainVolume) {}
void Sources::SetRoutingOption(const std::string& optionName) {
    int input = -1;
    int output = -1;
    if (std::sscanf(optionName.c_str(), "option_ch_in%d_%d", &input, &output) == 2) {
        SetInputIn(input, output);
    }
}
void Sources::SetInputIn(int input, int output) {
    app::Log("SetInputIn in %d out %d\n", input - 1, output);
    const int source = mCtx.profile.source;
    if (!mCtx.IsOutput(output) || source < 0 || source >= model::kSourceCount || input < 1 ||
        input > model::Profile::inputChannelCount(source) ||
        input > app::CurrentModelCfg().mMAX_INPUT_CHANNEL_NUMBER) {
        return;  // no such row for this source
    }
    const int bit = input - 1;
    const bool on = mCtx.controls.Indexed("option_ch_in%d_%d", input, output).Selected();
    uint32_t mask = static_cast<uint32_t>(mCtx.profile.inputs[source][output]);
    mask = on ? mask | (1u << bit) : mask & ~(1u << bit);
    mCtx.profile.inputs[source][output] = static_cast<int32_t>(mask);
    app::Log("outCh %d input = 0x%x\n", output, mask);
    const uint8_t o = static_cast<uint8_t>(output);
    const uint32_t masks[] = {mask};
    mCtx.link.Mix_Ch_Ctrl(
        {static_cast<uint8_t>(mCtx.profile.scene), static_cast<uint8_t>(source), o, o}, masks,
        false);
    int32_t& level = mCtx.profile.inputMixVolume[source][bit][output];
    if (on && level == 0) {
        level = kFirstMixLevel;
        const uint8_t levels[] = {static_cast<uint8_t>(kFirstMixLevel)};
        mCtx.link.Input_Mix_Trim_Ctrl(0, static_cast<uint8_t>(source), static_cast<uint8_t>(bit), o,
                                      o, levels, false);
    }
}
void Sources::RefreshRouting(int output) {
    if (mCtx.IsOutput(output)) {
        ShowRouting(output);
    }
}
// The routing of one output for every source, and its mixer volumes for the
// inputs each source has.
void Sources::SendMixer(int channel) {
    const uint8_t scene = static_cast<uint8_t>(mCtx.profile.scene);
    const uint8_t c = static_cast<uint8_t>(channel);
    for (int s = 0; s < model::kSourceCount; ++s) {
        const uint32_t mask[] = {static_cast<uint32_t>(mCtx.profile.inputs[s][channel])};
        mCtx.link.Mix_Ch_Ctrl({scene, static_cast<uint8_t>(s), c, c}, mask, kQueued);
        const int inputs = model::Profile::inputChannelCount(s);
        for (int k = 0; k < inputs; ++k) {
            const uint8_t volume[] = {
                static_cast<uint8_t>(mCtx.profile.inputMixVolume[s][k][channel])};
            mCtx.link.Input_Mix_Trim_Ctrl(scene, static_cast<uint8_t>(s), static_cast<uint8_t>(k),
                                          c, c, volume, kQueued);
        }
    }
}
void Sources::ShowRouting(int channel) {
    const int source = std::clamp(mCtx.profile.source, 0, 9);
    const int rows = model::Profile::inputChannelCount(source);
    const uint32_t mask = static_cast<uint32_t>(mCtx.profile.inputs[source][channel]);
    for (int i = 0; i < Cfg().mMAX_INPUT_CHANNEL_NUMBER; ++i) {
        Ctl& option = mCtx.controls.Indexed("option_ch_in%d_%d", i + 1, channel);
        const bool row = i < rows;
        option.SetVisible(row);
        option.SetEnabled(row);
        option.SetSelected(row && (mask >> i & 1u) != 0, false);
    }
}
// Both radio options of the preference window report one click, the one
// switched on and the one switched off: the mode is sent when it changes.
void Sources::SetUsbMode(bool scp) {
    if (scp != mUsbUdpOrScp) {
        ApplyUsbOption(scp);
    }
}
// A source is offered when the model has inputs for it; with the USB device
// option, USB audio and SCP share one socket and only the one chosen is.
bool Sources::SourceOffered(int source) const {
    if (model::Profile::inputChannelCount(source) <= 0) {
        return false;
    }
    if (Cfg().mSUPPORT_USB_DEVICE_OPTION) {
        if (source == kUdpSource) {
            return !mUsbUdpOrScp;
        }
        if (source == kScpSource) {
            return mUsbUdpOrScp;
        }
    }
    return true;
}
void Sources::FillSourceList() {
    Ctl& list = mCtx.controls("btn_input_source");
    list.ClearItems();
    for (int s = 0; s < kSourceTotal; ++s) {
        if (SourceOffered(s)) {
            list.AddItem(kSourceTexts[s], std::to_string(s));
        }
    }
    SelectSourceItem();
}
void Sources::SelectSourceItem() {
    Ctl& list = mCtx.controls("btn_input_source");
    const std::string source = std::to_string(KnownSource(mCtx.profile.source));
    for (int i = 0; i < list.ItemCount(); ++i) {
        if (list.ItemUserData(i) == source) {
            list.SelectItem(i, false);
        }
    }
}
void Sources::ShowSource() {
    SelectSourceItem();
    mCtx.controls("btn_source").SetText(kSourceTexts[KnownSource(mCtx.profile.source)]);
    for (int c = 0; c < Cfg().mOUT_CHANNEL_NUMBER; ++c) {
        ShowRouting(c);
    }
}
void Sources::SetInputSource() {
    Ctl& list = mCtx.controls("btn_input_source");
    const int item = list.SelectedIndex();
    app::Log("on %s index %d\n", "EqualizerManager::SetInputSource", item);
    if (item < 0 || item >= list.ItemCount()) {
        return;
    }
    SetInputSourceTo(std::stoi(list.ItemUserData(item)));
}
void Sources::SetInputSourceTo(int source) {
    app::Log("on %s index %d\n", "EqualizerManager::SetInputSourceTo", source);
    source = KnownSource(source);
    mCtx.profile.source = source;
    ShowSource();
    if (mCtx.look != ConnectLook::kConnected) {
        return;
    }
    mCtx.link.Source_Switch_Ctrl(static_cast<uint8_t>(kFirstSourceCode + source), false);
    // The device plays each source at its own volume: ask for it until it tells.
    mMainVolume.AskForVolume();
}
void Sources::PrepareSourceMenu(
    const std::function<toolkit::ControlHandle*(const std::string&)>& findItem) {
    const int current = KnownSource(mCtx.profile.source);
    for (int s = 0; s < kSourceTotal; ++s) {
        toolkit::ControlHandle* item = findItem(kSourceMenuItems[s]);
        if (item == nullptr) {
            continue;
        }
        const bool hidden =
            AlwaysHiddenInMenu(s) || ((s == kUdpSource || s == kScpSource) && !SourceOffered(s));
        item->SetVisible(!hidden);
        item->SetImage(s == current ? "right.png" : "");
        item->SetSelected(s == current, false);
    }
}
// The device tells which of USB audio and SCP its shared socket serves.
void Sources::ApplyUsbOption(bool udpOrScp) {
    app::Log("mUsbUdpOrScp %d\n", udpOrScp ? 1 : 0);
    mUsbUdpOrScp = udpOrScp;
    mCtx.link.Set_Usb_Power_Pin(udpOrScp ? 0 : 1, false);
    FillSourceList();
    if (mCtx.profile.source == kUdpSource && udpOrScp) {
        SetInputSourceTo(kScpSource);
    } else if (mCtx.profile.source == kScpSource && !udpOrScp) {
        SetInputSourceTo(kUdpSource);
    }
}

}  // namespace controller
