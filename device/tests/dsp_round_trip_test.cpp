// Every family of DSP commands through the real link and the amplifier's
// protocol: the setter's frame, the amplifier's state, the request and the
// decoded message with its wParam and record.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "device/device_records.h"
#include "device/dsp_subcommands.h"
#include "device/window_messages.h"
#include "link_fixture.h"

namespace {

using namespace device;
using test_support::LinkFixture;
using test_support::RecordOf;
using Bytes = std::vector<uint8_t>;

// Drives the link's setters and requests against the simulated amplifier that LinkFixture sets up,
// then reads back what the link posted to windows. Tests call Take to discard what earlier steps
// posted before a request, so the helpers below see only that request's reports.
class DspRoundTripTest : public LinkFixture {
protected:
    using LinkFixture::LinkFixture;

    // The DSP messages the last request posted, all to the main window.
    std::vector<platform::PostedMessage> Reports(uint8_t sub) {
        // Take drains the fixture's store, so messages of other types or sub-commands are dropped
        // along with the rest rather than kept for a later call.
        std::vector<platform::PostedMessage> found;
        for (auto& message : mMessages->Take()) {
            if (message.message == WM_READ_DSP_VALUE && message.wParam == sub) {
                found.push_back(std::move(message));
            }
        }
        return found;
    }
    // -999 is returned only after the EXPECT has already failed for a missing report, so the
    // caller's own check fails too instead of indexing an empty vector.
    intptr_t ValueOf(uint8_t sub) {
        auto reports = Reports(sub);
        EXPECT_EQ(reports.size(), 1u);
        return reports.empty() ? -999 : reports[0].lParam;
    }
    // The single record of type T that the last request posted.
    template <typename T>
    T RecordFrom(uint8_t sub) {
        // A missing report, or one carrying no record of type T, yields a default T after the
        // EXPECTs fail, so the test reports the failure and goes on instead of dereferencing null.
        auto reports = Reports(sub);
        EXPECT_EQ(reports.size(), 1u);
        const T* record = reports.empty() ? nullptr : RecordOf<T>(reports[0]);
        EXPECT_NE(record, nullptr);
        return record != nullptr ? *record : T{};
    }
    // A copy of the simulator's state for one channel of one scene, scene 0 being the working
    // state.
    const virtual_device::ChannelState Channel(int scene, int channel) {
        return mProtocol->State(scene).channels[channel];
    }
};

// Source, main volume and mute are single values with no address bytes, so each read posts one
// report whose lParam is the value.
TEST_F(DspRoundTripTest, SourceVolumeAndMute) {
    ASSERT_TRUE(mLink.Source_Switch_Ctrl(86, true));
    EXPECT_EQ(LastSentData(), Bytes({86}));
    ASSERT_TRUE(mLink.Main_Volume_Ctrl(24.75f, true));  // attenuation 24 below +6 dB
    // The fraction is dropped rather than rounded: 24.75 goes out as 24.
    EXPECT_EQ(LastSentData(), Bytes({24}));
    ASSERT_TRUE(mLink.Mute_Ctrl(1, true));
    EXPECT_EQ(mProtocol->State(0).volumeAttenuation, 24);
    // Discards what the setters posted, so each ValueOf below sees the one report of its request.
    mMessages->Take();

    ASSERT_TRUE(mLink.Get_Source());
    EXPECT_EQ(ValueOf(DSP_SOURCE_SWITCH), 86);
    ASSERT_TRUE(mLink.Get_Main_Volume());
    // The read reports the level, not the attenuation: 24 below +6 dB is 6 - 24 = -18.
    EXPECT_EQ(ValueOf(DSP_VOLUME), -18);
    ASSERT_TRUE(mLink.Get_Mute());
    EXPECT_EQ(ValueOf(DSP_MUTE), 1);
}

TEST_F(DspRoundTripTest, CrossoverSections) {
    // After scene, source and channel come section 2, type 3, frequency 120 and slope 4; the
    // frequency takes two bytes, high first.
    ASSERT_TRUE(mLink.Filter_Ctrl(0, 0, 2, 2, 3, 120, 4, true));
    // clang-format off
    EXPECT_EQ(LastSentData(), Bytes({0, 0, 2,    // scene, source, channel
                                     2,          // high-pass
                                     3,          // filter type
                                     0x00, 0x78, // 120 Hz
                                     4}));       // slope
    // clang-format on
    ASSERT_TRUE(mLink.Filter_Ctrl(0, 0, 2, 1, 2, 5000, 3, true));
    // Each section is kept apart: the low-pass write to section 1 leaves the high-pass at 120 Hz.
    EXPECT_EQ(Channel(0, 2).highPass.frequency, 120);
    EXPECT_EQ(Channel(0, 2).lowPass.frequency, 5000);
    mMessages->Take();
    // One request brings both sections of the channel back in a single FilterRecord.
    ASSERT_TRUE(mLink.Get_Filter({0, 0, 2, 2}));
    const auto filter = RecordFrom<FilterRecord>(DSP_FILTER_SET);
    EXPECT_EQ(filter.channel, 2);
    EXPECT_EQ(filter.hp_type, 3);
    EXPECT_EQ(filter.hp_freq, 120);
    EXPECT_EQ(filter.hp_slope, 4);
    EXPECT_EQ(filter.lp_type, 2);
    EXPECT_EQ(filter.lp_freq, 5000);
    EXPECT_EQ(filter.lp_slope, 3);
}

TEST_F(DspRoundTripTest, EqBandWithFractionsRoundedToTheWire) {
    // Fractions travel as a whole byte and a tenths byte: Q 1.4 goes as 1 and 4, and gain -3.3 is
    // offset by 18 to 14.7, sent as 14 and 7.
    ASSERT_TRUE(mLink.EQ_Ctrl(0, 0, 1, 5, 1000, 1.4f, -3.3f, 0, true));
    // clang-format off
    EXPECT_EQ(LastSentData(), Bytes({0, 0, 1, 5,   // scene, source, channel, band
                                     0x03, 0xE8,   // 1000 Hz
                                     1, 4,         // Q 1.4
                                     14, 7}));     // gain + 18 = 14.7, type 0
    // clang-format on
    ASSERT_TRUE(mLink.EQ_Ctrl(0, 0, 1, 6, 1000, 1.4f, -3.0f, 0, true));
    // -3.0 + 18 = 15, sent as 0x0F with a zero tenths byte.
    EXPECT_EQ(LastSentData(), Bytes({0, 0, 1, 6, 0x03, 0xE8, 0x01, 0x04, 0x0F, 0x00}));
    ASSERT_TRUE(mLink.EQ_Ctrl(0, 0, 1, 7, 2500, 0.7f, 0.0f, 1, true));
    mMessages->Take();
    // Bands 5 to 7 are asked for at once, and each comes back as its own report, in band order.
    ASSERT_TRUE(mLink.Get_EQ(0, 0, 1, 5, 7));
    auto bands = Reports(DSP_EQ_CH);
    ASSERT_EQ(bands.size(), 3u);
    const auto* first = RecordOf<EqBandRecord>(bands[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->band, 5);
    EXPECT_EQ(first->frequency, 1000);
    EXPECT_NEAR(first->q, 1.4f, 1e-5);
    // The tenths byte survives the round trip, so the read matches -3.3 within float error.
    EXPECT_NEAR(first->gain, -3.3f, 1e-5);
    EXPECT_EQ(first->type, 0);
    const auto* third = RecordOf<EqBandRecord>(bands[2]);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->type, 1);
    EXPECT_NEAR(third->q, 0.7f, 1e-5);
}

TEST_F(DspRoundTripTest, EqResetRestoresTheDefaultBands) {
    ASSERT_TRUE(mLink.EQ_Ctrl(0, 0, 1, 2, 777, 2.0f, 6.0f, 0, true));
    ASSERT_EQ(Channel(0, 1).eq[2].frequency, 777);
    const uint8_t channels[] = {1};
    ASSERT_TRUE(mLink.PEQ_Reset_Ctrl(0, channels, true));
    // The channels go as a count then the channels themselves: one channel, channel 1.
    EXPECT_EQ(LastSentData(), Bytes({0, 0, 1, 1}));
    // The reset puts band 2 back at the simulator's default, wiping the 777 Hz written above.
    EXPECT_EQ(Channel(0, 1).eq[2].frequency, 40);
}

TEST_F(DspRoundTripTest, DelayAndTrim) {
    const float delays[] = {2.5f, 0.01f};
    ASSERT_TRUE(mLink.Delay_Ctrl({0, 0, 2, 3}, delays, true));
    // Delay goes as a whole-millisecond byte then thousandths in two bytes, high first: 2.5 ms is
    // 2 and 0x01F4 (500), 0.01 ms is 0 and 0x000A (10).
    EXPECT_EQ(LastSentData(), Bytes({0, 0, 2, 3, 0x02, 0x01, 0xF4, 0x00, 0x00, 0x0A}));
    const float trims[] = {-3.5f};
    ASSERT_TRUE(mLink.Trim_Ctrl({0, 0, 4, 4}, trims, true));
    // Without float trim the attenuation is one whole byte: -3.5 dB goes out as 3, so the read
    // below gives -3.0.
    EXPECT_EQ(LastSentData(), Bytes({0, 0, 4, 4, 0x03}));
    EXPECT_EQ(Channel(0, 4).trimAttenuation, 3);
    mMessages->Take();

    ASSERT_TRUE(mLink.Get_Delay({0, 0, 2, 3}));
    auto delayReports = Reports(DSP_DELAY_CH);
    ASSERT_EQ(delayReports.size(), 2u);
    // Each channel of the range gets its own report and record.
    EXPECT_NEAR(RecordOf<ChannelFloatRecord>(delayReports[0])->value, 2.5f, 1e-5);
    EXPECT_EQ(RecordOf<ChannelFloatRecord>(delayReports[1])->channel, 3);
    EXPECT_NEAR(RecordOf<ChannelFloatRecord>(delayReports[1])->value, 0.01f, 1e-5);
    ASSERT_TRUE(mLink.Get_Trim({0, 0, 4, 4}));
    const auto trim = RecordFrom<ChannelFloatRecord>(DSP_TRIM_CH);
    EXPECT_EQ(trim.channel, 4);
    EXPECT_FLOAT_EQ(trim.value, -3.0f);
}

// One-byte-per-channel families: mute, phase, solo, type, EQ bypass and
// compressor on, each in a stored scene so the scene byte is honoured.
TEST_F(DspRoundTripTest, ChannelSwitches) {
    // Pointers to the link's setter and getter and to the simulator's field let one loop check
    // every family the same way.
    struct Family {
        uint8_t sub;
        bool (device::DeviceLink::*set)(const ChannelRange&, std::span<const uint8_t>, bool);
        bool (device::DeviceLink::*get)(const ChannelRange&);
        uint8_t virtual_device::ChannelState::*field;
        uint8_t heldForSeven;  // a switch is on or off: anything but 0 goes out as 1
    };
    const Family families[] = {
        {DSP_MUTE_CH, &DeviceLink::Mute_Ch_Ctrl, &DeviceLink::Get_Mute_Ch,
         &virtual_device::ChannelState::mute, 1},
        {DSP_PHASE_CH, &DeviceLink::Phase_Ctrl, &DeviceLink::Get_Phase,
         &virtual_device::ChannelState::phase, 1},
        {DSP_CH_SOLO, &DeviceLink::Solo_Ctrl, &DeviceLink::Get_Ch_Solo,
         &virtual_device::ChannelState::solo, 1},
        {DSP_CH_TYPE, &DeviceLink::CH_Type_Ctrl, &DeviceLink::Get_CH_Type,
         &virtual_device::ChannelState::type, 7},
        {DSP_EQ_BYPASS, &DeviceLink::PEQ_Bypass_Ctrl, &DeviceLink::Get_PEQ_Bypass,
         &virtual_device::ChannelState::eqBypass, 1},
        {DSP_COMPRESSOR_ON_CH, &DeviceLink::Compressor_Ch_Ctrl, &DeviceLink::Get_Compressor_Ch_On,
         &virtual_device::ChannelState::compressorOn, 1},
    };
    // Values for channels 1 to 3; the 7 shows how each family treats a value beyond on and off.
    const std::array<uint8_t, 3> values = {1, 0, 7};
    for (const Family& family : families) {
        SCOPED_TRACE(DspSubCommandLogName(family.sub));
        // Scene 5 is a stored scene, so the frame and the state must keep its byte rather than
        // fall back to the working state.
        ASSERT_TRUE((mLink.*family.set)({5, 0, 1, 3}, std::span<const uint8_t>(values), true));
        // Scene, source, first and last channel, then one byte per channel; only the channel type
        // keeps the 7 as sent.
        EXPECT_EQ(LastSentData(), Bytes({5, 0, 1, 3, 1, 0, family.heldForSeven}));
        EXPECT_EQ(Channel(5, 3).*family.field, family.heldForSeven);
        mMessages->Take();
        ASSERT_TRUE((mLink.*family.get)({5, 0, 1, 3}));
        auto reports = Reports(family.sub);
        ASSERT_EQ(reports.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const auto* record = RecordOf<ChannelValueRecord>(reports[i]);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->scene, 5);
            EXPECT_EQ(record->channel, 1 + i);
            // The read returns what the amplifier holds, so channel 3 reads back as the held
            // value, not necessarily the 7 sent.
            EXPECT_EQ(record->value, i == 2 ? family.heldForSeven : values[i]);
        }
    }
}

