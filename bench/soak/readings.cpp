/*
 * Gathers the soak's readings. The write probe stamps the first output report after arming and
 * counts every report. Two readers take resident memory and load averages from /proc, falling back
 * when a file or field is missing. The histogram and the sorted-vector function turn latencies
 * into nearest-rank percentiles in microseconds.
 */
#include "bench/soak/readings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "device/packet.h"

namespace soak {

void WriteProbe::OnReport(const std::vector<uint8_t>& report) {
    const int64_t now = NowNs();
    // The exchange lets only the first report after Arm stamp. firstKey is stored before the
    // release store of first, so a reader that acquires a nonzero first also sees its key.
    if (armed.exchange(false, std::memory_order_acq_rel)) {
        // Bytes 4, 5 and 6 are packed high to low, as DspSetKey builds them; a report shorter than
        // seven bytes gives key 0.
        const uint32_t key = report.size() > 6
                                 ? static_cast<uint32_t>(report[4]) << 16 |
                                       static_cast<uint32_t>(report[5]) << 8 | report[6]
                                 : 0;
        firstKey.store(key, std::memory_order_relaxed);
        first.store(now, std::memory_order_release);
    }
    last.store(now, std::memory_order_relaxed);
    reports.fetch_add(1, std::memory_order_acq_rel);
}

uint32_t DspSetKey(uint8_t subCommand) {
    return static_cast<uint32_t>(device::CMD_DSP) << 16 | static_cast<uint32_t>(subCommand) << 8 |
           device::OP_SET;
}

long ResidentKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return -1;
    }
    long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmRSS: %ld", &kib) == 1) {
            break;
        }
    }
    std::fclose(status);
    return kib;
}

std::array<double, 3> LoadAverages() {
    std::array<double, 3> load{};
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) {
            load = {};
        }
        std::fclose(file);
    }
    return load;
}

double OneMinuteLoad() {
    return LoadAverages()[0];
}

std::string LoadText() {
    const std::array<double, 3> load = LoadAverages();
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

void LatencyHistogram::Add(int64_t ns) {
    // Negative spans count as 0 us, and 2,500 ns lands in bucket 2. The last bucket takes
    // everything longer, while mMaxNs keeps the true maximum.
    const size_t us = static_cast<size_t>(std::max<int64_t>(ns, 0) / 1000);
    ++mCounts[std::min(us, kBuckets - 1)];
    ++mTotal;
    mMaxNs = std::max(mMaxNs, ns);
}

double LatencyHistogram::Percentile(double p) const {
    // With 200 samples and p 0.99 the rank is 198; the first bucket whose running count reaches it
    // returns its upper edge, so bucket 1 gives 2 us. An empty histogram gives 0.
    const uint64_t rank = static_cast<uint64_t>(std::ceil(p * static_cast<double>(mTotal)));
    uint64_t seen = 0;
    for (size_t us = 0; us < kBuckets; ++us) {
        seen += mCounts[us];
        if (seen >= rank && seen > 0) {
            return static_cast<double>(us + 1);
        }
    }
    return 0.0;
}

double PercentileUs(const std::vector<int64_t>& sorted, double p) {
    if (sorted.empty()) {
        return 0.0;
    }
    // With 10 samples, p 0.5 gives rank 5, which is element 4; the clamp keeps p 0 at the first
    // element.
    const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return static_cast<double>(sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1]) / 1000.0;
}

}  // namespace soak
