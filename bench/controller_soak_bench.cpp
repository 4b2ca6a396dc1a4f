// A soak of live tuning: 100,000 changes made the way the main window and
// the mixer window make them (typed trims, delay-slider drags, EQ band-slider
// drags, EQ chart drags of frequency and gain, mixer-slider drags), through
// the controller, the link's command queue and the HID seam, into the virtual
// amplifier playing the demo tune.
//
// First two bursts, changes made back to back as fast as the user-interface
// thread makes them, against an unpaced amplifier and one paced as a
// full-speed USB interrupt endpoint (one 64-byte report per 1 ms frame each
// way, about 2 ms a round trip). The changes are gestures of a user, only
// quicker than any: a drag of 200 moves of one slider, 200 trims typed into
// one output, a chart drag, then the next control at once. The user outruns the amplifier
// there: the link's queue replaces a queued setter by a later one of the
// same key, so fewer frames go out than changes are made, and the amplifier
// stays a round trip behind the control being moved rather than behind
// every move made. Each burst checks that
//   - the queue depth, taken right after every change, never exceeds a
//     handful (8);
//   - the amplifier receives the last change's frame within 5 ms of it;
//   - once the queue ran dry, every value the changes reached (the trims and
//     delays of their outputs, the dragged bands, the mixer levels) is held
//     by the amplifier as the last change left it in the program: each change
//     was sent or replaced by a later one of its key, none was lost.
//
// Then the soak proper, paced: one change in flight, the next made once the
// amplifier has the last one's write and the link has read its reply, so the
// queue never holds two and nothing is replaced. Every 10,000 changes it
// prints the resident memory, the link's queue depth (now, and the most seen
// right after a change in the window) and the time from each controller call
// to the moment the amplifier received the write it caused (p50, p99, max of
// the window), with the machine's load, since other work on its cores shows
// in the tail. It checks that
//   - memory and queue depth stay flat (first and last sample within 5 %);
//   - p99 of that time stays under 1 ms in every window;
//   - every timed change sends exactly one frame of its kind, and every
//     action that changes nothing (a release at the last value, a chart move
//     held back) sends none.
// So each timed change changes a value: trims are typed in the amplifier's
// own steps (this model takes whole dB; a typed value that rounds to the trim
// it plays sends nothing), and a slider's release at its last value, which
// sends nothing, is no timed change. The trim slider and its arrow keys are
// held to one send per 200 ms, so trims are typed; the chart holds its moves
// back for 500 ms, so a chart drag is timed at its release.
//
// The pieces live under soak/: the rig (amplifier, controller and the window
// stand-ins), the readings (clock, write probe, memory, load, percentiles),
// the recorder (timing, samples and the report), the live changes and the
// check of the values held.
//
// Exit status: 0 every check held, 1 one did not, 2 the soak could not run.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "app/model_cfg.h"
#include "bench/soak/changes.h"
#include "bench/soak/held_values.h"
#include "bench/soak/readings.h"
#include "bench/soak/recorder.h"
#include "bench/soak/rig.h"
#include "device/device_link.h"

