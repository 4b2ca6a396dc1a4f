// Links between outputs: the link mode with its copy of one side to the other,
// the output-type lock, link groups and their reset, and how trim, delay,
// mute and phase changes reach linked outputs, down to the frames and the
// state of the virtual amplifier.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controller_fixture.h"
#include "device/dsp_subcommands.h"
#include "model/output_type.h"

namespace {

using Data = std::vector<uint8_t>;

// Fixture for the link tests: each test starts connected and synced to the demo amplifier, and the
// helpers drive page controls and manager handlers the way a user would. The profile is then
// checked through P and Ch, and the amplifier's state through Amp and the frames it received.
class Links : public test_support::ControllerTest {
protected:
    // The clock hands out a value 1000 higher on each read, so no two timed steps ever look close
    // together. Clearing the received reports afterwards keeps the frames sent while connecting
    // out of every SetsOf check.
    void SetUp() override {
        ControllerTest::SetUp();
        ASSERT_TRUE(ConnectAndSync());
        mManager->SetClock([this] { return mNow += 1000; });
        mDemo.amplifier->ClearReceived();
    }
    // The working profile is the model the tests compare with the amplifier after each change.
    model::Profile& P() { return mManager->WorkingProfile(); }
    const model::Channel& Ch(int c) { return P().channels[c]; }
    // An ASSERT inside a void helper ends only the helper, not the test, so a queue that never
    // empties shows as a failure and the test goes on.
    void Drain() { ASSERT_TRUE(WaitQueueIdle()); }
    // Setting an output's type goes through the Outputs handler with the key for that type number.
    void SetType(int channel, int type) {
        mManager->Outputs().SetOutputValue(channel, model::outputTypeKey(type), false);
    }
    // The vector's index is the output number, so a shorter vector leaves the remaining outputs as
    // they were.
    void SetTypes(const std::vector<int>& types) {
        for (size_t c = 0; c < types.size(); ++c) {
            SetType(static_cast<int>(c), types[c]);
        }
    }
    // The trim the amplifier holds for an output, in dB.
    float AmpTrim(int c) {
        // Works on a copy of the state. The amplifier keeps the trim as whole dB of attenuation
        // plus hundredths, both positive, so attenuation 2 with 50 hundredths reads as -2.5 dB.
        const auto state = Amp();
        const auto& ch = state.channels[c];
        return -(ch.trimAttenuation + ch.trimHundredths / 100.0f);
    }
    // Whole milliseconds plus thousandths, so 2 and 500 read as 2.5 ms.
    float AmpDelay(int c) {
        const auto state = Amp();
        const auto& ch = state.channels[c];
        return ch.delayMs + ch.delayThousandths / 1000.0f;
    }
    // Each output has its own edit, named by its index. The handler reads that text, so the text
    // must be set before the call.
    void TypeTrim(int channel, const std::string& text) {
        mPage.Get("edit_ch_volume_" + std::to_string(channel)).SetText(text);
        mManager->Outputs().SetChVolumeEdit(channel, false);
    }
    void TypeDelay(int channel, const std::string& text) {
        mPage.Get("edit_ch_delay_" + std::to_string(channel)).SetText(text);
        mManager->Delays().SetChDelayEdit(channel, false);
    }
    // The answer is queued before the press because the link handler takes its choice from the UI
    // stub. In these tests 0 cancels, 1 copies left to right and 2 copies right to left.
    void LinkWith(int choice) {
        mUi.mChoices.push_back(choice);
        mManager->Linking().SetOutputLink();
    }
    bool Enabled(const std::string& name) { return mPage.Get(name).Enabled(); }
    bool Selected(const std::string& name) { return mPage.Get(name).Selected(); }