TEST_F(DspRoundTripTest, RangeBelowItsFirstChannelSendsThePrefixOnly) {
    const uint8_t none[] = {0};
    // First channel 4 and last 2 make an empty range, so only the four address bytes go out
    // although one value is given.
    ASSERT_TRUE(mLink.Mute_Ch_Ctrl({0, 0, 4, 2}, none, true));
    EXPECT_EQ(LastSentData(), Bytes({0, 0, 4, 2}));
}

TEST_F(DspRoundTripTest, MixerMasksTakeTwoBytesForTenInputs) {
    const uint32_t masks[] = {0x0301, 0x0002};
    ASSERT_TRUE(mLink.Mix_Ch_Ctrl({0, 4, 0, 1}, masks, true));
    // Each mask takes two bytes, high first: 0x0301 as 0x03 0x01 and 0x0002 as 0x00 0x02.
    EXPECT_EQ(LastSentData(), Bytes({0, 4, 0, 1, 0x03, 0x01, 0x00, 0x02}));
    mMessages->Take();
    ASSERT_TRUE(mLink.Get_Mix_Ch({0, 4, 0, 1}));
    auto reports = Reports(DSP_MIX_CH);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(RecordOf<MixMaskRecord>(reports[0])->mask, 0x0301u);
    EXPECT_EQ(RecordOf<MixMaskRecord>(reports[0])->source, 4);
    EXPECT_EQ(RecordOf<MixMaskRecord>(reports[1])->mask, 0x0002u);
}

