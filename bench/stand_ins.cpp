/*
 * Implements the chart and the UI services the benchmarks use. The chart copies bands and curve
 * rows into fixed arrays, dropping whatever exceeds their size. It serves the bands back by index
 * and lets a benchmark overwrite one before the controller reads it.
 */
#include "bench/stand_ins.h"

#include <algorithm>
#include <cstdio>

namespace bench {

void CopyingChart::setCurEqBands(std::span<const model::EqBand> bands, int selected) {
    mCount = std::min(bands.size(), mBands.size());
    std::copy_n(bands.begin(), mCount, mBands.begin());
    mSelected = selected;
}

void CopyingChart::setEqCurves(std::span<const controller::CurveRow> frequency,
                               std::span<const controller::CurveRow> magnitude,
                               std::span<const controller::CurveRow> phase, int,
                               std::span<const int32_t>) {
    CopyRows(frequency, mRows[0]);
    CopyRows(magnitude, mRows[1]);
    CopyRows(phase, mRows[2]);
}

model::EqBand CopyingChart::Band(int index) const {
    // A negative index, or one at or past the copied count, gives a default band.
    return index >= 0 && static_cast<size_t>(index) < mCount ? mBands[static_cast<size_t>(index)]
                                                             : model::EqBand{};
}

void CopyingChart::MovePoint(int index, int hz, float gainDb) {
    // The index is unchecked and must be below kBandsPerChannel. The moved band becomes the one
    // CurrentControlIndex reports.
    model::EqBand& band = mBands[static_cast<size_t>(index)];
    band.freq = hz;
    band.eqGain = gainDb;
    mSelected = index;
}

void CopyingChart::CopyRows(std::span<const controller::CurveRow> from, Rows& to) {
    std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

void QuietUi::ShowMessage(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "message: %s: %s\n", title.c_str(), text.c_str());
}

}  // namespace bench
