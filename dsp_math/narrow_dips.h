// Narrow dips in a measured response: cancellations at the microphone (a
// reflection arriving half a period late, two speakers in opposite phase).
// More power fills them at that seat only and plays louder everywhere else,
// so the EQ fit leaves them as measured and says which it left.
//
// A dip is measured against the straight line (in dB over log frequency)
// between its shoulders, the highest points within half an octave either
// side: a slope or a crossover's skirt is no dip, and the trough of a
// ripple between two crests is half as wide as they are apart. A dip is
// narrow when it is at least kNarrowDipMinDepthDb deep and narrower than
// kNarrowDipMaxWidthOctaves between the points at half its depth.
#pragma once

#include <span>
#include <vector>

namespace dsp {

inline constexpr double kNarrowDipMinDepthDb = 3.0;
inline constexpr double kNarrowDipMaxWidthOctaves = 1.0 / 3.0;

struct NarrowDip {
    double hz = 0.0;            // the deepest point
    double depthDb = 0.0;       // below the line between its shoulders
    double widthOctaves = 0.0;  // between the points at half its depth
    // The frequencies it spans: wider than its width, out to where it is a
    // quarter of its depth deep, so that nothing lifts its flanks either.
    double lowHz = 0.0;
    double highHz = 0.0;
};

// The narrow dips of a response given at rising, log-spaced frequencies,
// lowest first.
std::vector<NarrowDip> findNarrowDips(std::span<const double> hz, std::span<const double> db);

}  // namespace dsp