TEST_F(DspRoundTripTest, LinksAndLock) {
    const std::pair<uint8_t, uint8_t> pairs[] = {{0, 1}, {4, 5}};
    ASSERT_TRUE(mLink.CH_Link_Ctrl(0, 1, pairs, true));
    // Scene 0, link 1 and a pair count of 2, then the pairs as given.
    EXPECT_EQ(LastSentData(), Bytes({0, 1, 2, 0, 1, 4, 5}));
    ASSERT_TRUE(mLink.CH_Lock_Ctrl(0, 1, true));
    mMessages->Take();
    ASSERT_TRUE(mLink.Get_CH_Link(0));
    const auto link = RecordFrom<LinkRecord>(DSP_CH_LINK);
    EXPECT_EQ(link.link, 1);
    EXPECT_EQ(link.pairCount, 5);  // one byte per output pair of ten outputs
    // The read packs one pair per byte, a channel per nibble: 0 and 1 as 0x01, 4 and 5 as 0x45.
    EXPECT_EQ(link.pairs[0], 0x01);
    EXPECT_EQ(link.pairs[1], 0x45);
    ASSERT_TRUE(mLink.Get_CH_Lock(0));
    EXPECT_EQ(RecordFrom<LockRecord>(DSP_CH_LOCK).lock, 1);
}

