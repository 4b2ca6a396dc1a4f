// The live changes the soak makes, each the way its window makes it: typed
// trims, delay-slider drags, EQ band-slider drags, EQ chart drags and
// mixer-slider drags. Each kind takes its targets in turn and moves its value
// back and forth within a range, so that every move changes something.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "bench/soak/recorder.h"
#include "bench/soak/rig.h"
#include "model/profile.h"

namespace soak {

// The bands the EQ drags move: the demo tune's three bands of the front
// stage and one more, all kept off 0 dB so that the output never turns
// flat (which would bypass its EQ with a second frame).
inline constexpr std::array<int, 4> kEqBands = {4, 9, 13, 17};

// How long the user stays with one control: the moves of each slider drag,
// the trims typed into one output before the next, and the chart drags of a
// round (each holds three moves back and sends at its release).
struct Gestures {
    int movesPerDrag = 4;
    int trimsPerOutput = 1;
    int chartDrags = 4;
};

using MixerPoint = std::pair<int, int>;  // mixer row, output

// What the changes take in turn.
struct SoakTargets {
    std::vector<int> trimChannels;
    std::vector<int> delayChannels;
    std::vector<int> eqChannels;
    std::vector<MixerPoint> mixerPoints;
    int mixerSource = 0;
};

// The first `outputs` outputs of `p` that each kind of change may take;
// false, and why on stderr, when a kind is left without one.
bool PickOutputs(const model::Profile& p, int outputs, SoakTargets& targets);

// A value a drag moves by `step` each time, turning at the ends of its range;
// every move changes it.
int MoveWithin(int current, int low, int high, int step, int& direction);

class LiveChanges {
public:
    // The targets are read as the changes are made, so they may be filled in
    // after this.
    LiveChanges(SoakRig& rig, ChangeRecorder& recorder, const SoakTargets& targets)
        : mRig(rig), mRecorder(recorder), mTargets(targets) {}

    void SetGestures(Gestures gestures) { mGestures = gestures; }
    const Gestures& CurrentGestures() const { return mGestures; }
    // The chart drags keep each band near where the tune has it on `channel`.
    void KeepChartNear(int channel);
    // Every mixer point the drags move that is off, set to 60: switching a
    // point on sends its mask too, a second frame.
    void SwitchMixerPointsOn();
    // One chart drag whose first move may send; waited for, untimed.
    void PrimeChart();

    // A trim typed into "edit_ch_volume_%d" and committed with Enter: one
    // the amplifier's trim steps take to another value than it plays (a
    // typed value it rounds to the one it plays sends nothing).
    void TypeTrim();
    // "slider_ch_delay_%d" (in microseconds) moved while the button is held;
    // its release at the last value changes nothing.
    void DragDelay();
    // A band's "eq_slider_%d" (tenths of a dB) moved on the current output;
    // its release at the last value changes nothing.
    void DragBandSlider();
    // A band's point dragged on the chart in frequency and gain on the current
    // output. The moves are held back by the chart's 500 ms limit and send
    // nothing; the release at the last point sends the band.
    void DragChartPoint();
    // A mixer point's "box_volume_%d_%d" moved; its release at the last level
    // changes nothing.
    void DragMixerSlider();

private:
    template <typename Moves, typename Release>
    void Drag(Moves&& moves, Release&& release);
    void NotifyMixer(MixerPoint point, const char* type);

    SoakRig& mRig;
    ChangeRecorder& mRecorder;
    const SoakTargets& mTargets;

    Gestures mGestures;
    // Where each kind is in its round of targets, and which way it moves.
    uint64_t mTrimTurn = 0;
    int mTrimsIntoOutput = 0;
    int mTrimChannel = -1;
    int mTrimDirection = 1;
    uint64_t mDelayTurn = 0;
    int mDelayDirection = 1;
    uint64_t mBandTurn = 0;
    int mBandDirection = 1;
    uint64_t mChartTurn = 0;
    int mChartFreqDirection = 1;
    int mChartGainDirection = -1;
    std::array<int, model::kBandsPerChannel> mChartHomeHz{};
    uint64_t mMixerTurn = 0;
    int mMixerDirection = -1;
};

}  // namespace soak
