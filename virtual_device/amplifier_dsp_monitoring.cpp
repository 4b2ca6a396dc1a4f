// What the DSP measures and holds for the service tool: the clip detectors
// of the inputs and outputs, the words of its data memory, and its status.
#include <algorithm>

#include "virtual_device/amplifier_dsp_handlers.h"

namespace virtual_device {

std::vector<uint8_t> ReportInputClipping(const DspQuery& query) {
    return query.ClipReport(false);
}

std::vector<uint8_t> ReportOutputClipping(const DspQuery& query) {
    return query.ClipReport(true);
}

// Request: the address, low byte first. Answer: the address and the word,
// low byte first.
std::vector<uint8_t> ReportMemoryWord(const DspQuery& query) {
    const std::vector<uint8_t>& q = query.data;
    const uint32_t address = static_cast<uint32_t>(At(q, 0) | At(q, 1) << 8 | At(q, 2) << 16) |
                             static_cast<uint32_t>(At(q, 3)) << 24;
    const uint32_t value = query.memory.Read(address, query.working);
    std::vector<uint8_t> out(q.begin(), q.begin() + std::min<size_t>(4, q.size()));
    out.resize(4, 0);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
    return out;
}

std::vector<uint8_t> ReportDspStatus(const DspQuery&) {
    return {1};  // the DSP runs
}

// Setting: the address and the word, low bytes first.
void WriteMemoryWord(const DspSetting& setting) {
    const std::vector<uint8_t>& d = setting.data;
    if (d.size() >= 8) {
        setting.memory.Write(static_cast<uint32_t>(d[0] | d[1] << 8 | d[2] << 16) |
                                 static_cast<uint32_t>(d[3]) << 24,
                             static_cast<uint32_t>(d[4] | d[5] << 8 | d[6] << 16) |
                                 static_cast<uint32_t>(d[7]) << 24);
    }
}

}  // namespace virtual_device