TEST_F(DspRoundTripTest, InputSide) {
    const uint8_t phases[] = {1, 0};
    // The catalogue has no request for input phases, so the test checks the simulator's state
    // instead of reading them back.
    ASSERT_TRUE(mLink.Input_Phase_Ctrl({0, 4, 0, 1}, phases, true));
    EXPECT_EQ(mProtocol->State(0).sources[4].inputPhase[0], 1);
    const uint8_t trims[] = {80, 0, 55};
    ASSERT_TRUE(mLink.Input_Mix_Trim_Ctrl(0, 4, 1, 2, 4, trims, true));
    // Scene, source, input, first and last output, then one trim for each of outputs 2 to 4.
    EXPECT_EQ(LastSentData(), Bytes({0, 4, 1, 2, 4, 80, 0, 55}));
    ASSERT_TRUE(mLink.Input_Ch_Threshold_Ctrl(-40, true));
    // -40 fits one signed byte: 256 - 40 = 216 = 0xD8.
    EXPECT_EQ(LastSentData(), Bytes({0xD8}));
    mMessages->Take();

    ASSERT_TRUE(mLink.Get_Input_Mix_CH_Trim(0, 4, 1, 2, 4));
    const auto mix = RecordFrom<InputMixTrimRecord>(DSP_INPUT_MIX_CH_TRIM);
    EXPECT_EQ(mix.inputChannel, 1);
    EXPECT_EQ(mix.trims[0], 80);
    EXPECT_EQ(mix.trims[2], 55);
    ASSERT_TRUE(mLink.Get_Input_Threshold(0, 4, true));
    EXPECT_EQ(ValueOf(DSP_INPUT_THRESHOLD), -40);
    ASSERT_TRUE(mLink.Get_Input_Noise(0, 1, true));
    auto noise = mMessages->Take();
    ASSERT_EQ(noise.size(), 1u);
    // Noise reports go to their own window, not to the main window that Reports filters on.
    EXPECT_EQ(noise[0].target, test_support::kNoiseWnd);
    EXPECT_NE(RecordOf<InputNoiseRecord>(noise[0]), nullptr);
}