namespace soak {
namespace {

constexpr int kChanges = 100000;
constexpr int kSampleEvery = 10000;
constexpr int kBurstChanges = 5000;
constexpr int kUsbBurstChanges = 1000;
// The soak: each output, band or mixer point in turn, a few moves each.
constexpr Gestures kSoakGestures{4, 1, 4};
// The bursts: the user stays with a control for a drag of 200 moves, then
// takes the next at once; 200 trims typed into one output likewise, and one
// chart drag a round.
constexpr Gestures kBurstGestures{200, 200, 1};

class Soak {
public:
    bool ConnectAndSynchronise() { return mRig.ConnectAndSynchronise(); }
    // Picks the outputs and mixer points whose changes reach no other output
    // (no link, no bridge, no mute to lift, no second subwoofer to follow),
    // and puts the page and the mixer in the state the soak starts from.
    bool Prepare();
    // From here on every output report the amplifier receives is counted.
    void ListenToWrites() { mRig.ListenToWrites(); }
    // Changes made back to back, as fast as the user-interface thread makes
    // them, pumping its messages between them but never waiting for the link;
    // with a USB-paced amplifier (one report per 1 ms frame each way) when
    // usbPaced. Prints whether the link kept up; whether its checks held.
    bool Burst(int changes, bool usbPaced);
    // The soak proper: paced, timed, sampled.
    void Run();
    // The figures at the end; whether every check held.
    bool Report(double seconds) const {
        return PrintReport(mRecorder, kChanges, mReportsAtEnd - mReportsAtStart, seconds);
    }

private:
    void PrepareEq();
    bool PrepareMixer();
    // One round of every kind of change: 20 timed changes.
    void Cycle();

    SoakRig mRig;
    SoakTargets mTargets;
    ChangeRecorder mRecorder{mRig, kSampleEvery};
    LiveChanges mChanges{mRig, mRecorder, mTargets};
    uint64_t mCycles = 0;
    uint64_t mReportsAtStart = 0;
    uint64_t mReportsAtEnd = 0;
};

}  // namespace
}  // namespace soak

// The plan: connect, prepare, two bursts, the paced soak, the report.
int main() {
    const auto start = soak::Clock::now();
    soak::ScratchConfig config;
    app::FillModelCfg();
    int status = 0;
    {
        soak::Soak run;
        if (!run.ConnectAndSynchronise()) {
            std::fprintf(stderr, "the virtual amplifier was not connected and synchronised\n");
            return 2;
        }
        if (!run.Prepare()) {
            return 2;
        }
        run.ListenToWrites();
        std::printf(
            "controller soak: %d live changes through the controller, the link's queue and the "
            "virtual amplifier; per 20: 4 typed trims, 4 delay-slider moves, 4 EQ "
            "band-slider moves, 4 EQ chart drags (3 held-back moves and the release each), 4 "
            "mixer-slider moves, each slider drag also released at its last value; load "
            "average %s\n",
            soak::kChanges, soak::LoadText().c_str());
        const bool unpacedHeld = run.Burst(soak::kBurstChanges, false);
        const bool pacedHeld = run.Burst(soak::kUsbBurstChanges, true);
        run.Run();
        const double seconds = std::chrono::duration<double>(soak::Clock::now() - start).count();
        status = run.Report(seconds) && unpacedHeld && pacedHeld ? 0 : 1;
    }
    return status;
}

