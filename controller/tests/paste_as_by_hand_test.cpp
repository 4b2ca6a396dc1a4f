// A paste is a batch of the changes the user could make by hand: the same
// change made by hand on one linked pair and by paste on a twin pair leaves
// the amplifier holding the same on both.
#include <gtest/gtest.h>

#include "controller/outputs/output_paste.h"
#include "controller_fixture.h"

namespace {

using virtual_device::AmplifierState;
using virtual_device::ChannelState;

class PasteAsByHandTest : public test_support::ControllerTest {
protected:
    // CH3/CH4 and CH5/CH6 linked pairs alike: the leaders high-pass at
    // 80 Hz, their partners at 100 Hz. CH1 has the leaders' crossover and a
    // trim of -2 dB.
    void SetUp() override {
        ControllerTest::SetUp();
        AmplifierState state = Amp();
        state.link = 1;
        state.linkPairs[0] = 0x23;
        state.linkPairs[1] = 0x45;
        for (int c : {0, 2, 3, 4, 5}) {
            ChannelState& ch = state.channels[c];
            ch.highPass = {2, static_cast<uint16_t>(c == 3 || c == 5 ? 100 : 80), 4};
            ch.lowPass = {2, 20000, 4};
            ch.trimAttenuation = 0;
            ch.delayMs = 0;
            ch.phase = 0;
        }
        state.channels[0].trimAttenuation = 2;
        mDemo.protocol->SetState(0, state);
        ASSERT_TRUE(ConnectAndSync());
    }
};

TEST_F(PasteAsByHandTest, APasteMovesTheLinkedOutputsAsTheSameChangeByHand) {
    ASSERT_EQ(mManager->Rules().LinkPartner(2), 3);
    ASSERT_EQ(mManager->Rules().LinkPartner(4), 5);

    // By hand on CH3: the trim to -2 dB; its crossover is CH1's already.
    mPage.Get("slider_ch_volume_2").SetValue(-20);
    mManager->Outputs().SetChVolumeSlider(2, true, false, true);
    Settle();
    // By paste on CH5: CH1's crossover and trim.
    mManager->Paste().Copy(0);
    controller::PasteParts parts;
    parts.eq = parts.delay = parts.phase = false;
    ASSERT_TRUE(mManager->PasteOutputSettings(parts, {4}));
    Settle();

    const AmplifierState held = Amp();
    const auto expectAlike = [](const ChannelState& byHand, const ChannelState& byPaste,
                                const char* which) {
        EXPECT_EQ(byHand.highPass, byPaste.highPass) << which;
        EXPECT_EQ(byHand.lowPass, byPaste.lowPass) << which;
        EXPECT_EQ(byHand.trimAttenuation, byPaste.trimAttenuation) << which;
        EXPECT_EQ(byHand.delayMs, byPaste.delayMs) << which;
        EXPECT_EQ(byHand.phase, byPaste.phase) << which;
    };
    expectAlike(held.channels[2], held.channels[4], "the output changed");
    expectAlike(held.channels[3], held.channels[5], "its partner");
    EXPECT_EQ(held.channels[5].trimAttenuation, 2) << "the partner follows the trim";
    EXPECT_EQ(held.channels[5].highPass.frequency, 100)
        << "a crossover that did not change moves no partner";
}

// Pasted onto both outputs of a linked pair, each holds what was copied: what
// one chosen output's change moves in its partner never overrides the
// partner's own paste.
TEST_F(PasteAsByHandTest, BothOutputsOfALinkedPairChosenHoldWhatWasCopied) {
    AmplifierState state = Amp();
    state.channels[0].delayMs = 2;
    state.channels[0].delayThousandths = 500;
    state.channels[3].delayMs = 1;
    mDemo.protocol->SetState(0, state);
    mManager->Device().DisconnectDevice();
    ASSERT_TRUE(ConnectAndSync());

    mManager->Paste().Copy(0);
    controller::PasteParts parts;
    parts.crossover = parts.eq = parts.trim = parts.phase = false;
    ASSERT_TRUE(mManager->PasteOutputSettings(parts, {2, 3}));
    Settle();
    for (int c : {2, 3}) {
        EXPECT_EQ(Amp().channels[c].delayMs, 2) << "CH" << c + 1;
        EXPECT_EQ(Amp().channels[c].delayThousandths, 500) << "CH" << c + 1;
    }
}

}  // namespace