TEST_F(DspRoundTripTest, CrossSourceMixInBothLayouts) {
    ASSERT_TRUE(mLink.Cross_Source_Mix_Ctrl(0, 4, 1, 83, 0, 40, true));
    mMessages->Take();
    ASSERT_TRUE(mLink.Get_Mix_Source2(0, 4, 1));
    // The request repeats the setter's address of scene, source and channel, with zeros where the
    // setter carries values.
    EXPECT_EQ(LastSentData(), Bytes({0, 4, 1, 0, 0, 0}));
    const auto plain = RecordFrom<CrossMixRecord>(DSP_CROSS_SOURCE_MIX);
    EXPECT_EQ(plain.channel, 1);
    EXPECT_EQ(plain.viceSource, 83);
    EXPECT_EQ(plain.viceGain, 40);

    ASSERT_TRUE(mLink.Cross_Source_Mix_Ctrl_CS47048(0, 4, 84, 1, 9, true));
    // This layout puts the vice source and vice channel before the channel: 84, 1, then 9.
    EXPECT_EQ(LastSentData(), Bytes({0, 4, 84, 1, 9}));
    mMessages->Take();
    ASSERT_TRUE(mLink.Get_Mix_Source2_CS47048(0, 4, 9));
    // The request keeps the address bytes and sends zeros in place of the vice source and vice
    // channel.
    EXPECT_EQ(LastSentData(), Bytes({0, 4, 0, 0, 9}));
    const auto cs = RecordFrom<CrossMixRecord>(DSP_CROSS_SOURCE_MIX_CS47048);
    EXPECT_EQ(cs.channel, 9);
    EXPECT_EQ(cs.viceSource, 84);
    EXPECT_EQ(cs.viceChannel, 1);
}