    // The starting time is arbitrary. Only the steps the clock adds between reads matter.
    int64_t mNow = 100000;
};

TEST_F(Links, MirroredTypesInOneHalfAreLinkableOthersAreRefused) {
    // Front left all on output 0, front right all on output 1: linkable.
    SetTypes({6, 12, 0, 0, 0, 0, 0, 0, 0, 0});
    // Types must reach the amplifier before its received frames are cleared, otherwise their
    // frames would mix with the link frames checked below.
    Drain();
    mDemo.amplifier->ClearReceived();
    LinkWith(1);
    Drain();
    EXPECT_EQ(P().linkMode, 1);
    EXPECT_EQ(P().linkOutputs[0], 1);
    EXPECT_EQ(P().linkOutputs[1], 0);
    EXPECT_EQ(Amp().link, 1);
    // For the pair of outputs 0 and 1 the amplifier holds 0x01; the copy from right to left
    // further down gives 0x10.
    EXPECT_EQ(Amp().linkPairs[0], 0x01);
    // Pressing Link while linked turns the mode off and asks nothing.
    mManager->Linking().SetOutputLink();  // and back
    Drain();
    EXPECT_EQ(P().linkMode, 0);
    EXPECT_EQ(Amp().link, 0);

    // A left type on output 2 and its mirror on output 8 lie in different halves.
    SetTypes({0, 0, 1, 0, 0, 0, 0, 0, 7, 0});
    // Emptying messages and questions means the counts checked below come only from this attempt.
    mUi.mMessages.clear();
    mUi.mAsked.clear();
    // The button is selected first, so the test can see that the refusal clears it again.
    mPage.Get("btn_link_output").SetSelected(true, false);
    Drain();
    mDemo.amplifier->ClearReceived();
    LinkWith(1);
    Drain();
    EXPECT_TRUE(mUi.mAsked.empty()) << "nothing to choose when nothing can link";
    ASSERT_EQ(mUi.mMessages.size(), 1u);
    EXPECT_EQ(mUi.mMessages[0], "${tips}|${not_linkable_tips}");
    EXPECT_EQ(P().linkMode, 0);
    EXPECT_FALSE(Selected("btn_link_output"));
    EXPECT_EQ(P().linkOutputs[2], -1);
    // A refused link still sends exactly one link frame, carrying no mode and no pairs.
    const auto links = SetsOf(device::DSP_CH_LINK);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], (Data{0, 0, 0}));
    EXPECT_EQ(Amp().link, 0);
    EXPECT_TRUE(SetsOf(device::DSP_CH_LOCK).empty());

    // Outputs 0 and 5 lie in one half but in different link stages: linkable,
    // yet only outputs of one stage pair up.
    SetTypes({1, 0, 0, 0, 0, 7, 0, 0, 0, 0});
    mDemo.amplifier->ClearReceived();
    LinkWith(1);
    Drain();
    EXPECT_EQ(P().linkMode, 1);
    EXPECT_EQ(P().linkOutputs[0], -1);
    EXPECT_EQ(P().linkOutputs[5], -1);
    // The link frame carries mode 1 with a pair count of zero, because no mirrored pair lies
    // within one stage.
    EXPECT_EQ(SetsOf(device::DSP_CH_LINK).back(), (Data{0, 1, 0}));
    // No Drain here, so the profile's link mode must change synchronously.
    mManager->Linking().SetOutputLink();
    ASSERT_EQ(P().linkMode, 0);

    // A type with no mirror at all (19, 20) links nothing either.
    SetTypes({19, 20, 0, 0, 0, 0, 0, 0, 0, 0});
    // Checked at once, without draining: the refusal leaves the profile untouched.
    LinkWith(1);
    EXPECT_EQ(P().linkMode, 0);
}

TEST_F(Links, CopyLeftToRightCopiesEveryLeftOutputAndSendsOnePairList) {
    // Demo types 6, 12, 15, 18, 19, 20, 14, 17, 22, 23: pairs (0,1) (2,3)
    // in the first stage, (6,7) and (8,9) in the second; 19 and 20 have no mirror.
    mPage.Get("hp_freq").SetText("120");
    // The first argument selects the high-pass edit. Output 0 is current at this point, so the
    // value of 120 goes to it.
    mManager->Eq().SetCrossoverFreqEdit(true, false);  // output 0 is current
    // Switching to output 6 makes the low-pass value of 5000 land on output 6 instead.
    mManager->View().SetCurChannelChange(6);
    mPage.Get("lp_freq").SetText("5000");
    mManager->Eq().SetCrossoverFreqEdit(false, false);
    TypeDelay(6, "2.5");
    Drain();
    // Makes sure output 1 did not already hold 120, so the later match can only come from the
    // copy.
    ASSERT_NE(Ch(1).crossover.hp.fs, 120);
    mDemo.amplifier->ClearReceived();

    LinkWith(1);
    Drain();
    // Exactly one question is asked. It names the pairs 1-based, mentions that delay and trim are
    // kept, and offers the two copy directions as answers.
    ASSERT_EQ(mUi.mAsked.size(), 1u);
    EXPECT_EQ(mUi.mAsked[0],
              "${tips}|link CH1/CH2, CH3/CH4, CH7/CH8, CH9/CH10? ${link_keeps_delay_trim} "
              "${link_copy_which}|from CH1, CH3, CH7, CH9|"
              "from CH2, CH4, CH8, CH10");
    EXPECT_EQ(mPage.Get("ch_enable_0").Text(), "CH1/2") << "the strips name their partners";
    EXPECT_EQ(mPage.Get("ch_enable_9").Text(), "CH10/9");
    EXPECT_EQ(mPage.Get("ch_enable_4").Text(), "CH5");
    EXPECT_EQ(P().linkMode, 1);
    EXPECT_EQ(P().lockMode, 1);
    EXPECT_TRUE(Selected("btn_link_output"));
    EXPECT_TRUE(Selected("btn_lock_output"));
    // Outputs 4 and 5 carry types 19 and 20, which have no mirror, so they stay at -1.
    const std::vector<int> partners = {1, 0, 3, 2, -1, -1, 7, 6, 9, 8};
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(P().linkOutputs[c], partners[c]) << c;
        // In link mode the type, group and delay-link buttons are disabled on every output, paired
        // or not.
        EXPECT_FALSE(Enabled("ch_output_btn_" + std::to_string(c))) << c;
        EXPECT_FALSE(Enabled("ch_synchronize_" + std::to_string(c))) << c;
        EXPECT_FALSE(Enabled("delay_link_" + std::to_string(c))) << c;
    }
    // The left outputs' configurations went right, in the profile and in the amplifier.
    EXPECT_EQ(Ch(1).crossover.hp.fs, 120);
    EXPECT_EQ(Amp().channels[1].highPass.frequency, 120);
    EXPECT_EQ(Ch(7).crossover.lp.fs, 5000);
    EXPECT_EQ(Amp().channels[7].lowPass.frequency, 5000);
    // Copying goes one way only, so the source output keeps its own low-pass value.
    EXPECT_EQ(Ch(6).crossover.lp.fs, 5000) << "the source keeps its own";
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(Amp().channels[c].highPass.frequency, Ch(c).crossover.hp.fs) << c;
        EXPECT_EQ(Amp().channels[c].lowPass.frequency, Ch(c).crossover.lp.fs) << c;
        // The tolerances sit just above half the amplifier's smallest step: 0.001 ms for delay and
        // 0.01 dB for trim.
        EXPECT_NEAR(AmpDelay(c), Ch(c).delay, 0.0015) << c;
        EXPECT_NEAR(AmpTrim(c), Ch(c).gain, 0.006) << c;
    }
    const auto links = SetsOf(device::DSP_CH_LINK);
    ASSERT_EQ(links.size(), 1u);
    // The frame's layout, as the expectation shows: a zero, mode 1, the pair count 4, then each
    // pair with its source first.
    EXPECT_EQ(links[0], (Data{0, 1, 4, 0, 1, 2, 3, 6, 7, 8, 9}));
    EXPECT_EQ(Amp().link, 1);
    EXPECT_EQ(Amp().linkPairs[0], 0x01);
    // The pair of outputs 8 and 9 copied left to right shows as 0x89.
    EXPECT_EQ(Amp().linkPairs[3], 0x89);
    EXPECT_EQ(SetsOf(device::DSP_CH_LOCK).back(), (Data{0, 1}));
    EXPECT_EQ(Amp().lock, 1);
}

