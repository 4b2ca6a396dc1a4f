/*
 * Applies the amplifier's decoded replies to a DeviceProfiles: the working profile, the stored
 * scenes' profiles, the scene names, the stored-scene mask and the reported main volume.
 * ApplyPostedReply picks a handler from the posted message kind. For DSP messages, ApplyDspRecord
 * handles the sub-commands that carry a record, and ApplyDspValue takes any other sub-command's
 * plain value from lParam. Each per-report function finds its profile through ReplyTargets::Of
 * from the record's scene byte and checks the channel against the model's output count before
 * writing. It returns the profile it changed, or nullptr when it changed nothing.
 */
#include "jobs/reply_applier.h"

#include <algorithm>
#include <cmath>

#include "app/log.h"
#include "app/model_record.h"
#include "device/device_records.h"
#include "device/dsp_subcommands.h"
#include "device/mcu_subcommands.h"
#include "device/window_messages.h"
#include "model/device_steps.h"
#include "model/units.h"

namespace jobs {
namespace {

using RecordPtr = std::unique_ptr<platform::PostedRecord>;

// Source code 81 is source 0, so subtracting this gives the source index.
constexpr int kFirstSourceCode = 81;
// Source index given to code 85 and to any code outside the two ranges.
constexpr int kLowLevelSource = 4;
// Gain codes are offset by 32: code 32 is 0 dB and code 20 is -12 dB.
constexpr int kGainCodeOffset = 32;
// Floor of a stored scene's trim; the ceiling is 0 dB.
constexpr float kLowestTrimDb = -60.0f;
// Karaoke sub-commands run 1..10, one per field in ApplyKtvReport's table.
constexpr int kKtvValues = 10;

using app::Cfg;

// Yields null when the record is not a T, and every caller checks for that before using it.
template <typename T>
const T* Rec(const RecordPtr& record) {
    return platform::RecordValue<T>(record);
}

bool IsOutput(int channel) {
    // Bounds come from the model's output count, not the profile's arrays, so channels the model
    // lacks are rejected.
    return channel >= 0 && channel < Cfg().mOUT_CHANNEL_NUMBER;
}

// 81..84 are sources 0..3 and 86..90 sources 5..9; anything else (85 too) is
// the low-level input.
int SourceOfCode(int code) {
    // Example: code 86 gives 86 - 81 = 5, while 85 and 91 both fall through to source 4.
    if ((code >= 81 && code <= 84) || (code >= 86 && code <= 90)) {
        return code - kFirstSourceCode;
    }
    return kLowLevelSource;
}

}  // namespace

model::Profile* ReplyTargets::Of(int scene) const {
    if (scene == 0) {
        return working;
    }
    if (scene >= 1 && scene <= model::kStoredScenes) {
        // Scene k lives in slot k - 1, so scene 3 is scenes[2].
        return &scenes[static_cast<size_t>(scene - 1)];
    }
    // Negative scene bytes and those above the stored count land nowhere.
    return nullptr;
}

ReplyTargets TargetsOf(DeviceProfiles& profiles) {
    // The span views the profiles' own array, so writes through the targets change profiles
    // directly; the targets must not outlive it.
    return {&profiles.working, profiles.scenes};
}

model::Profile* ApplyFilterReport(const ReplyTargets& to, const device::FilterRecord& r) {
    model::Profile* p = to.Of(r.scene);
    // A bad scene or channel drops the whole report, and no field is written.
    if (p == nullptr || !IsOutput(r.channel)) {
        return nullptr;
    }
    p->setHpFreq(r.channel, r.hp_freq);
    p->setHpSlope(r.channel, r.hp_slope);
    p->setHpType(r.channel, r.hp_type);
    p->setLpFreq(r.channel, r.lp_freq);
    p->setLpSlope(r.channel, r.lp_slope);
    p->setLpType(r.channel, r.lp_type);
    return p;
}

model::Profile* ApplyEqBandReport(const ReplyTargets& to, const device::EqBandRecord& r) {
    model::Profile* p = to.Of(r.scene);
    // The band is checked against that profile's own band count for the channel, so the limit may
    // differ per channel.
    if (p == nullptr || !IsOutput(r.channel) || r.band < 0 || r.band >= p->bandCount(r.channel)) {
        return nullptr;
    }
    model::EqBand& band = p->eqArray(r.channel)[r.band];
    // Any non-zero type stores a gain of 0 whatever was reported; only type 0 keeps the reported
    // gain.
    band.eqGain = r.type != 0 ? 0.0f : r.gain;
    band.eqFactor = r.q;
    band.freq = r.frequency;
    band.type = static_cast<uint8_t>(r.type);
    // Only the working profile's band is switched on; stored scenes keep their enable flag.
    if (p == to.working) {
        band.enable = true;
    }
    return p;
}

model::Profile* ApplyDelayReport(const ReplyTargets& to, const device::ChannelFloatRecord& r) {
    model::Profile* p = to.Of(r.scene);
    if (p == nullptr || !IsOutput(r.channel)) {
        return nullptr;
    }
    p->channels[r.channel].delay = r.value;
    return p;
}

model::Profile* ApplyStoredTrimReport(const ReplyTargets& to, const device::ChannelFloatRecord& r) {
    model::Profile* p = to.Of(r.scene);
    // The working state is rejected here because ApplyWorkingTrim rounds its trim onto device
    // steps instead.
    if (p == nullptr || p == to.working || !IsOutput(r.channel)) {
        return nullptr;
    }
    // Example: -75 dB is stored as -60 and +3 dB as 0.
    p->channels[r.channel].gain = std::clamp(r.value, kLowestTrimDb, 0.0f);
    return p;
}

model::Profile* ApplyChannelValueReport(const ReplyTargets& to, uint8_t sub,
                                        const device::ChannelValueRecord& r) {
    using namespace device;
    model::Profile* p = to.Of(r.scene);
    if (p == nullptr || !IsOutput(r.channel)) {
        return nullptr;
    }
    model::Channel& ch = p->channels[r.channel];
    // The sub-command chooses the field; an unknown sub returns nullptr with nothing written.
    switch (sub) {
        case DSP_MUTE_CH:
            ch.mute = r.value;
            break;
        case DSP_PHASE_CH:
            ch.phase = static_cast<int8_t>(r.value);
            break;
        case DSP_CH_SOLO:
            ch.solo = r.value;
            break;
        case DSP_EQ_BYPASS:
            ch.bypass = r.value != 0;
            break;
        case DSP_CH_TYPE:
            // The output type goes into both outputs and outputs_bk, so the two agree after a
            // read.
            p->outputs[r.channel] = p->outputs_bk[r.channel] = r.value;
            break;
        case DSP_COMPRESSOR_ON_CH:
            ch.compressorOn = r.value != 0;
            break;
        default:
            return nullptr;
    }
    return p;
}

model::Profile* ApplyLinkReport(const ReplyTargets& to, const device::LinkRecord& r) {
    // A stored scene gets only its link switch; its pairs are left as they were. Of cannot return
    // null here because the range is checked first.
    if (r.scene >= 1 && r.scene <= model::kStoredScenes) {
        model::Profile* p = to.Of(r.scene);
        p->linkMode = r.link == 1;
        return p;
    }
    if (r.scene != 0) {
        return nullptr;
    }
    model::Profile& p = *to.working;
    const int n = Cfg().mOUT_CHANNEL_NUMBER;
    // All working links are reset to -1 first, so outputs missing from the report, or every output
    // when the link is off, end unlinked.
    p.linkOutputs.fill(-1);
    if (r.link != 1) {
        p.linkMode = 0;
        return &p;
    }
    p.linkMode = 1;
    p.lockMode = 1;
    // The loop is bounded by the reported count, by half the outputs (one pair per two outputs)
    // and by the record's array.
    for (int i = 0; i < r.pairCount && i < n / 2 && i < static_cast<int>(r.pairs.size()); ++i) {
        // Each byte packs a pair: the high nibble is one channel and the low nibble the other. For
        // example, 0x23 links 2 and 3 both ways. Inside the loop, to is this channel and hides the
        // targets parameter.
        const int from = r.pairs[static_cast<size_t>(i)] >> 4;
        const int to = r.pairs[static_cast<size_t>(i)] & 0x0F;
        // A pair naming the same channel twice, or a channel beyond the model's outputs, is
        // skipped.
        if (from != to && from < n && to < n) {
            app::Log("channel link from %d to %d\n", from, to);
            p.linkOutputs[from] = to;
            p.linkOutputs[to] = from;
        }
    }
    return &p;
}

model::Profile* ApplyMixMaskReport(const ReplyTargets& to, const device::MixMaskRecord& r) {
    model::Profile* p = to.Of(r.scene);
    if (p == nullptr || !IsOutput(r.channel) || r.source < 0 || r.source >= model::kSourceCount) {
        return nullptr;
    }
    p->inputs[r.source][r.channel] = static_cast<int32_t>(r.mask);
    return p;
}

model::Profile* ApplyInputMixTrimReport(const ReplyTargets& to,
                                        const device::InputMixTrimRecord& r) {
    model::Profile* p = to.Of(r.scene);
    // No output check is made here; the outputs are bounded by the loop below.
    if (p == nullptr || r.source < 0 || r.source >= model::kSourceCount || r.inputChannel < 0 ||
        r.inputChannel >= model::kSourceColumns) {
        return nullptr;
    }
    // Trims are indexed relative to firstOutput. Example: firstOutput 4 and lastOutput 7 store
    // trims[0..3] on outputs 4..7.
    for (int o = std::max(r.firstOutput, 0); o <= r.lastOutput && o < model::kSourceColumns; ++o) {
        const int index = o - r.firstOutput;
        // Stops at the record's capacity even when lastOutput reaches further.
        if (index < 0 || index >= device::kRecordChannels) {
            break;
        }
        // The level is kept as the device plays it: a routed input the user
        // turned down to 0 reads back as 0, not as full level. Only switching
        // a point on raises a stored 0 (input routing and the mixer).
        p->inputMixVolume[r.source][r.inputChannel][o] = r.trims[static_cast<size_t>(index)];
    }
    return p;
}

model::Profile* ApplyInputPhaseReport(const ReplyTargets& to, const device::InputChannelRecord& r) {
    model::Profile* p = to.Of(r.scene);
    if (p == nullptr || r.source < 0 || r.source >= model::kSourceCount) {
        return nullptr;
    }
    for (int c = std::max(r.first, 0);
         c <= r.last && c < model::kSourceColumns && c < device::kRecordChannels; ++c) {
        // Unlike the trims, values are indexed by the absolute input channel. Any non-zero value
        // is stored as 1.
        p->inMixPhase[r.source][c] = r.values[static_cast<size_t>(c)] != 0 ? 1 : 0;
    }
    return p;
}

model::Profile* ApplyCompressorReport(const ReplyTargets& to, const device::CompressorRecord& r,
                                      bool secondType) {
    model::Profile* p = to.Of(r.scene);
    if (p == nullptr || !IsOutput(r.channel)) {
        return nullptr;
    }
    const auto c = static_cast<size_t>(r.channel);
    p->compressorNoise[c] = r.threshold;
    p->compressorAttack[c] = r.attack;
    p->compressorRelease[c] = r.release;
    // A second-type report carries only threshold, attack and release, so bypass, ratio and knee
    // keep their earlier values.
    if (!secondType) {
        p->compressorBypass[c] = r.bypass;
        p->compressorRatio[c] = r.ratio;
        p->compressorSoftKnee[c] = r.knee;
    }
    return p;
}

model::Profile* ApplyCrossMixReport(const ReplyTargets& to, const device::CrossMixRecord& r,
                                    bool cs47048) {
    const app::ModelCfg& cfg = Cfg();
    // Cross-mix reports are ignored on a model with neither cross-source mix nor split channels.
    if (!cfg.mENABLE_CROSS_SOURCE_MIX && cfg.mSPLIT_CROSS_SOURCE_MIX_CH < 1) {
        return nullptr;
    }
    // With the CS47048 format the split channels add rows, so 8 inputs plus 2 split channels
    // accept rows 0..9.
    const int limit =
        cfg.mMAX_INPUT_CHANNEL_NUMBER + (cs47048 ? cfg.mSPLIT_CROSS_SOURCE_MIX_CH : 0);
    model::Profile* p = to.Of(r.scene);
    // The rows end with the arrays whatever the model record says.
    if (p == nullptr || r.channel >= limit || r.channel >= model::kSourceColumns ||
        r.source >= model::kSourceCount) {
        return nullptr;
    }
    p->csmViceSource[r.source][r.channel] = r.viceSource;
    p->csmViceCh[r.source][r.channel] = r.viceChannel;
    // Stored in dB: code 32 becomes 0.
    p->csmViceGain[r.source][r.channel] = r.viceGain - kGainCodeOffset;
    return p;
}

int ReportedBridgePairs(const device::BridgeRecord& r) {
    // Example: 8 outputs give min(4, kBridgePairs) pairs.
    const int pairs = std::min(Cfg().mOUT_CHANNEL_NUMBER / 2, model::kBridgePairs);
    // The record's count, limited by its array, is clamped to 0..pairs, so a negative count reads
    // no pair.
    return std::clamp(std::min(static_cast<int>(r.count), static_cast<int>(r.bridges.size())), 0,
                      pairs);
}

model::Profile* ApplyBridgeReport(const ReplyTargets& to, const device::BridgeRecord& r) {
    model::Profile* p = to.Of(r.scene);
    if (p == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < ReportedBridgePairs(r); ++i) {
        // Any non-zero byte stores 1.
        p->bridgeOutputs[i] = r.bridges[static_cast<size_t>(i)] != 0 ? 1 : 0;
    }
    return p;
}

int WorkingTrimTenths(float reportedDb) {
    // Example: -12.34 dB rounds to -123 tenths, which is then clamped to the trim range and put on
    // the device's steps.
    const double tenths = std::round(static_cast<double>(reportedDb) * 10.0);
    return model::deviceTrimTenths(
        std::clamp(tenths, double{model::kTrimMinTenths}, double{model::kTrimMaxTenths}));
}

bool ApplyWorkingValueReport(model::Profile& p, uint8_t sub, int v) {
    using namespace device;
    switch (sub) {
        case DSP_SOURCE_SWITCH:
            p.source = SourceOfCode(v);
            return true;
        case DSP_MUTE:
            p.mainVolumeMute = v;
            return true;
        case DSP_INPUT_THRESHOLD:
            p.inputThreshold = v;
            return true;
        case DSP_AMP_MUTE:
            // The amplifier reports its mute, so 0 means the amplifier is on.
            p.ampOn = v == 0 ? 1 : 0;
            return true;
        case DSP_SPK_OHM:
            p.spkOhm = v != 0;
            return true;
        case DSP_NOISE_GATE:
            p.noiseGate = v;
            return true;
        case DSP_NOISE_GATE_DRC_GAIN:
            p.noiseGateDrcGain = static_cast<float>(v - kGainCodeOffset);
            return true;
        case DSP_NOISE_GATE_THRESHOLD:
            // Each index step is 1.5 below -30: index 0 gives -30 and index 4 gives -36.
            p.noiseGateThreshold = -30.0f - 1.5f * static_cast<float>(v);
            return true;
        default:
            return false;
    }
}

void ApplyRemOutReport(model::Profile& working, const device::RemOutRecord& r) {
    working.remOut1On = r.remOut1 != 0;
    working.remOut2On = r.remOut2 != 0;
}

void ApplySpeakerOhmReport(model::Profile& working, const device::SpkOhm13_21Record& r) {
    working.spkOhm13 = r.ohm13 != 0;
    working.spkOhm21 = r.ohm21 != 0;
}

bool ApplyMcuValueReport(model::Profile& working, uint8_t sub, int value) {
    if (sub == device::MCU_POWER_OFF_DELAY) {
        working.powerOffDelay = static_cast<uint32_t>(value);
        return true;
    }
    if (sub == device::MCU_ACC) {
        working.acc = value;
        return true;
    }
    return false;
}

void ApplyHandshakeReport(model::Profile& working, const device::HandshakeRecord& r) {
    working.deviceModel = r.model;
    working.fwMainVersion = r.masterVersion;
    working.fwSlaveVersion = r.slaveVersion;
}

void ApplyFlashVersionReport(model::Profile& working, const device::FlashVersionRecord& r) {
    // Copies as many entries as the working profile's array holds.
    for (size_t i = 0; i < working.flashVersion.size(); ++i) {
        working.flashVersion[i] = r.version[i];
    }
}

void ApplyKtvReport(model::Profile& working, uint8_t sub, int value) {
    model::Profile& p = working;
    // The table's order defines the subs: sub 1 sets micVolume and sub 10 sets treble.
    int32_t* fields[kKtvValues] = {
        &p.micVolume,   &p.bgmusicVolume, &p.howlingControl, &p.echoLevel, &p.echoDelay,
        &p.reverbLevel, &p.reverbTime,    &p.voiceChanger,   &p.bass,      &p.treble};
    // Any sub outside 1..10 changes nothing.
    if (sub >= 1 && sub <= kKtvValues) {
        *fields[sub - 1] = value;
    }
}

namespace {

// A working trim as the program's trim path keeps it: whole tenths of a dB.
void ApplyWorkingTrim(DeviceProfiles& all, const device::ChannelFloatRecord& r) {
    // Stored scenes take the clamped stored path; a working report with a non-output channel
    // reaches it too, where it is rejected.
    if (r.scene != 0 || !IsOutput(r.channel)) {
        ApplyStoredTrimReport(TargetsOf(all), r);
        return;
    }
    // Example: -12.34 dB becomes the device step nearest -123 tenths, which is then divided back
    // to dB.
    all.working.channels[r.channel].gain = static_cast<float>(WorkingTrimTenths(r.value)) / 10.0f;
}

// Applies the record when it is of type T.
template <typename T, typename Apply>
bool With(const RecordPtr& record, Apply apply) {
    // A record of another type is skipped silently.
    if (const T* r = Rec<T>(record)) {
        apply(*r);
    }
    // Returns true even when nothing was applied, so a sub that has a record never falls back to
    // the plain-value path.
    return true;
}

// The values that have a record; false when sub is not one of them.
bool ApplyDspRecord(DeviceProfiles& all, uint8_t sub, const RecordPtr& record) {
    using namespace device;
    const ReplyTargets to = TargetsOf(all);
    switch (sub) {
        case DSP_FILTER_SET:
            return With<FilterRecord>(record, [&](auto& r) { ApplyFilterReport(to, r); });
        case DSP_EQ_CH:
            return With<EqBandRecord>(record, [&](auto& r) { ApplyEqBandReport(to, r); });
        case DSP_DELAY_CH:
            return With<ChannelFloatRecord>(record, [&](auto& r) { ApplyDelayReport(to, r); });
        case DSP_TRIM_CH:
            return With<ChannelFloatRecord>(record, [&](auto& r) { ApplyWorkingTrim(all, r); });
        case DSP_MUTE_CH:
        case DSP_PHASE_CH:
        case DSP_CH_SOLO:
        case DSP_EQ_BYPASS:
        case DSP_CH_TYPE:
        case DSP_COMPRESSOR_ON_CH:
            return With<ChannelValueRecord>(record,
                                            [&](auto& r) { ApplyChannelValueReport(to, sub, r); });
        case DSP_MIX_CH:
            return With<MixMaskRecord>(record, [&](auto& r) { ApplyMixMaskReport(to, r); });
        case DSP_CH_LINK:
            return With<LinkRecord>(record, [&](auto& r) { ApplyLinkReport(to, r); });
        case DSP_INPUT_MIX_CH_TRIM:
            return With<InputMixTrimRecord>(record,
                                            [&](auto& r) { ApplyInputMixTrimReport(to, r); });
        case DSP_INPUT_CH_PHASE:
            return With<InputChannelRecord>(record, [&](auto& r) { ApplyInputPhaseReport(to, r); });
        case DSP_COMPRESSOR_SETTING:
        case DSP_COMPRESSOR_SETTING2:
            return With<CompressorRecord>(record, [&](auto& r) {
                ApplyCompressorReport(to, r, sub == DSP_COMPRESSOR_SETTING2);
            });
        case DSP_CROSS_SOURCE_MIX:
        case DSP_CROSS_SOURCE_MIX_CS47048:
            return With<CrossMixRecord>(record, [&](auto& r) {
                ApplyCrossMixReport(to, r, sub == DSP_CROSS_SOURCE_MIX_CS47048);
            });
        case DSP_OUPUT_BRIDGE:
            return With<BridgeRecord>(record, [&](auto& r) { ApplyBridgeReport(to, r); });
        case DSP_REM_OUT:
            return With<RemOutRecord>(record, [&](auto& r) { ApplyRemOutReport(all.working, r); });
        case DSP_SPK_OHM13_21:
            return With<SpkOhm13_21Record>(record,
                                           [&](auto& r) { ApplySpeakerOhmReport(all.working, r); });
        default:
            // False sends the caller to ApplyDspValue with lParam.
            return false;
    }
}

// The working state's plain values; the main volume is kept as reported.
void ApplyDspValue(DeviceProfiles& all, uint8_t sub, int v) {
    // The main volume is kept outside the profile, with a flag recording that a report arrived.
    if (sub == device::DSP_VOLUME) {
        all.mainVolumeReported = true;
        all.mainVolumeDb = v;
        return;
    }
    // Subs ApplyWorkingValueReport does not know are ignored.
    ApplyWorkingValueReport(all.working, sub, v);
}

void ApplyMcuReply(DeviceProfiles& all, uint8_t sub, int v, const RecordPtr& record) {
    using namespace device;
    model::Profile& p = all.working;
    switch (sub) {
        case MCU_HANDSHAKE:
            if (const auto* r = Rec<HandshakeRecord>(record)) {
                ApplyHandshakeReport(p, *r);
            }
            break;
        case MCU_GET_DSPFLASH_VER:
            if (const auto* r = Rec<FlashVersionRecord>(record)) {
                ApplyFlashVersionReport(p, *r);
            }
            break;
        default:
            // Other subs carry their value in lParam; only the power-off delay and ACC are kept.
            ApplyMcuValueReport(p, sub, v);
            break;
    }
}

void ApplySceneReply(DeviceProfiles& all, uint8_t sub, const RecordPtr& record) {
    if (sub == device::FLASH_SCENE_NAME) {
        const auto* r = Rec<device::SceneNameRecord>(record);
        // The scene index here is zero-based, unlike the scene bytes of the DSP records.
        if (r != nullptr && r->sceneIndex >= 0 && r->sceneIndex < model::kStoredScenes) {
            model::SceneName& name = all.names[static_cast<size_t>(r->sceneIndex)];
            // Clearing first means a shorter name leaves no old characters behind; a longer one is
            // cut to fit.
            name.fill(0);
            std::copy_n(r->name.begin(), std::min(name.size(), r->name.size()), name.begin());
        }
    } else if (sub == device::FLASH_SCENE_VALID) {
        if (const auto* r = Rec<device::SceneValidRecord>(record)) {
            // Bit k - 1 set means scene k is stored.
            all.storedMask = static_cast<uint32_t>(r->mask);
        }
    }
}

}  // namespace

void ApplyPostedReply(DeviceProfiles& profiles, uint32_t message, uintptr_t wParam, intptr_t lParam,
                      const RecordPtr& record) {
    // Only the low byte of wParam names the sub-command; lParam is narrowed to int.
    const auto sub = static_cast<uint8_t>(wParam);
    const int v = static_cast<int>(lParam);
    switch (message) {
        case device::WM_READ_DSP_VALUE:
            if (!ApplyDspRecord(profiles, sub, record)) {
                ApplyDspValue(profiles, sub, v);
            }
            break;
        case device::WM_READ_MCU_VALUE:
            ApplyMcuReply(profiles, sub, v, record);
            break;
        case device::WM_READ_FLASH_VALUE:
            ApplySceneReply(profiles, sub, record);
            break;
        case device::WM_READ_KTV_VALUE:
            ApplyKtvReport(profiles.working, sub, v);
            break;
        default:
            // Other messages change nothing.
            break;
    }
}

}  // namespace jobs