TEST_F(DspRoundTripTest, Compressors) {
    // Threshold is offset by 100 and split into whole and tenths, so -20.5 + 100 = 79.5 goes as 79
    // and 5; attack and release take two bytes each, high first.
    ASSERT_TRUE(mLink.Compressor_Ctrl(0, 0, 2, 0, -20.5f, 4.2f, 15, 300, 2.5f, true));
    // clang-format off
    EXPECT_EQ(LastSentData(), Bytes({0, 0, 2, 0,
                                     79, 5,        // threshold + 100 = 79.5
                                     4, 2,         // ratio 4.2
                                     2, 5,         // knee 2.5
                                     0x00, 0x0F,   // attack
                                     0x01, 0x2C}));// release
    // clang-format on
    const Compressor2Entry entry{-20.5f, 10, 1500};
    ASSERT_TRUE(mLink.Compressor_Ctrl2({0, 0, 3, 3}, std::span(&entry, 1), true));
    EXPECT_EQ(LastSentData(), Bytes({0, 0, 3, 3, 0xEC, 0xFB, 0x00, 0x0A, 0x01, 0x05}));
    mMessages->Take();

    ASSERT_TRUE(mLink.Get_Compressor({0, 0, 2, 2}));
    const auto first = RecordFrom<CompressorRecord>(DSP_COMPRESSOR_SETTING);
    // The offset and tenths survive the round trip, so -20.5 reads back within float error.
    EXPECT_NEAR(first.threshold, -20.5f, 1e-4);
    EXPECT_NEAR(first.ratio, 4.2f, 1e-5);
    EXPECT_NEAR(first.knee, 2.5f, 1e-5);
    EXPECT_EQ(first.attack, 15);
    EXPECT_EQ(first.release, 300);
    ASSERT_TRUE(mLink.Get_Compressor2({0, 0, 3, 3}));
    const auto second = RecordFrom<CompressorRecord>(DSP_COMPRESSOR_SETTING2);
    EXPECT_NEAR(second.threshold, -20.5f, 1e-5);
    EXPECT_EQ(second.attack, 10);
    EXPECT_EQ(second.release, 1500);
}

TEST_F(DspRoundTripTest, AmplifierSwitches) {
    ASSERT_TRUE(mLink.Amp_Mute_Ctrl(1, true));
    ASSERT_TRUE(mLink.Rem_Out_Ctrl(0, 1, true));
    ASSERT_TRUE(mLink.Spk_Ohm_Ctrl(0, true));
    ASSERT_TRUE(mLink.Spk_Ohm13_21_Ctrl(0, 1, true));
    ASSERT_TRUE(mLink.Noise_Gate_Ctrl(1, true));
    ASSERT_TRUE(mLink.Noise_Gate_Drc_Gain_Ctrl(60, true));
    // The frame carries 0 and 48 for the 60 passed in, and the read below reports 48, the value
    // that went out.
    EXPECT_EQ(LastSentData(), Bytes({0, 48}));
    ASSERT_TRUE(mLink.Noise_Gate_Threshold_Ctrl(20, true));
    ASSERT_TRUE(mLink.Auto_On_Ctrl(0, 1, true));
    mMessages->Take();

    ASSERT_TRUE(mLink.Get_Amp_Mute());
    EXPECT_EQ(ValueOf(DSP_AMP_MUTE), 1);
    ASSERT_TRUE(mLink.Get_Rem_Out());
    const auto rem = RecordFrom<RemOutRecord>(DSP_REM_OUT);
    EXPECT_EQ(rem.remOut1, 0);
    EXPECT_EQ(rem.remOut2, 1);
    ASSERT_TRUE(mLink.Get_Spk_Ohm());
    EXPECT_EQ(ValueOf(DSP_SPK_OHM), 0);
    ASSERT_TRUE(mLink.Get_Spk_Ohm13_21());
    EXPECT_EQ(RecordFrom<SpkOhm13_21Record>(DSP_SPK_OHM13_21).ohm21, 1);
    ASSERT_TRUE(mLink.Get_Noise_Gate());
    EXPECT_EQ(ValueOf(DSP_NOISE_GATE), 1);
    ASSERT_TRUE(mLink.Get_Noise_Gate_Gain());
    EXPECT_EQ(ValueOf(DSP_NOISE_GATE_DRC_GAIN), 48);
    ASSERT_TRUE(mLink.Get_Noise_Gate_Threshold());
    EXPECT_EQ(ValueOf(DSP_NOISE_GATE_THRESHOLD), 20);
    ASSERT_TRUE(mLink.Get_AUTO_ON());
    EXPECT_EQ(ValueOf(DSP_AUTO_EFFECTION_ON_OFF_CONTROL), 1);
}