TEST_F(Links, CopyRightToLeftAndCancel) {
    // Output 1 is made current so that the high-pass value of 150 lands on the right output, the
    // one a right-to-left copy reads from.
    mManager->View().SetCurChannelChange(1);
    mPage.Get("hp_freq").SetText("150");
    mManager->Eq().SetCrossoverFreqEdit(true, false);
    Drain();
    mDemo.amplifier->ClearReceived();

    // Answer 0 cancels, and nothing is sent: not even the link frame that a refusal sends.
    LinkWith(0);  // cancelled: nothing changes
    Drain();
    EXPECT_EQ(P().linkMode, 0);
    EXPECT_EQ(P().lockMode, 0);
    EXPECT_FALSE(Selected("btn_link_output"));
    EXPECT_TRUE(DspFrames(device::OP_SET).empty());
    EXPECT_NE(Ch(0).crossover.hp.fs, 150);

    // With answer 2 the frame lists each pair right output first, and pair 0 reads 0x10 in the
    // amplifier.
    LinkWith(2);
    Drain();
    EXPECT_EQ(Ch(0).crossover.hp.fs, 150);
    EXPECT_EQ(Amp().channels[0].highPass.frequency, 150);
    EXPECT_EQ(SetsOf(device::DSP_CH_LINK).back(), (Data{0, 1, 4, 1, 0, 3, 2, 7, 6, 9, 8}));
    EXPECT_EQ(Amp().linkPairs[0], 0x10);
}

TEST_F(Links, TrimAndDelayOfALinkedOutputMoveItsPartnerByTheSameChange) {
    // Different trims before linking (-2 and -5) show whether the link keeps the difference
    // between them.
    TypeTrim(0, "-2");
    TypeTrim(1, "-5");
    Drain();
    LinkWith(1);
    Drain();
    EXPECT_FLOAT_EQ(Ch(1).gain, -5.0f) << "linking keeps the difference in trim";
    // Going from -2 to -5 is a change of -3 dB, so the partner goes from -5 to -8.
    TypeTrim(0, "-5");  // -3 dB
    Drain();
    EXPECT_FLOAT_EQ(Ch(0).gain, -5.0f);
    EXPECT_FLOAT_EQ(Ch(1).gain, -8.0f);
    EXPECT_NEAR(AmpTrim(1), -8.0f, 0.006);
    // The trim slider counts tenths of a dB, so -8 dB sits at -80.
    EXPECT_EQ(mPage.Get("slider_ch_volume_1").Value(), -80);
    // The right output moves the left one the same way.
    TypeTrim(1, "-7");
    Drain();
    EXPECT_FLOAT_EQ(Ch(0).gain, -4.0f);
    EXPECT_NEAR(AmpTrim(0), -4.0f, 0.006);
    // An unpaired output moves nobody.
    const float before5 = Ch(5).gain;
    // Output 4 carries type 19 and so has no partner. Output 5 serves as a check that no other
    // output moves.
    TypeTrim(4, "-9");
    Drain();
    EXPECT_FLOAT_EQ(Ch(5).gain, before5);

    const float delay0 = Ch(0).delay;
    const float delay1 = Ch(1).delay;
    TypeDelay(1, "2");
    Drain();
    // Output 0 moves by the same amount that output 1's delay changed, 2 minus its old delay.
    EXPECT_NEAR(Ch(0).delay, delay0 + (2.0f - delay1), 0.0015);
    EXPECT_NEAR(AmpDelay(0), Ch(0).delay, 0.0015);
}

