/*
 * Holds the table of requests the amplifier's catalogues answer, each a packet type and
 * sub-command with the name the log gives it, and offers two ways into it: the whole table as a
 * read-only view in its own order, and a yes-or-no lookup of one type and sub-command pair. Both
 * read the same constant array, which nothing changes at run time, so calls need no order and no
 * lock. A name is not a key: the karaoke entries share one name and the two cross-source layouts
 * share another, so anything that tells requests apart must go by type and sub-command.
 */
#include "device/request_catalogue.h"

#include <algorithm>

#include "device/dsp_subcommands.h"
#include "device/mcu_subcommands.h"
#include "device/packet.h"

namespace device {
namespace {

// Kept in catalogue order, since CatalogueRequests hands this order out unchanged. Only requests
// are listed: a pair missing here, such as the setter DSP_INPUT_CH_PHASE, makes IsCatalogueRequest
// false.
constexpr CatalogueRequest kRequests[] = {
    {CMD_DSP, DSP_SOURCE_SWITCH, "Get_Source"},
    {CMD_DSP, DSP_VOLUME, "Get_Main_Volume"},
    {CMD_DSP, DSP_SUBWOOFER_VOLUME, "Get_Subwoofer_Volume"},
    {CMD_DSP, DSP_MUTE, "Get_Mute"},
    {CMD_DSP, DSP_FILTER_SET, "Get_Filter"},
    {CMD_DSP, DSP_EQ_CH, "Get_EQ"},
    {CMD_DSP, DSP_DELAY_CH, "Get_Delay"},
    {CMD_DSP, DSP_TRIM_CH, "Get_Trim"},
    {CMD_DSP, DSP_MUTE_CH, "Get_Mute_Ch"},
    {CMD_DSP, DSP_PHASE_CH, "Get_Phase"},
    {CMD_DSP, DSP_MIX_CH, "Get_Mix_Ch"},
    {CMD_DSP, DSP_CH_TYPE, "Get_CH_Type"},
    {CMD_DSP, DSP_CH_LINK, "Get_CH_Link"},
    {CMD_DSP, DSP_CH_LOCK, "Get_CH_Lock"},
    {CMD_DSP, DSP_EQ_BYPASS, "Get_PEQ_Bypass"},
    {CMD_DSP, DSP_IRC_CTRL, "IRC_Get"},
    {CMD_DSP, DSP_IRC_DISTANCE, "IRC_Get_Distance"},
    {CMD_DSP, DSP_IRC_EQ, "IRC_Get_EQ"},
    {CMD_DSP, DSP_IRC_SPECTRUM, "IRC_Get_Spectrum"},
    {CMD_DSP, DSP_INPUT_MIX_CH_TRIM, "Get_Input_Mix_CH_Trim"},
    {CMD_DSP, DSP_INPUT_THRESHOLD, "Get_Input_Threshold"},
    {CMD_DSP, DSP_INPUT_NOISE, "Get_Input_Noise"},
    {CMD_DSP, DSP_CH_SOLO, "Get_Ch_Solo"},
    {CMD_DSP, DSP_SPK_CH_CONFIG, "Get_Speaker_Config"},
    {CMD_DSP, DSP_AUTO_EFFECTION_ON_OFF_CONTROL, "Get_AUTO_ON"},
    {CMD_DSP, DSP_COMPRESSOR_SETTING, "Get_Compressor"},
    {CMD_DSP, DSP_AMP_MUTE, "Get_Amp_Mute"},
    {CMD_DSP, DSP_INPUT_CH_DISTORT, "Get_InDistort"},
    {CMD_DSP, DSP_OUTPUT_CH_DISTORT, "Get_OutDistort"},
    {CMD_DSP, DSP_MEM_DATA, "Get_MemData"},
    {CMD_DSP, DSP_REM_OUT, "Get_Rem_Out"},
    {CMD_DSP, DSP_CROSS_SOURCE_MIX, "Get_Mix_Source2"},
    {CMD_DSP, DSP_CROSS_SOURCE_MIX_CS47048, "Get_Mix_Source2"},
    {CMD_DSP, DSP_COMPRESSOR_ON_CH, "Get_Compressor_Ch_On"},
    {CMD_DSP, DSP_COMPRESSOR_SETTING2, "Get_Compressor2"},
    {CMD_DSP, DSP_SPK_OHM, "Get_Spk_Ohm"},
    {CMD_DSP, DSP_OUPUT_BRIDGE, "Get_Ouput_Bridge"},
    {CMD_DSP, DSP_NOISE_GATE, "Get_Noise_Gate"},
    {CMD_DSP, DSP_NOISE_GATE_DRC_GAIN, "Get_Noise_Gate_Gain"},
    {CMD_DSP, DSP_NOISE_GATE_THRESHOLD, "Get_Noise_Gate_Threshold"},
    {CMD_DSP, DSP_SPK_OHM13_21, "Get_Spk_Ohm13_21"},
    {CMD_MCU, MCU_POWER_OFF_DELAY, "Get_Delay_Power_Off_Time"},
    {CMD_MCU, MCU_ACC, "Get_Acc"},
    {CMD_MCU, MCU_USB_POWER_PIN, "Get_Usb_Power_Pin"},
    {CMD_FLASH, FLASH_SCENE_NAME, "Get_Scene_Name"},
    {CMD_FLASH, FLASH_SCENE_ID, "Get_Scene_Id"},
    {CMD_FLASH, FLASH_SCENE_VALID, "Get_Scene_Valid"},
    {CMD_KTV, KTV_MIC_VOL, "KTV_Get"},
    {CMD_KTV, KTV_MUSIC_VOL, "KTV_Get"},
    {CMD_KTV, KTV_HOWLING, "KTV_Get"},
    {CMD_KTV, KTV_ECHO_LEVEL, "KTV_Get"},
    {CMD_KTV, KTV_ECHO_DELAY, "KTV_Get"},
    {CMD_KTV, KTV_REVERB_LEVEL, "KTV_Get"},
    {CMD_KTV, KTV_REVERB_TIME, "KTV_Get"},
    {CMD_KTV, KTV_VOICE_CHANGER, "KTV_Get"},
    {CMD_KTV, KTV_BASS_GAIN, "KTV_Get"},
    {CMD_KTV, KTV_TREBLE_GAIN, "KTV_Get"},
};

}  // namespace

// The span views the static table itself, so it stays valid for the whole run and callers need not
// copy it.
std::span<const CatalogueRequest> CatalogueRequests() {
    return kRequests;
}

// A linear scan that matches type and sub-command only; the operation is not checked, so the
// answer holds for the pair whatever operation the caller has in mind, and any pair not in the
// table gives false.
bool IsCatalogueRequest(uint8_t type, uint8_t subCommand) {
    return std::any_of(std::begin(kRequests), std::end(kRequests), [&](const CatalogueRequest& r) {
        return r.type == type && r.subCommand == subCommand;
    });
}

}  // namespace device
