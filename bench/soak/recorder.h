// The latency recorder and what it prints: it makes each change inside its
// timing, checks the frames the amplifier received for it, keeps the figures
// of every window of changes and of the whole run by kind, and at the end
// says whether the checks held.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/soak/readings.h"
#include "bench/soak/rig.h"

namespace soak {

// The kinds of timed change the soak makes, as its figures name them.
enum Kind { kTrim, kDelay, kBandSlider, kChartRelease, kMixerLevel, kKinds };
inline constexpr const char* kKindNames[kKinds] = {"typed trim", "delay slider", "EQ band slider",
                                                   "EQ chart drag", "mixer slider"};

// One row of the table: a window of changes.
struct Sample {
    int changes = 0;
    long rssKiB = 0;
    size_t queueDepth = 0;
    size_t queueMax = 0;
    double p50Us = 0;
    double p99Us = 0;
    double maxUs = 0;
    int offCount = 0;  // changes that did not send exactly one frame, or sent another one
    int strays = 0;    // actions that should have sent nothing and did
    double load = 0;   // the machine's one-minute load average
};

class ChangeRecorder {
public:
    ChangeRecorder(SoakRig& rig, int sampleEvery) : mRig(rig), mSampleEvery(sampleEvery) {}

    // Changes made back to back: counted, never waited for.
    void StartBurst(int changes);
    // Changes paced, timed and sampled.
    void StartSoak(int changes);
    bool Finished() const { return mDone >= mTarget; }
    int Remaining() const { return mTarget - mDone; }

    // A change that sends one frame of `key`: timed from the controller call
    // to the frame's arrival at the amplifier.
    template <typename Action>
    void Timed(Kind kind, uint32_t key, Action&& action) {
        const Start start = Begin();
        action();
        End(kind, key, start);
    }

    // An action that must send nothing: a chart move held back, a slider's
    // release at its last value, a click on an output.
    template <typename Action>
    void Quiet(Action&& action) {
        const uint64_t before = mRig.Probe().reports.load(std::memory_order_acquire);
        mRig.Deliver(action);
        CheckQuiet(before);
    }

    static void PrintHeading();
    size_t BurstQueueMax() const { return mBurstQueueMax; }
    const std::vector<Sample>& Samples() const { return mSamples; }
    const LatencyHistogram& ByKind(int kind) const { return mByKind[static_cast<size_t>(kind)]; }

private:
    struct Start {
        uint64_t reports = 0;
        int64_t ns = 0;
    };
    Start Begin();
    void End(Kind kind, uint32_t key, const Start& start);
    void AwaitWrite(Kind kind, uint32_t key, const Start& start, size_t depth);
    void CheckQuiet(uint64_t before);
    void TakeSample();
    void ClearWindow();

    SoakRig& mRig;
    const int mSampleEvery;
    bool mPaced = false;
    int mDone = 0;
    int mTarget = 0;
    size_t mBurstQueueMax = 0;
    // Sized for a whole window up front, so that it adds nothing to the
    // memory figures; cleared before use.
    std::vector<int64_t> mWindow = std::vector<int64_t>(static_cast<size_t>(mSampleEvery));
    size_t mWindowQueueMax = 0;
    int mWindowOff = 0;
    int mWindowStrays = 0;
    std::array<LatencyHistogram, kKinds> mByKind;
    std::vector<Sample> mSamples;
};

// What a burst shows of the link keeping up.
struct BurstFigures {
    int changes = 0;
    bool usbPaced = false;
    double madeMs = 0;
    double lastWriteMs = 0;
    // From the last change to the amplifier receiving its frame (0 when it
    // had it before the change returned).
    double lastChangeHeldMs = 0;
    uint64_t frames = 0;
    uint64_t replaced = 0;  // setters the queue dropped for a later one of their key
    int notHeld = 0;        // values the changes reached that the amplifier holds otherwise
    bool drained = false;
    size_t queueMax = 0;
    size_t queuedAtEnd = 0;
    long rssBefore = 0;
    long rssAtEnd = 0;
};

// Prints the burst's figures and checks; whether every check held.
bool PrintBurst(const BurstFigures& b);

// Prints the whole run by kind and the checks; whether every check held.
// `reports` is how many the amplifier received during the paced soak of
// `changes` changes.
bool PrintReport(const ChangeRecorder& recorder, int changes, uint64_t reports, double seconds);

}  // namespace soak