TEST_F(Links, UnlockingEndsTheLinkMode) {
    LinkWith(1);
    Drain();
    ASSERT_EQ(P().linkMode, 1);
    mDemo.amplifier->ClearReceived();

    // Queued answers are used in order, one for each confirmation box.
    mUi.mAnswers.push_back(false);  // refused: stays locked and linked
    mManager->Linking().SetOutpuLock();
    Drain();
    EXPECT_EQ(P().lockMode, 1);
    EXPECT_EQ(P().linkMode, 1);
    EXPECT_FALSE(Enabled("ch_output_btn_0"));
    EXPECT_EQ(mUi.mAsked.back(), "${tips}|${unlock_output_tips}");

    mUi.mAnswers.push_back(true);
    mManager->Linking().SetOutpuLock();
    Drain();
    EXPECT_EQ(P().lockMode, 0);
    EXPECT_EQ(P().linkMode, 0);
    EXPECT_FALSE(Selected("btn_lock_output"));
    EXPECT_FALSE(Selected("btn_link_output"));
    // The tooltip falls back to the plain type tip once the lock is gone.
    EXPECT_EQ(mPage.Get("ch_output_btn_0").mToolTip, "${ui_output_type_tip}");
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(P().linkOutputs[c], -1) << c;
        EXPECT_TRUE(Enabled("ch_output_btn_" + std::to_string(c))) << c;
        EXPECT_TRUE(Enabled("ch_synchronize_" + std::to_string(c))) << c;
    }
    EXPECT_EQ(SetsOf(device::DSP_CH_LINK).back(), (Data{0, 0, 0}));
    EXPECT_EQ(SetsOf(device::DSP_CH_LOCK).back(), (Data{0, 0}));
    EXPECT_EQ(Amp().link, 0);
    EXPECT_EQ(Amp().lock, 0);
    // Unlinked, the trims no longer follow each other.
    const float gain1 = Ch(1).gain;
    // Checked without draining, since the change to the profile is synchronous.
    TypeTrim(0, "-10");
    EXPECT_FLOAT_EQ(Ch(1).gain, gain1);

    // Locking again asks the other question and locks only the types.
    mUi.mAnswers.push_back(true);
    // The same lock handler asks the locking question when unlocked, and locking leaves link mode
    // off.
    mManager->Linking().SetOutpuLock();
    Drain();
    EXPECT_EQ(mUi.mAsked.back(), "${tips}|${lock_output_tips}");
    EXPECT_EQ(P().lockMode, 1);
    EXPECT_EQ(P().linkMode, 0);
    EXPECT_FALSE(Enabled("ch_output_btn_3"));
    EXPECT_EQ(Amp().lock, 1);
    // A greyed-out type button says why.
    EXPECT_EQ(mPage.Get("ch_output_btn_3").mToolTip, "${ui_output_type_locked_tip}");
}

TEST_F(Links, UnlinkingReleasesLockAndControls) {
    LinkWith(1);
    Drain();
    // Pressing Link a second time unlinks and drops the lock that linking had set.
    mManager->Linking().SetOutputLink();
    Drain();
    EXPECT_EQ(P().linkMode, 0);
    EXPECT_EQ(P().lockMode, 0);
    EXPECT_FALSE(Selected("btn_lock_output"));
    EXPECT_TRUE(Enabled("ch_output_btn_9"));
    EXPECT_TRUE(Enabled("delay_link_9"));
    EXPECT_EQ(P().linkOutputs[0], -1);
    EXPECT_EQ(mPage.Get("ch_enable_0").Text(), "CH1");
    EXPECT_EQ(Amp().link, 0);
    EXPECT_EQ(Amp().lock, 0);
    // The one question recorded is the link question asked by LinkWith.
    EXPECT_EQ(mUi.mAsked.size(), 1u) << "unlinking asks nothing";
}

