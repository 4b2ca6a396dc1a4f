// A soak of live tuning: 100,000 changes made the way the main window and
// the mixer window make them (typed trims, delay-slider drags, EQ band-slider
// drags, EQ chart drags of frequency and gain, mixer-slider drags), through
// the controller, the link's command queue and the HID seam, into the virtual
// amplifier playing the demo tune. Every 10,000 changes it prints the resident
// memory, the link's queue depth (now, and the most seen right after a change
// in the window) and the time from each controller call to the moment the
// amplifier received the write it caused (p50, p99, max of the window), with
// the machine's load, since other work on its cores shows in the tail; at the
// end whether memory and queue depth stayed flat (first and last sample
// within 5 %) and whether p99 stayed under 1 ms.
//
// Every timed change sends exactly one frame: the trim slider and its arrow
// keys are held to one send per 200 ms (the rest coalesced into a timer), so
// trims are typed; the chart holds its moves back for 500 ms, so a chart drag
// is timed at its release, and each of its moves is checked to send nothing.
// The count of reports the amplifier received during each change checks it.
//
// Before the soak, a burst of changes made back to back shows whether the
// user-interface thread outruns the link. The soak itself is paced: one
// change in flight, the next made once the amplifier has the last one's write
// and the link has read its reply.
//
// The pieces live under soak/: the rig (amplifier, controller and the window
// stand-ins), the readings (clock, write probe, memory, load, percentiles),
// the recorder (timing, samples and the report) and the live changes.
//
// Exit status: 0 every check held, 1 one did not, 2 the soak could not run.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "app/model_cfg.h"
#include "bench/soak/changes.h"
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
    // usbPaced. Prints whether the link kept up.
    void Burst(int changes, bool usbPaced);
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
            "virtual amplifier; per 20: 4 typed trims, 4 delay-slider moves (3 and the "
            "release), 4 EQ band-slider moves, 4 EQ chart drags (3 held-back moves and the "
            "release each), 4 mixer-slider moves; load average %s\n",
            soak::kChanges, soak::LoadText().c_str());
        run.Burst(soak::kBurstChanges, false);
        run.Burst(soak::kUsbBurstChanges, true);
        run.Run();
        const double seconds = std::chrono::duration<double>(soak::Clock::now() - start).count();
        status = run.Report(seconds) ? 0 : 1;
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

void Soak::Burst(int changes, bool usbPaced) {
    virtual_device::VirtualAmplifier& amplifier = mRig.Amplifier();
    WriteProbe& probe = mRig.Probe();
    device::DeviceLink& link = mRig.Manager().Link();
    amplifier.SetPacing(usbPaced);
    BurstFigures b;
    b.changes = changes;
    b.usbPaced = usbPaced;
    b.rssBefore = ResidentKiB();
    mRecorder.StartBurst(changes);
    const uint64_t reportsBefore = probe.reports.load();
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
    b.frames = probe.reports.load() - reportsBefore;
    b.queueMax = mRecorder.BurstQueueMax();
    PrintBurst(b);
    amplifier.SetPacing(false);
    mRig.Settle();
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
    for (int i = 0; i < 4; ++i) {
        mChanges.TypeTrim();
    }
    mChanges.DragDelay();
    mChanges.DragBandSlider();
    for (int i = 0; i < 4; ++i) {
        mChanges.DragChartPoint();
    }
    mChanges.DragMixerSlider();
    ++mCycles;
}

}  // namespace
}  // namespace soak