// How each step of the plan is done.
namespace soak {
namespace {

bool Soak::Prepare() {
    const model::Profile& p = mRig.Manager().WorkingProfile();
    if (!PickOutputs(p, app::CurrentModelCfg().mOUT_CHANNEL_NUMBER, mTargets)) {
        return false;
    }
    PrepareEq();
    return PrepareMixer() && mRig.Settle();
}

void Soak::PrepareEq() {
    controller::EqualizerManager& manager = mRig.Manager();
    // Dragging on the chart moves frequency and gain in PEQ mode only.
    if (!manager.Eq().IsPeqMode()) {
        mRig.Deliver([&] { manager.Eq().TogglePeqMode(); });
    }
    mRig.Deliver([&] { manager.View().SetCurChannelChange(mTargets.eqChannels.front()); });
    mChanges.KeepChartNear(mTargets.eqChannels.front());
}

// The mixer window of the current source, its sliders 0..100 as its layout
// gives them. Its one-second clip-lamp poll is not run: those requests are
// no changes and would come between the timed frames.
bool Soak::PrepareMixer() {
    const model::Profile& p = mRig.Manager().WorkingProfile();
    const int outputs = app::CurrentModelCfg().mOUT_CHANNEL_NUMBER;
    mRig.OpenMixer(p.source);
    controller::Mixer& mixer = mRig.Mixer();
    const int rows = std::min(mixer.InputCount(), 4);
    mTargets.mixerSource = p.source;
    for (int output = 0; output < mixer.ColumnCount() && output < outputs; ++output) {
        for (int row = 0; row < controller::kMixerRows; ++row) {
            mRig.MixerSlider(output, row).SetRange(0, 100);
        }
        if (p.bridgeOutputs[static_cast<size_t>(output / 2)] != 0) {
            continue;
        }
        for (int row = 0; row < rows; ++row) {
            mTargets.mixerPoints.push_back({row, output});
        }
    }
    mixer.Fill();
    if (mTargets.mixerPoints.empty()) {
        std::fprintf(stderr, "the mixer has no point to move\n");
        return false;
    }
    mChanges.SwitchMixerPointsOn();
    return true;
}

bool Soak::Burst(int changes, bool usbPaced) {
    virtual_device::VirtualAmplifier& amplifier = mRig.Amplifier();
    WriteProbe& probe = mRig.Probe();
    device::DeviceLink& link = mRig.Manager().Link();
    amplifier.SetPacing(usbPaced);
    BurstFigures b;
    b.changes = changes;
    b.usbPaced = usbPaced;
    b.rssBefore = ResidentKiB();
    mRecorder.StartBurst(changes);
    mChanges.SetGestures(kBurstGestures);
    const uint64_t reportsBefore = probe.reports.load();
    const uint64_t replacedBefore = link.ReplacedSetters();
    const int64_t start = NowNs();
    while (!mRecorder.Finished()) {
        Cycle();
    }
    const int64_t made = NowNs();
    b.queuedAtEnd = link.CmdQueueDepth();
    b.rssAtEnd = ResidentKiB();
    b.drained = link.WaitCmdQueueIdle(std::chrono::seconds(60));
    mRig.Pump();
    b.madeMs = static_cast<double>(made - start) / 1e6;
    b.lastWriteMs = static_cast<double>(probe.last.load() - start) / 1e6;
    b.lastChangeHeldMs = std::max(0.0, static_cast<double>(probe.last.load() - made) / 1e6);
    b.frames = probe.reports.load() - reportsBefore;
    b.replaced = link.ReplacedSetters() - replacedBefore;
    b.queueMax = mRecorder.BurstQueueMax();
    b.notHeld = ValuesNotHeld(mRig.Protocol().State(0), mRig.Manager().WorkingProfile(), mTargets,
                              mTargets.mixerSource, link.GetModelParams());
    const bool held = PrintBurst(b);
    mChanges.SetGestures(kSoakGestures);
    amplifier.SetPacing(false);
    mRig.Settle();
    return held;
}

void Soak::Run() {
    mRecorder.StartSoak(kChanges);
    // The chart sends a move when its last send is 500 ms old; after the
    // settling above it is, so one drag opens the window before timing.
    mChanges.PrimeChart();
    mReportsAtStart = mRig.Probe().reports.load();
    ChangeRecorder::PrintHeading();
    while (!mRecorder.Finished()) {
        Cycle();
    }
    mReportsAtEnd = mRig.Probe().reports.load();
}

void Soak::Cycle() {
    const int eqChannel =
        mTargets.eqChannels[static_cast<size_t>(mCycles % mTargets.eqChannels.size())];
    mRecorder.Quiet([&] { mRig.Manager().View().SetCurChannelChange(eqChannel); });
    for (int i = 0; i < mChanges.CurrentGestures().movesPerDrag; ++i) {
        mChanges.TypeTrim();
    }
    mChanges.DragDelay();
    mChanges.DragBandSlider();
    for (int i = 0; i < mChanges.CurrentGestures().chartDrags; ++i) {
        mChanges.DragChartPoint();
    }
    mChanges.DragMixerSlider();
    ++mCycles;
}

}  // namespace
}  // namespace soak