// "Unlink all" ends the link mode and the lock as the Link button does, and
// tells the amplifier.
TEST_F(Links, UnlinkAllEndsTheLinkModeAndTheLock) {
    LinkWith(1);
    Drain();
    // Output 3 is made current first, to check that the reset keeps it.
    mManager->View().SetCurChannelChange(3);
    mManager->Linking().ResetLinks();
    Drain();
    EXPECT_EQ(P().linkMode, 0);
    EXPECT_EQ(P().lockMode, 0);
    EXPECT_FALSE(Selected("btn_link_output"));
    EXPECT_FALSE(Selected("btn_lock_output"));
    EXPECT_TRUE(Enabled("ch_output_btn_9"));
    EXPECT_EQ(Amp().link, 0);
    EXPECT_EQ(Amp().lock, 0);
    EXPECT_EQ(mManager->Outputs().CurrentChannel(), 3);
}

TEST_F(Links, LinkGroupMembersFollowTrimAndDelayWithTheirDifferences) {
    TypeTrim(2, "-1");
    TypeTrim(5, "-4");
    Drain();
    // Output 2 becomes current and is the first group member, so the group's trim is its -1.
    mManager->View().SetCurChannelChange(2);
    // The checkbox is selected before the toggle, as a click would do. The handler itself flips
    // the membership.
    mPage.Get("ch_synchronize_2").SetSelected(true, false);
    mManager->Linking().ToggleLinkGroup(2);
    EXPECT_EQ(P().linkGroup[2], 1);
    EXPECT_TRUE(Selected("ch_synchronize_2"));
    // While any output is in a group, link mode is unavailable.
    EXPECT_FALSE(Enabled("btn_link_output"));
    mManager->Linking().ToggleLinkGroup(5);
    Drain();
    EXPECT_EQ(P().linkGroup[5], 1);
    // The joining output takes the trim of the group (the current output's).
    EXPECT_FLOAT_EQ(Ch(5).gain, -1.0f);
    EXPECT_NEAR(AmpTrim(5), -1.0f, 0.006);
    EXPECT_EQ(mManager->Outputs().CurrentChannel(), 5);
    EXPECT_EQ(mPage.Get("slider_ch_volume_5").Value(), -10);

    const float outsider = Ch(4).gain;
    // Output 5 goes from -1 to -6, a change of -5 that takes output 2 to -6. Then output 2 goes to
    // -3, a change of +3 that brings output 5 back to -3.
    TypeTrim(5, "-6");  // -5 dB
    TypeTrim(2, "-3");  // +3 dB on the other member
    Drain();
    EXPECT_FLOAT_EQ(Ch(2).gain, -3.0f);
    EXPECT_FLOAT_EQ(Ch(5).gain, -3.0f);
    EXPECT_NEAR(AmpTrim(2), -3.0f, 0.006);
    EXPECT_NEAR(AmpTrim(5), -3.0f, 0.006);
    EXPECT_FLOAT_EQ(Ch(4).gain, outsider) << "an output outside the group keeps its trim";
    EXPECT_NEAR(AmpTrim(4), outsider, 0.006);

    const float delay2 = Ch(2).delay;
    const float delay5 = Ch(5).delay;
    TypeDelay(5, "1.5");
    Drain();
    // Delay follows in the same way: output 2 moves by output 5's change in delay.
    EXPECT_NEAR(Ch(2).delay, delay2 + (1.5f - delay5), 0.0015);
    EXPECT_NEAR(AmpDelay(2), Ch(2).delay, 0.0015);

    // Leaving the group ends the following.
    mManager->Linking().ToggleLinkGroup(5);
    EXPECT_EQ(P().linkGroup[5], 0);
    EXPECT_FALSE(Selected("ch_synchronize_5"));
    EXPECT_FALSE(Enabled("btn_link_output")) << "output 2 is still grouped";
    // No drain: if the group still held, the profile would already show output 5 moving.
    TypeTrim(2, "-8");
    EXPECT_FLOAT_EQ(Ch(5).gain, -3.0f);
}