TEST_F(DspRoundTripTest, BridgesAndMemory) {
    const uint8_t bridges[] = {1, 0, 1, 0, 0};
    ASSERT_TRUE(mLink.Output_Bridge_Ctrl(0, 0, bridges, true));
    // Scene, source and a count of 5, then one byte per bridge.
    EXPECT_EQ(LastSentData(), Bytes({0, 0, 5, 1, 0, 1, 0, 0}));
    ASSERT_TRUE(mLink.Set_MemData(0x00012345, 0xCAFEF00D, true));
    // Address and value take four bytes each, low first: 0x00012345 as 45 23 01 00.
    EXPECT_EQ(LastSentData(), Bytes({0x45, 0x23, 0x01, 0x00, 0x0D, 0xF0, 0xFE, 0xCA}));
    mMessages->Take();

    ASSERT_TRUE(mLink.Get_Ouput_Bridge(0, 0, 5));
    const auto bridge = RecordFrom<BridgeRecord>(DSP_OUPUT_BRIDGE);
    EXPECT_EQ(bridge.count, 5);
    EXPECT_EQ(bridge.bridges[2], 1);
    ASSERT_TRUE(mLink.Get_MemData(0x00012345));
    auto memory = mMessages->Take();
    ASSERT_EQ(memory.size(), 1u);
    // Memory reports go to the memory window with their own message type, not to the main window.
    EXPECT_EQ(memory[0].target, test_support::kMemWnd);
    EXPECT_EQ(memory[0].message, WM_READ_MEM_VALUE);
    ASSERT_NE(RecordOf<MemDataRecord>(memory[0]), nullptr);
    EXPECT_EQ(RecordOf<MemDataRecord>(memory[0])->value, 0xCAFEF00Du);
}

// A memory window that closes lets go of the memory reports; one that
// closes after another window took them leaves them with that window.
TEST_F(DspRoundTripTest, AClosedMemoryWindowNoLongerReceivesMemoryReports) {
    // A window that does not hold the memory reports when the test starts.
    constexpr platform::WindowHandle kOtherWnd = 0x2001;
    ASSERT_TRUE(mLink.Set_MemData(0x40, 0x1234, true));
    mMessages->Take();

    // Releasing a window other than the holder changes nothing, so the next read still reaches the
    // memory window.
    mLink.ReleaseMemWnd(kOtherWnd);  // not the window that holds them
    EXPECT_EQ(mLink.MemWnd(), test_support::kMemWnd);
    ASSERT_TRUE(mLink.Get_MemData(0x40));
    auto kept = mMessages->Take();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].target, test_support::kMemWnd);

    mLink.ReleaseMemWnd(test_support::kMemWnd);
    // Once the holder lets go no window holds them, and a later read posts no memory report at
    // all.
    EXPECT_EQ(mLink.MemWnd(), platform::kNoWindow);
    ASSERT_TRUE(mLink.Get_MemData(0x40));
    for (const auto& message : mMessages->Take()) {
        EXPECT_NE(message.message, WM_READ_MEM_VALUE) << "a late report reached a closed window";
    }

    // A new holder is not displaced when the old window's release comes late.
    mLink.SetMemWnd(kOtherWnd);
    mLink.ReleaseMemWnd(test_support::kMemWnd);  // the old window closing late
    EXPECT_EQ(mLink.MemWnd(), kOtherWnd);
}

TEST_F(DspRoundTripTest, CalibrationControlAndStatus) {
    ASSERT_TRUE(mLink.IRC_Ctrl(1, 0x03FF, 2, true));
    // The middle value takes two bytes, high first: 0x03FF as 0x03 0xFF.
    EXPECT_EQ(LastSentData(), Bytes({1, 0x03, 0xFF, 2}));
    mMessages->Take();
    ASSERT_TRUE(mLink.IRC_Get());
    auto status = mMessages->Take();
    ASSERT_EQ(status.size(), 1u);
    // Calibration status goes to the calibration window, not to the main window.
    EXPECT_EQ(status[0].target, test_support::kAutoCalWnd);
    EXPECT_EQ(status[0].message, WM_READ_IRC_VALUE);
    EXPECT_EQ(status[0].wParam, 0u);  // the run has started
}

