/*
 * Records changes in two modes. A burst keeps only the peak queue depth and pumps without waiting.
 * A paced soak arms the probe, waits for each change's single write, and times it from Begin to
 * the probe's first stamp. Every mSampleEvery changes it prints a row and clears the window.
 * StartBurst or StartSoak must come first, since they set the mode and the target, and Begin and
 * End must bracket each change. PrintBurst and PrintReport apply the fixed limits to the gathered
 * figures.
 */
#include "bench/soak/recorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "device/device_link.h"

namespace soak {

namespace {

// Only a fault makes a change wait this long for its write.
constexpr std::chrono::milliseconds kWriteLimit{2000};

// Each window's p99 must stay under this, 1 ms in nanoseconds.
constexpr int64_t kP99LimitNs = 1000000;
// While the user outruns the amplifier, the queue holds at most one setter
// per key changed within a round trip: a handful.
constexpr size_t kBurstQueueLimit = 8;
// The longest the amplifier may take, after the burst's last change, to hold it.
constexpr double kBurstHeldLimitMs = 5.0;
// The relative drift of memory and queue depth allowed between the first window and the last.
constexpr double kFlatTolerance = 0.05;

}  // namespace

// A burst clears no window and keeps no sample, only the peak queue depth.
void ChangeRecorder::StartBurst(int changes) {
    mPaced = false;
    mDone = 0;
    mTarget = changes;
    mBurstQueueMax = 0;
}

void ChangeRecorder::StartSoak(int changes) {
    mPaced = true;
    mDone = 0;
    mTarget = changes;
    ClearWindow();
    // One Sample is reserved per window, so taking samples does not allocate mid-run; 10,000
    // changes at 100 per window gives 100. mSampleEvery must not be zero.
    mSamples.reserve(static_cast<size_t>(changes / mSampleEvery));
}

// Opens the history's notification as Deliver does. It reads the report count before arming, so
// End can tell how many frames this change alone caused.
ChangeRecorder::Start ChangeRecorder::Begin() {
    mRig.Manager().Tuning().History().BeforeNotification();
    const uint64_t before = mRig.Probe().reports.load(std::memory_order_acquire);
    if (mPaced) {
        mRig.Probe().Arm();
    }
    return {before, NowNs()};
}

void ChangeRecorder::End(Kind kind, uint32_t key, const Start& start) {
    // Depth is taken as the action left the queue, before the notification closes and before any
    // pump.
    const size_t depth = mRig.Manager().Link().CmdQueueDepth();
    mRig.Manager().Tuning().History().AfterNotification();
    ++mDone;
    // In a burst the change is not waited for: only the peak depth is kept and posted messages are
    // handled.
    if (!mPaced) {
        mBurstQueueMax = std::max(mBurstQueueMax, depth);
        mRig.Pump();
        return;
    }
    AwaitWrite(kind, key, start, depth);
    // Every mSampleEvery-th change closes a window: with 100, changes 100, 200 and so on each
    // print a row.
    if (mDone % mSampleEvery == 0) {
        TakeSample();
    }
}

// One change in flight: waits for its write and counts it in the window
// when it was exactly one frame of `key`.
void ChangeRecorder::AwaitWrite(Kind kind, uint32_t key, const Start& start, size_t depth) {
    WriteProbe& probe = mRig.Probe();
    mWindowQueueMax = std::max(mWindowQueueMax, depth);
    // Waits up to 2 s for the link to drain, then pumps so that messages posted by the replies are
    // handled before the next change.
    const bool idle = mRig.Manager().Link().WaitCmdQueueIdle(kWriteLimit);
    mRig.Pump();
    const uint64_t frames = probe.reports.load(std::memory_order_acquire) - start.reports;
    const int64_t arrived = probe.first.load(std::memory_order_acquire);
    // A change is off when the link stayed busy, when it sent zero or several frames, when no
    // stamp arrived, or when the first frame carried another key. Disarming keeps a late frame
    // from stamping first.
    if (!idle || frames != 1 || arrived == 0 ||
        probe.firstKey.load(std::memory_order_relaxed) != key) {
        ++mWindowOff;
        probe.armed.store(false);
    } else {
        // The latency runs from Begin's clock reading to the writer thread's stamp, so it covers
        // the path through controller, queue and link.
        mWindow.push_back(arrived - start.ns);
        mByKind[static_cast<size_t>(kind)].Add(arrived - start.ns);
    }
}

// In a burst a quiet action is not checked. In the soak, any report since `before`, counted once
// the queue has drained, adds one stray however many frames arrived.
void ChangeRecorder::CheckQuiet(uint64_t before) {
    if (!mPaced) {
        return;
    }
    device::DeviceLink& link = mRig.Manager().Link();
    if (!link.IsCmdQueueIdle()) {
        link.WaitCmdQueueIdle(kWriteLimit);
        mRig.Pump();
    }
    if (mRig.Probe().reports.load(std::memory_order_acquire) != before) {
        ++mWindowStrays;
    }
}

void ChangeRecorder::PrintHeading() {
    std::printf("\n%8s %10s %6s %10s %9s %9s %9s %9s %7s %6s\n", "changes", "RSS KiB", "queue",
                "queue max", "p50 us", "p99 us", "max us", "frames!=1", "strays", "load");
}

void ChangeRecorder::TakeSample() {
    Sample s;
    s.changes = mDone;
    s.rssKiB = ResidentKiB();
    s.queueDepth = mRig.Manager().Link().CmdQueueDepth();
    s.queueMax = mWindowQueueMax;
    // Sorting is needed for PercentileUs and for taking the maximum as the last element; the
    // window is cleared right after.
    std::sort(mWindow.begin(), mWindow.end());
    s.p50Us = PercentileUs(mWindow, 0.50);
    s.p99Us = PercentileUs(mWindow, 0.99);
    s.maxUs = mWindow.empty() ? 0.0 : static_cast<double>(mWindow.back()) / 1000.0;
    s.offCount = mWindowOff;
    s.strays = mWindowStrays;
    s.load = OneMinuteLoad();
    std::printf("%8d %10ld %6zu %10zu %9.1f %9.1f %9.1f %9d %7d %6.2f\n", s.changes, s.rssKiB,
                s.queueDepth, s.queueMax, s.p50Us, s.p99Us, s.maxUs, s.offCount, s.strays, s.load);
    std::fflush(stdout);
    mSamples.push_back(s);
    ClearWindow();
}

void ChangeRecorder::ClearWindow() {
    mWindow.clear();
    mWindowQueueMax = 0;
    mWindowOff = 0;
    mWindowStrays = 0;
}

bool PrintBurst(const BurstFigures& b) {
    std::printf(
        "burst, amplifier %s: %d changes made in %.1f ms (%.0f/s); the amplifier received %llu "
        "frames (%llu setters replaced in the queue by a later one of their key), the last "
        "%.1f ms after the first change%s\n",
        b.usbPaced ? "paced as USB full speed" : "unpaced", b.changes, b.madeMs,
        b.changes / b.madeMs * 1000.0, static_cast<unsigned long long>(b.frames),
        static_cast<unsigned long long>(b.replaced), b.lastWriteMs,
        b.drained ? "" : ", queue not drained after 60 s");
    std::printf("  RSS %ld KiB before, %ld KiB at the last change\n", b.rssBefore, b.rssAtEnd);
    // The queue-depth check needs no drain. The prompt and held checks also fail when the queue
    // did not drain.
    const bool shallow = b.queueMax <= kBurstQueueLimit;
    const bool prompt = b.drained && b.lastChangeHeldMs <= kBurstHeldLimitMs;
    const bool held = b.drained && b.notHeld == 0;
    std::printf("  queue depth at most %zu after every change (peak %zu, %zu at the last): %s\n",
                kBurstQueueLimit, b.queueMax, b.queuedAtEnd, shallow ? "yes" : "NO");
    std::printf("  the amplifier had the last change %.2f ms after it (limit %.0f ms): %s\n",
                b.lastChangeHeldMs, kBurstHeldLimitMs, prompt ? "yes" : "NO");
    std::printf(
        "  every value the changes reached held as the last change left it (%d differ): %s\n",
        b.notHeld, held ? "yes" : "NO");
    return shallow && prompt && held;
}

namespace {

void PrintByKind(const ChangeRecorder& recorder) {
    std::printf("\nwhole run by kind (us, 1 us buckets):\n");
    std::printf("%-16s %8s %8s %8s %9s\n", "kind", "changes", "p50", "p99", "max");
    for (int k = 0; k < kKinds; ++k) {
        const LatencyHistogram& h = recorder.ByKind(k);
        std::printf("%-16s %8llu %8.0f %8.0f %9.1f\n", kKindNames[k],
                    static_cast<unsigned long long>(h.Total()), h.Percentile(0.50),
                    h.Percentile(0.99), h.MaxUs());
    }
}

// The worst p99 and the counts of every window together.
struct WindowTotals {
    double worstP99 = 0;
    int off = 0;
    int strays = 0;
};

WindowTotals SumWindows(const std::vector<Sample>& samples) {
    WindowTotals totals;
    for (const Sample& s : samples) {
        totals.worstP99 = std::max(totals.worstP99, s.p99Us);
        totals.off += s.offCount;
        totals.strays += s.strays;
    }
    return totals;
}

}  // namespace

bool PrintReport(const ChangeRecorder& recorder, int changes, uint64_t reports, double seconds) {
    const std::vector<Sample>& samples = recorder.Samples();
    // With no sample no window finished, and the report fails.
    if (samples.empty()) {
        return false;
    }
    PrintByKind(recorder);
    const Sample& first = samples.front();
    const Sample& last = samples.back();
    // From 100,000 to 103,000 KiB is +3 %, within the 5 % allowed. An unknown first reading counts
    // as 100 % and fails.
    const double rssChange = first.rssKiB > 0 ? static_cast<double>(last.rssKiB - first.rssKiB) /
                                                    static_cast<double>(first.rssKiB)
                                              : 1.0;
    const bool rssFlat = std::fabs(rssChange) <= kFlatTolerance;
    // The last depth must stay within 5 % of the first; a first depth of 0 allows only a last
    // depth of 0.
    const bool queueFlat =
        std::fabs(static_cast<double>(last.queueDepth) - static_cast<double>(first.queueDepth)) <=
        kFlatTolerance * static_cast<double>(first.queueDepth);
    const WindowTotals totals = SumWindows(samples);
    // worstP99 is in microseconds and is scaled to nanoseconds: 999.9 us passes, 1000 us does not.
    const bool p99Held = totals.worstP99 * 1000.0 < static_cast<double>(kP99LimitNs);
    // Total reports must equal the change count, besides no window having off changes or strays.
    const bool oneFrameEach =
        totals.off == 0 && totals.strays == 0 && reports == static_cast<uint64_t>(changes);
    std::printf("\nRSS flat (first %ld KiB, last %ld KiB, %+.2f %%): %s\n", first.rssKiB,
                last.rssKiB, rssChange * 100.0, rssFlat ? "yes" : "NO");
    std::printf("queue depth flat (first %zu, last %zu): %s\n", first.queueDepth, last.queueDepth,
                queueFlat ? "yes" : "NO");
    std::printf("p99 < 1 ms in every window (worst %.1f us): %s\n", totals.worstP99,
                p99Held ? "yes" : "NO");
    std::printf(
        "one frame per timed change, none per action that changes nothing (%d changes, %llu "
        "reports received, %d changes off, %d strays): %s\n",
        changes, static_cast<unsigned long long>(reports), totals.off, totals.strays,
        oneFrameEach ? "yes" : "NO");
    std::printf("run time: %.1f s; load average at the end %s (%u cores)\n", seconds,
                LoadText().c_str(), std::thread::hardware_concurrency());
    return rssFlat && queueFlat && p99Held && oneFrameEach;
}

}  // namespace soak