// Mute and phase reach the link group only when the installer chose so; the
// link-mode partner is left out, a bridged member takes its partner along.
TEST_F(Links, MuteAndPhaseReachTheLinkGroupOnlyWhenChosen) {
    // SetLinkGroup puts each output into group 1 directly, without toggling.
    auto groupOf = [&](std::initializer_list<int> members) {
        for (int c : members) {
            mManager->Linking().SetLinkGroup(c, 1);
        }
    };
    auto mute = [&](int channel, bool on) {
        mPage.Get("ch_mute_" + std::to_string(channel)).SetSelected(on, false);
        mManager->Outputs().SetChMute(channel);
    };
    auto phase = [&](int channel, bool on) {
        mPage.Get("ch_phase_" + std::to_string(channel)).SetSelected(on, false);
        mManager->Outputs().SetChPhase(channel);
    };
    groupOf({2, 5, 7});
    Drain();
    ASSERT_EQ(P().linkGroup[7], 1);

    // The link options start out off here, so mute and phase reach only output 2.
    mute(2, true);
    phase(2, true);
    Drain();
    EXPECT_EQ(Amp().channels[2].mute, 1);
    EXPECT_EQ(Amp().channels[2].phase, 1);
    EXPECT_EQ(Amp().channels[5].mute, 0) << "the options are off: only output 2 changes";
    EXPECT_EQ(Amp().channels[5].phase, 0);
    // Both are switched off again before the options change, so that later results start from a
    // known state.
    mute(2, false);
    phase(2, false);

    // Judging by the results, the first flag links mute and the second links phase.
    mManager->Rules().SetLinkOptions(true, false);
    mute(5, true);
    phase(5, true);
    Drain();
    for (int c : {2, 5, 7}) {
        EXPECT_EQ(Ch(c).mute, 1) << c;
        EXPECT_EQ(Amp().channels[c].mute, 1) << c;
        EXPECT_TRUE(Selected("ch_mute_" + std::to_string(c))) << c;
    }
    EXPECT_EQ(Amp().channels[4].mute, 0) << "outside the group";
    EXPECT_EQ(Amp().channels[2].phase, 0) << "phase is not linked";
    EXPECT_EQ(Amp().channels[5].phase, 1);

    mManager->Rules().SetLinkOptions(false, true);
    // Output 5's phase was on and now follows output 7 off. Output 2's mute stays on because mute
    // is no longer linked.
    phase(7, false);
    mute(7, false);
    Drain();
    EXPECT_EQ(Amp().channels[5].phase, 0) << "phase followed output 7";
    EXPECT_EQ(Ch(5).phase, 0);
    EXPECT_FALSE(Selected("ch_phase_5"));
    EXPECT_EQ(Amp().channels[2].mute, 1) << "mute is no longer linked";
    EXPECT_EQ(Amp().channels[7].mute, 0);
}

TEST_F(Links, ABridgedMemberTakesItsBridgePartnerAlong) {
    // Bridging shows the loading box. The pump waits until it has been hidden and the queue is
    // empty before going on.
    mManager->Bridging().ToggleBridge(3);  // outputs 6 and 7
    ASSERT_TRUE(Pump([&] { return mUi.mLoadingHidden > 0 && WaitQueueIdle(); }));
    // Toggling one half of a bridged pair puts both halves into the group.
    mManager->Linking().ToggleLinkGroup(6);
    EXPECT_EQ(P().linkGroup[6], 1);
    EXPECT_EQ(P().linkGroup[7], 1) << "a bridged pair joins as one";
    mManager->Linking().ToggleLinkGroup(0);
    Drain();
    // The first trim only sets a base. Going from -4 to -6 is the -2 dB step that outputs 6 and 7
    // must follow.
    TypeTrim(0, "-4");
    const float six = Ch(6).gain;
    TypeTrim(0, "-6");  // -2 dB
    Drain();
    EXPECT_FLOAT_EQ(Ch(6).gain, six - 2.0f);
    EXPECT_FLOAT_EQ(Ch(7).gain, Ch(6).gain);
    EXPECT_NEAR(AmpTrim(7), Ch(7).gain, 0.006);

    // A profile may hold the right half outside the group: it follows its
    // left half all the same.
    P().linkGroup[7] = 0;
    // Going from -6 to -7 is a step of -1. Output 7 still matches output 6 because it follows its
    // bridged half.
    TypeTrim(0, "-7");  // -1 dB
    Drain();
    EXPECT_FLOAT_EQ(Ch(7).gain, Ch(6).gain);
    EXPECT_NEAR(AmpTrim(7), Ch(6).gain, 0.006);
}

TEST_F(Links, ResettingTheLinksEmptiesEveryGroup) {
    // Toggling three outputs into the group disables link mode.
    for (int c : {0, 3, 8}) {
        mManager->Linking().ToggleLinkGroup(c);
    }
    ASSERT_FALSE(Enabled("btn_link_output"));
    // Output 4 is made current first, so the test can check that the reset leaves it current.
    mManager->View().SetCurChannelChange(4);
    mManager->Linking().ResetLinks();
    Drain();
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(P().linkGroup[c], 0) << c;
        EXPECT_FALSE(Selected("ch_synchronize_" + std::to_string(c))) << c;
    }
    EXPECT_TRUE(Enabled("btn_link_output"));
    EXPECT_EQ(mManager->Outputs().CurrentChannel(), 4) << "the current output stays";
    const float gain3 = Ch(3).gain;
    // With the groups emptied, output 3 no longer follows output 0.
    TypeTrim(0, "-11");
    EXPECT_FLOAT_EQ(Ch(3).gain, gain3);
}