TEST_F(DspRoundTripTest, StoredSceneKeepsItsOwnValues) {
    const float trims[] = {-6.0f};
    ASSERT_TRUE(mLink.Trim_Ctrl({7, 0, 0, 0}, trims, true));
    // The write to scene 7 leaves the working state, scene 0, at its default.
    EXPECT_EQ(Channel(7, 0).trimAttenuation, 6);
    EXPECT_EQ(Channel(0, 0).trimAttenuation, 0);
    mMessages->Take();
    ASSERT_TRUE(mLink.Get_Trim({7, 0, 0, 0}));
    const auto trim = RecordFrom<ChannelFloatRecord>(DSP_TRIM_CH);
    EXPECT_EQ(trim.scene, 7);
    EXPECT_FLOAT_EQ(trim.value, -6.0f);
}

TEST_F(DspRoundTripTest, RequestBeyondTheModelIsAnsweredWithDefaults) {
    ASSERT_TRUE(mLink.Get_Mute_Ch({0, 0, 30, 40}));
    auto reports = Reports(DSP_MUTE_CH);
    // Channels 30 to 40 are 11 channels, and the simulator answers each one, with 0, instead of
    // leaving those beyond the model out.
    ASSERT_EQ(reports.size(), 11u);
    EXPECT_EQ(RecordOf<ChannelValueRecord>(reports.back())->channel, 40);
    EXPECT_EQ(RecordOf<ChannelValueRecord>(reports.back())->value, 0);
}

// The same families with the fine encodings: hundredths of trim, thousandths
// of Q.
class FineEncodingTest : public DspRoundTripTest {
protected:
    // Puts the simulator on the fine encodings.
    static virtual_device::ProtocolOptions Fine() {
        virtual_device::ProtocolOptions options;
        options.floatTrim = true;
        options.eqPrecision = true;
        return options;
    }
    // The link's parameters match the simulator's options, so both sides encode and decode trims
    // and Q the same fine way.
    static ModelParams FineParams() {
        ModelParams params = test_support::ThisBuildParams();
        params.floatTrim = true;
        params.eqPrecision = true;
        return params;
    }
    FineEncodingTest() : DspRoundTripTest(Fine(), FineParams()) {}
};

TEST_F(FineEncodingTest, TrimCarriesHundredths) {
    const float trims[] = {-3.5f, -3.3f};
    ASSERT_TRUE(mLink.Trim_Ctrl({0, 0, 0, 1}, trims, true));
    // With float trim each value takes a whole byte and a hundredths byte: -3.5 as 3 and 50, -3.3
    // as 3 and 30.
    EXPECT_EQ(LastSentData(), Bytes({0, 0, 0, 1, 3, 50, 3, 30}));
    mMessages->Take();
    ASSERT_TRUE(mLink.Get_Trim({0, 0, 0, 1}));
    auto reports = Reports(DSP_TRIM_CH);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NEAR(RecordOf<ChannelFloatRecord>(reports[0])->value, -3.5f, 1e-5);
    EXPECT_NEAR(RecordOf<ChannelFloatRecord>(reports[1])->value, -3.3f, 1e-5);
}

TEST_F(FineEncodingTest, QCarriesThousandths) {
    ASSERT_TRUE(mLink.EQ_Ctrl(0, 0, 0, 0, 1000, 1.4f, -3.0f, 0, true));
    // Q takes a whole byte and thousandths in two bytes, high first: 1.4 as 1 and 0x0190 (400),
    // one byte more than the coarse frame.
    EXPECT_EQ(LastSentData(), Bytes({0, 0, 0, 0, 0x03, 0xE8, 0x01, 0x01, 0x90, 0x0F, 0x00}));
    mMessages->Take();
    ASSERT_TRUE(mLink.Get_EQ(0, 0, 0, 0, 0));
    const auto band = RecordFrom<EqBandRecord>(DSP_EQ_CH);
    EXPECT_NEAR(band.q, 1.4f, 1e-5);
    EXPECT_NEAR(band.gain, -3.0f, 1e-5);
}

}  // namespace
