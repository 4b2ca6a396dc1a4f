// What the soak reads: the clock, the amplifier's writes as they arrive, the
// process's memory, the machine's load, and percentiles of latencies.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace soak {

using Clock = std::chrono::steady_clock;

inline int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Fed by the amplifier's writer thread: counts output reports and stamps the
// first one that arrives after the soak armed it.
struct WriteProbe {
    void Arm() {
        first.store(0, std::memory_order_relaxed);
        armed.store(true, std::memory_order_release);
    }
    void OnReport(const std::vector<uint8_t>& report);

    std::atomic<uint64_t> reports{0};
    std::atomic<bool> armed{false};
    std::atomic<int64_t> first{0};
    std::atomic<int64_t> last{0};
    std::atomic<uint32_t> firstKey{0};
};

// The key a report of a DSP set of `subCommand` carries in bytes 4..6.
uint32_t DspSetKey(uint8_t subCommand);

// The process's resident memory (-1 when unknown).
long ResidentKiB();

// The machine's load averages over 1, 5 and 15 minutes (0 when unknown):
// other work on its cores shows in the latency's tail.
std::array<double, 3> LoadAverages();
double OneMinuteLoad();
// The three of them as "1.00 0.50 0.25".
std::string LoadText();

// Latencies of the whole run by kind, in whole microseconds (the last
// bucket holds everything from 10 ms up); allocated and touched before the
// first sample, so they add nothing to the memory figures.
class LatencyHistogram {
public:
    LatencyHistogram() : mCounts(kBuckets, 0) {}
    void Add(int64_t ns);
    uint64_t Total() const { return mTotal; }
    // Nearest rank, in microseconds (the bucket's upper edge).
    double Percentile(double p) const;
    double MaxUs() const { return static_cast<double>(mMaxNs) / 1000.0; }

private:
    static constexpr size_t kBuckets = 10001;
    std::vector<uint64_t> mCounts;
    uint64_t mTotal = 0;
    int64_t mMaxNs = 0;
};

// Nearest rank of latencies in nanoseconds, sorted, in microseconds (0 when
// there are none).
double PercentileUs(const std::vector<int64_t>& sorted, double p);

}  // namespace soak
