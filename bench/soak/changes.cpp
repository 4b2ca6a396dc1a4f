#include "bench/soak/changes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "device/dsp_subcommands.h"
#include "model/device_steps.h"
#include "toolkit/control_access.h"

namespace soak {

namespace {

// Whether a change on output c stays on it: no link and no bridge.
bool Alone(const model::Profile& p, int c) {
    const size_t i = static_cast<size_t>(c);
    return (p.linkMode == 0 || p.linkOutputs[i] < 0 || p.linkOutputs[i] == c) &&
           p.bridgeOutputs[static_cast<size_t>(c / 2)] == 0 && p.linkGroup[i] == 0 &&
           p.delayLinkGroup[i] == 0;
}

constexpr int kChartMovesHeld = 3;

template <typename Items>
const auto& TakeInTurn(const Items& items, uint64_t& turn) {
    return items[static_cast<size_t>(turn++ % items.size())];
}

// Gains are stored in dB and moved in tenths.
int Tenths(float db) {
    return static_cast<int>(std::lround(db * 10.0f));
}

}  // namespace

bool PickOutputs(const model::Profile& p, int outputs, SoakTargets& targets) {
    for (int c = 0; c < outputs; ++c) {
        if (!Alone(p, c)) {
            continue;
        }
        targets.delayChannels.push_back(c);
        const int type = p.outputs[static_cast<size_t>(c)];
        if (p.channels[c].mute == 0 && type != 22 && type != 23) {
            targets.trimChannels.push_back(c);
        }
        // EQ on an output whose EQ is on: a bypassed one is zeroed by the
        // first edit, band by band.
        if (!p.channels[c].bypass && p.bandCount(c) > kEqBands.back()) {
            targets.eqChannels.push_back(c);
        }
    }
    if (targets.delayChannels.empty() || targets.trimChannels.empty() ||
        targets.eqChannels.empty()) {
        std::fprintf(stderr, "the tune leaves no output free of links for every kind\n");
        return false;
    }
    return true;
}

int MoveWithin(int current, int low, int high, int step, int& direction) {
    if (current < low) {
        return low;
    }
    if (current > high) {
        return high;
    }
    int next = current + direction * step;
    if (next < low || next > high) {
        direction = -direction;
        next = current + direction * step;
    }
    return next;
}

// A drag as the window sees it: the moves with the button held, the release,
// then the edit history told the gesture is over.
template <typename Moves, typename Release>
void LiveChanges::Drag(Moves&& moves, Release&& release) {
    mRig.HoldPointer();
    moves();
    mRig.ReleasePointer();
    release();
    mRig.Manager().Tuning().History().PointerReleased();
}

void LiveChanges::KeepChartNear(int channel) {
    const model::Profile& p = mRig.Manager().WorkingProfile();
    for (int band : kEqBands) {
        mChartHomeHz[static_cast<size_t>(band)] = p.eqArray(channel)[band].freq;
    }
}

void LiveChanges::SwitchMixerPointsOn() {
    for (const MixerPoint& point : mTargets.mixerPoints) {
        const auto [row, output] = point;
        if (mRig.Mixer().EffectiveLevel(row, output) == 0) {
            mRig.MixerSlider(output, row).SetValue(60);
            mRig.Deliver([&] { NotifyMixer(point, toolkit::kNotifyValueChanged); });
        }
    }
}

void LiveChanges::PrimeChart() {
    controller::EqualizerManager& manager = mRig.Manager();
    const int band = kEqBands.front();
    const model::EqBand stored =
        manager.WorkingProfile().eqArray(manager.Outputs().CurrentChannel())[band];
    Drag(
        [&] {
            mRig.Chart().MovePoint(band, stored.freq + 1, stored.eqGain);
            mRig.Deliver([&] { manager.Eq().EqualizerCallback(band, 0, false); });
        },
        [&] { mRig.Deliver([&] { manager.Eq().EqualizerCallback(band, 0, true); }); });
    mRig.Settle();
}

void LiveChanges::TypeTrim() {
    if (mRecorder.Finished()) {
        return;
    }
    controller::EqualizerManager& manager = mRig.Manager();
    if (mTrimChannel < 0 || mTrimsIntoOutput >= mGestures.trimsPerOutput) {
        mTrimChannel = TakeInTurn(mTargets.trimChannels, mTrimTurn);
        mTrimsIntoOutput = 0;
    }
    ++mTrimsIntoOutput;
    const int c = mTrimChannel;
    const int now = Tenths(manager.WorkingProfile().channels[c].gain);
    int tenths = now;
    do {
        tenths = MoveWithin(tenths, -120, -5, 5 + (mTrimTurn % 3) * 5, mTrimDirection);
    } while (model::deviceTrimTenths(tenths) == now);
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    mRig.MainPage().Get("edit_ch_volume_" + std::to_string(c)).SetText(text);
    mRecorder.Timed(kTrim, DspSetKey(device::DSP_TRIM_CH),
                    [&] { manager.Outputs().SetChVolumeEdit(c, true); });
}

void LiveChanges::DragDelay() {
    controller::EqualizerManager& manager = mRig.Manager();
    const int c = TakeInTurn(mTargets.delayChannels, mDelayTurn);
    Control& slider = mRig.MainPage().Get("slider_ch_delay_" + std::to_string(c));
    const auto send = [&] { manager.Delays().SetChDelaySlider(c); };
    Drag(
        [&] {
            for (int m = 0; m < mGestures.movesPerDrag && !mRecorder.Finished(); ++m) {
                const float ms = manager.WorkingProfile().channels[c].delay;
                const int now = static_cast<int>(std::lround(ms * 1000.0f));
                slider.SetValue(MoveWithin(now, 0, 5000, 50, mDelayDirection));
                mRecorder.Timed(kDelay, DspSetKey(device::DSP_DELAY_CH), send);
            }
        },
        [&] { mRecorder.Quiet(send); });
}

void LiveChanges::DragBandSlider() {
    controller::EqualizerManager& manager = mRig.Manager();
    const int c = manager.Outputs().CurrentChannel();
    const int band = TakeInTurn(kEqBands, mBandTurn);
    Control& slider = mRig.MainPage().Get("eq_slider_" + std::to_string(band));
    const auto send = [&] { manager.Eq().SetEqSlider(band); };
    Drag(
        [&] {
            for (int m = 0; m < mGestures.movesPerDrag && !mRecorder.Finished(); ++m) {
                const int now = Tenths(manager.WorkingProfile().eqArray(c)[band].eqGain);
                slider.SetValue(MoveWithin(now, 10, 60, 1 + m % 3, mBandDirection));
                mRecorder.Timed(kBandSlider, DspSetKey(device::DSP_EQ_CH), send);
            }
        },
        [&] { mRecorder.Quiet(send); });
}

void LiveChanges::DragChartPoint() {
    if (mRecorder.Finished()) {
        return;
    }
    controller::EqualizerManager& manager = mRig.Manager();
    const int c = manager.Outputs().CurrentChannel();
    const int band = TakeInTurn(kEqBands, mChartTurn);
    const int home = mChartHomeHz[static_cast<size_t>(band)];
    Drag(
        [&] {
            for (int m = 0; m < kChartMovesHeld; ++m) {
                const model::EqBand& stored = manager.WorkingProfile().eqArray(c)[band];
                const int step = std::max(1, stored.freq / 50);
                const int hz = MoveWithin(stored.freq, home * 7 / 10, home * 14 / 10, step,
                                          mChartFreqDirection);
                const int tenths =
                    MoveWithin(Tenths(stored.eqGain), 10, 60, 2, mChartGainDirection);
                mRig.Chart().MovePoint(band, hz, static_cast<float>(tenths) / 10.0f);
                mRecorder.Quiet([&] { manager.Eq().EqualizerCallback(band, 0, false); });
            }
        },
        [&] {
            mRecorder.Timed(kChartRelease, DspSetKey(device::DSP_EQ_CH),
                            [&] { manager.Eq().EqualizerCallback(band, 0, true); });
        });
}

void LiveChanges::DragMixerSlider() {
    const MixerPoint point = TakeInTurn(mTargets.mixerPoints, mMixerTurn);
    const auto [row, output] = point;
    Drag(
        [&] {
            for (int m = 0; m < mGestures.movesPerDrag && !mRecorder.Finished(); ++m) {
                const int now = mRig.Mixer().EffectiveLevel(row, output);
                const int level = MoveWithin(now, 20, 100, 1 + m % 4, mMixerDirection);
                mRig.MixerSlider(output, row).SetValue(level);
                mRecorder.Timed(kMixerLevel, DspSetKey(device::DSP_INPUT_MIX_CH_TRIM),
                                [&] { NotifyMixer(point, toolkit::kNotifyMoveValueChanged); });
            }
        },
        [&] { mRecorder.Quiet([&] { NotifyMixer(point, toolkit::kNotifyValueChanged); }); });
}

// What the mixer window hears from one of its sliders.
void LiveChanges::NotifyMixer(MixerPoint point, const char* type) {
    const auto [row, output] = point;
    Control& slider = mRig.MixerSlider(output, row);
    toolkit::Notification n;
    n.type = type;
    n.name = slider.Name();
    n.sender = &slider;
    mRig.Mixer().Handle(n);
}

}  // namespace soak
