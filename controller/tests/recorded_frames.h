// The frames the host sent, compared line by line with a recording kept
// beside the tests. A conversation that must not change (the first
// synchronisation, a whole write-out) is recorded once with the variable
// named by the test set to a file, and compared ever after.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_support {

// One line per frame the host sent: the report's length byte, packet type,
// sub-command, operation and data, in hex.
inline std::vector<std::string> FrameLines(const std::vector<std::vector<uint8_t>>& reports) {
    std::vector<std::string> lines;
    for (const auto& report : reports) {
        if (report.size() < 8) {
            continue;
        }
        const size_t end = std::min<size_t>(report.size(), 4 + report[3]);
        std::string line;
        char hex[4];
        for (size_t i = 3; i < end; ++i) {
            std::snprintf(hex, sizeof hex, i == 3 ? "%02x" : " %02x", report[i]);
            line += hex;
        }
        lines.push_back(line);
    }
    return lines;
}

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The frames of the link's queue ("4d": the cross-source commands) and the
// frames sent at once go out side by side, each in its own fixed order: they
// are compared as two sequences.
inline bool Queued(const std::string& line) {
    return line.compare(3, 5, "01 4d") == 0;
}

inline void ExpectSameSequence(const std::vector<std::string>& sent,
                               const std::vector<std::string>& recorded, bool queued) {
    std::vector<std::string> a;
    std::vector<std::string> b;
    std::copy_if(sent.begin(), sent.end(), std::back_inserter(a),
                 [&](const std::string& l) { return Queued(l) == queued; });
    std::copy_if(recorded.begin(), recorded.end(), std::back_inserter(b),
                 [&](const std::string& l) { return Queued(l) == queued; });
    ASSERT_EQ(a.size(), b.size()) << (queued ? "queued" : "sent at once");
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i], b[i]) << (queued ? "queued" : "sent at once") << " frame " << i;
    }
}

// The sent frames equal the recording; with `recordVariable` set in the
// environment they are first written to the file it names.
inline void ExpectRecordedFrames(const std::vector<std::vector<uint8_t>>& reports,
                                 const std::string& recording, const char* recordVariable) {
    const std::vector<std::string> sent = FrameLines(reports);
    if (const char* record = std::getenv(recordVariable)) {
        std::ofstream out(record);
        for (const std::string& line : sent) {
            out << line << '\n';
        }
    }
    const std::vector<std::string> recorded = ReadLines(recording);
    ASSERT_GT(recorded.size(), 100u) << recording;
    ExpectSameSequence(sent, recorded, false);
    ExpectSameSequence(sent, recorded, true);
}

}  // namespace test_support
