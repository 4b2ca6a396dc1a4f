// The subwoofer alignment window's chart as the window's logic sees it:
// each chosen output's predicted response in its own colour, the sum of
// them as they play now and the sum with the proposed delay and polarity,
// over 20 Hz to 20 kHz and a dB range the logic chooses, with the band
// where the outputs play together (the proposal is judged there) marked.
// The chart keeps a copy of what it is given, draws nothing else and takes
// no input. Implemented by the window's chart control; tests give their
// own.
#pragma once

#include <vector>

namespace controller {

enum class AlignmentCurveKind { kOutput, kSumNow, kSumProposed };

struct AlignmentCurve {
    AlignmentCurveKind kind = AlignmentCurveKind::kOutput;
    int output = -1;  // the output of a kOutput curve: its colour
    std::vector<double> hz;
    std::vector<double> db;
};

struct AlignmentView {
    double lowDb = -40.0;
    double highDb = 10.0;
    // Where the outputs play together; none when the low edge is 0.
    double bandLowHz = 0.0;
    double bandHighHz = 0.0;
    std::vector<AlignmentCurve> curves;
};

class AlignmentChart {
public:
    virtual ~AlignmentChart() = default;
    // Keeps the view and redraws the chart.
    virtual void ShowAlignment(const AlignmentView& view) = 0;
};

}  // namespace controller