TEST_F(Links, ADelayLinkGroupOnOneHalfOfABridgedPairReachesTheOtherHalf) {
    // Bridging pair 1 joins outputs 2 and 3. The pump waits for the loading box to hide before
    // groups are set.
    mManager->Bridging().ToggleBridge(1);  // outputs 2 and 3
    ASSERT_TRUE(Pump([&] { return mUi.mLoadingHidden > 0 && WaitQueueIdle(); }));
    // Putting one half into delay-link group 2 puts its bridged half in too, and both take the
    // group's colour.
    mManager->Linking().SetDelayLinkGroup(3, 2);
    EXPECT_EQ(P().delayLinkGroup[3], 2);
    EXPECT_EQ(P().delayLinkGroup[2], 2);
    EXPECT_EQ(mPage.Get("delay_link_2").mBkColor, mPage.Get("delay_link_3").mBkColor);
    const uint32_t groupTwo = mPage.Get("delay_link_3").mBkColor;
    EXPECT_FALSE(Enabled("btn_link_output")) << "no link mode while a delay-link group stands";
    EXPECT_EQ(P().delayLinkGroup[4], 0) << "an unbridged output stays alone";
    // Output 4 is not bridged, so group 3 reaches only output 4 and output 5 stays at 0.
    mManager->Linking().SetDelayLinkGroup(4, 3);
    EXPECT_EQ(P().delayLinkGroup[5], 0);
    EXPECT_NE(mPage.Get("delay_link_4").mBkColor, groupTwo) << "each group its own colour";
    // Group 9 is refused, and output 4 keeps group 3.
    mManager->Linking().SetDelayLinkGroup(4, 9);  // no such group
    EXPECT_EQ(P().delayLinkGroup[4], 3);

    // The reset of the links leaves delay-link groups alone.
    mManager->Linking().ResetLinks();
    EXPECT_EQ(P().delayLinkGroup[2], 2);
    EXPECT_FALSE(Enabled("btn_link_output"));
    for (int c : {2, 3, 4}) {
        // Group 0 takes each output out. Only once no delay-link group remains does link mode come
        // back, and the colour changes with it.
        mManager->Linking().SetDelayLinkGroup(c, 0);
    }
    EXPECT_TRUE(Enabled("btn_link_output"));
    EXPECT_NE(mPage.Get("delay_link_2").mBkColor, groupTwo);
}

// Adds the output-reset box to the link fixture. Judging by the tests, answer 1 resets to the
// default types, 2 empties every type and 0 cancels.
class OutputReset : public Links {
protected:
    // Answers the reset box and waits for the reset to finish.
    void ResetWith(int answer) {
        // The hidden count is taken before the call, so the wait ends only when this reset's
        // loading box is hidden.
        const int hidden = mUi.mLoadingHidden;
        mUi.mButtons.push_back(answer);
        mManager->Reset().SetOutputReset();
        ASSERT_TRUE(Pump([&] { return mUi.mLoadingHidden > hidden; }));
        Drain();
    }
    // Links, locks, bridges, groups and solos a little of everything first.
    void Entangle() {
        // LinkWith is not drained here. The bridge's loading box and the final Drain let
        // everything finish.
        LinkWith(1);
        mManager->Bridging().ToggleBridge(2);  // outputs 4 and 5
        ASSERT_TRUE(Pump([&] { return mUi.mLoadingHidden > 0; }));
        mPage.Get("ch_solo_3").SetSelected(true, false);
        mManager->Outputs().SetChSolo(3);
        // Group membership is written directly into the profile.
        P().linkGroup[8] = 1;
        Drain();
        // Both asserts confirm that the amplifier took the link and the bridge before its frames
        // are cleared.
        ASSERT_EQ(Amp().link, 1);
        ASSERT_EQ(Amp().bridges[2], 1);
        mDemo.amplifier->ClearReceived();
    }
    // Checks that the reset undid link, lock, groups, solos and bridges, and that the profile and
    // the amplifier agree on crossover and trim for each output.
    void ExpectAllUndone() {
        EXPECT_EQ(P().linkMode, 0);
        EXPECT_EQ(P().lockMode, 0);
        EXPECT_EQ(Amp().link, 0);
        EXPECT_EQ(Amp().lock, 0);
        EXPECT_FALSE(Selected("btn_link_output"));
        EXPECT_FALSE(Selected("btn_lock_output"));
        for (int c = 0; c < 10; ++c) {
            EXPECT_EQ(P().linkOutputs[c], -1) << c;
            EXPECT_EQ(P().linkGroup[c], 0) << c;
            EXPECT_EQ(Ch(c).solo, 0) << c;
            EXPECT_EQ(Amp().channels[c].solo, 0) << c;
            EXPECT_TRUE(Enabled("ch_output_btn_" + std::to_string(c))) << c;
            EXPECT_EQ(Amp().channels[c].highPass.frequency, Ch(c).crossover.hp.fs) << c;
            EXPECT_EQ(Amp().channels[c].lowPass.frequency, Ch(c).crossover.lp.fs) << c;
            EXPECT_NEAR(AmpTrim(c), Ch(c).gain, 0.006) << c;
        }
        // Ten outputs form five bridge pairs.
        for (int pair = 0; pair < 5; ++pair) {
            EXPECT_EQ(P().bridgeOutputs[pair], 0) << pair;
            EXPECT_EQ(Amp().bridges[pair], 0) << pair;
        }
        EXPECT_TRUE(Enabled("btn_link_output"));
    }
};

