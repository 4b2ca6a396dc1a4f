// Target responses for tuning from a measurement: flat, or a car's "house"
// curve (a bass rise below about 100 Hz and a gentle fall above 1 kHz), or
// any response read from a file. A fit compares shapes, not levels: the
// target is moved up or down to the measurement's average over the fit
// range before the two are compared.
#pragma once

#include <span>
#include <vector>

namespace dsp {

enum class HouseCurve { Flat, CarMild, CarStrong };

struct HouseCurveShape {
    double bassRiseDb;             // at the lowest frequencies
    double bassCornerHz;           // where the rise is half its height
    double trebleFallDbPerOctave;  // above 1 kHz
};

HouseCurveShape houseCurveShape(HouseCurve curve);

// The curve's level in dB at each frequency (0 dB at 1 kHz).
std::vector<double> houseCurveDb(HouseCurve curve, std::span<const double> hz);

// A response given at its own rising frequencies, read at others: linear in
// dB over log frequency between points, the end values beyond the ends.
std::vector<double> responseAt(std::span<const double> fromHz, std::span<const double> fromDb,
                               std::span<const double> hz);

// How far the target must move so that its mean over [lowHz, highHz]
// equals the measurement's there (both at the same frequencies); 0 when no
// frequency lies in the range.
double targetOffsetDb(std::span<const double> hz, std::span<const double> measuredDb,
                      std::span<const double> targetDb, double lowHz, double highHz);

}  // namespace dsp