TEST_F(OutputReset, EmptiedSetsEveryOutputToNoType) {
    Entangle();
    ResetWith(2);
    ASSERT_FALSE(mUi.mAsked.empty());
    EXPECT_EQ(mUi.mAsked.back(),
              "${tips}|${reset_outputs_tips}|${reset_to_default}|${cancel}|${reset_to_empty}");
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(P().outputs[c], 0) << c;
        EXPECT_EQ(Amp().channels[c].type, 0) << c;
        // Output 9's button text serves as the text for no type, and every button must show the
        // same.
        EXPECT_EQ(mPage.Get("ch_output_btn_" + std::to_string(c)).Text(),
                  mPage.Get("ch_output_btn_9").Text())
            << c;
    }
    ExpectAllUndone();
    EXPECT_GE(mUi.mLoadingShown, 1);
}

TEST_F(OutputReset, DefaultGivesTenOutputsTheirPositionsTypes) {
    Entangle();
    // The types are zeroed first, so the expected types can only come from the reset.
    SetTypes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Drain();
    ResetWith(1);
    // The demo's own types, as listed in the copy test.
    const std::vector<int> expected = {6, 12, 15, 18, 19, 20, 14, 17, 22, 23};
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(P().outputs[c], expected[c]) << c;
        EXPECT_EQ(Amp().channels[c].type, expected[c]) << c;
    }
    ExpectAllUndone();
}

TEST_F(OutputReset, CancelChangesNothing) {
    SetTypes({1, 7, 0, 0, 0, 0, 0, 0, 0, 0});
    LinkWith(1);
    Drain();
    mDemo.amplifier->ClearReceived();
    const int shown = mUi.mLoadingShown;
    mUi.mButtons.push_back(0);
    mManager->Reset().SetOutputReset();
    // Answer 0 cancels. Settling and draining make sure nothing is still pending when the checks
    // run.
    Settle();
    Drain();
    // Cancelling shows no loading box and sends no set frame.
    EXPECT_EQ(mUi.mLoadingShown, shown);
    EXPECT_EQ(P().outputs[0], 1);
    EXPECT_EQ(P().linkMode, 1);
    EXPECT_TRUE(DspFrames(device::OP_SET).empty());
}

TEST_F(Links, FactoryDefaultAfterConfirmationResetsAndRestartsTheDevice) {
    const int shown = mUi.mLoadingShown;
    const int hidden = mUi.mLoadingHidden;
    // The first confirmation is refused. Output 4's attenuation of 3 dB, set by the demo, must
    // stay.
    mUi.mAnswers.push_back(false);
    mManager->Panels().ResetMcuFactoryDefault();
    Settle();
    ASSERT_EQ(mUi.mAsked.back(), "${tips}|${factory_default_tips}");
    EXPECT_EQ(mUi.mLoadingShown, shown);
    EXPECT_EQ(Amp().channels[4].trimAttenuation, 3) << "refused: the tune stays";

    mUi.mAnswers.push_back(true);
    // Output 0 is made current before the confirmed reset. The pump waits for the reboot message.
    mManager->View().SetCurChannelChange(0);
    mManager->Panels().ResetMcuFactoryDefault();
    ASSERT_TRUE(Pump([&] {
        return !mUi.mMessages.empty() && mUi.mMessages.back() == "${tips}|${device_reboot}";
    }));
    EXPECT_EQ(mUi.mLoadingShown, shown + 1);
    EXPECT_GT(mUi.mLoadingHidden, hidden);
    bool sent = false;
    for (const auto& report : mDemo.amplifier->ReceivedReports()) {
        // The size check guards the read of index 6. The loop looks for an MCU set frame with that
        // subcommand byte among all the raw reports.
        sent = sent || (report.size() > 6 && report[4] == device::CMD_MCU && report[5] == 0x90 &&
                        report[6] == device::OP_SET);
    }
    EXPECT_TRUE(sent);
    EXPECT_EQ(Amp().channels[4].trimAttenuation, 0) << "the device went back to its defaults";
}

}  // namespace

namespace {

// After the profile is shown again (a read or a load), the link controls
// show what it holds.
TEST_F(Links, AProfileShownAgainShowsItsLinks) {
    // Writes the profile directly and then redraws it, as a read or a load would.
    P().linkGroup[2] = 1;
    P().linkGroup[5] = 1;
    P().delayLinkGroup[7] = 2;
    P().lockMode = 1;
    mManager->View().SetReadProfileToView();
    EXPECT_TRUE(Selected("ch_synchronize_2"));
    EXPECT_TRUE(Selected("ch_synchronize_5"));
    EXPECT_FALSE(Selected("ch_synchronize_3"));
    EXPECT_TRUE(Selected("delay_link_7"));
    // Output 7 in delay group 2 shows a colour that differs from output 6, which is in no group.
    EXPECT_NE(mPage.Get("delay_link_7").mBkColor, mPage.Get("delay_link_6").mBkColor);
    EXPECT_FALSE(Enabled("btn_link_output"));  // groups exist
    EXPECT_TRUE(Selected("btn_lock_output"));
    // Lock mode from the profile disables the type buttons.
    EXPECT_FALSE(Enabled("ch_output_btn_0"));  // locked: types cannot change
}

}  // namespace
