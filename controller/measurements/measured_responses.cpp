#include "controller/measurements/measured_responses.h"

#include <algorithm>
#include <cmath>

#include "dsp_math/complex_response.h"
#include "dsp_math/fractional_octave.h"

namespace controller {

struct MeasuredResponses::Cached {
    bool read = false;
    std::optional<OutputMeasurement> kept;
    bool onGrid = false;
    double gridStart = 0.0;  // the grid the curves below were made for
    CurveRow asLoaded{};     // the measurement, smoothed, at the grid
    CurveRow speaker{};      // the same without the crossover it was made with
    double levelDb = 0.0;
};

namespace {

// The crossover's magnitude at any frequencies, as the amplifier plays it.
std::vector<double> crossoverDbAt(const model::Crossover& x, std::span<const double> hz) {
    std::vector<double> db(hz.size());
    for (size_t i = 0; i < hz.size(); ++i) {
        db[i] = 20.0 * std::log10(std::max(std::abs(dsp::crossoverAt(x, hz[i])), 1e-20));
    }
    return db;
}

std::vector<double> smoothed(const model::Measurement& m, int smoothing) {
    std::vector<double> out(m.hz.size());
    dsp::smoothFractionalOctave(m.hz, m.db, smoothing, out);
    return out;
}

double meanOver(std::span<const double> hz, std::span<const double> db, double low, double high) {
    double sum = 0.0;
    int count = 0;
    for (size_t i = 0; i < hz.size(); ++i) {
        if (hz[i] >= low && hz[i] <= high) {
            sum += db[i];
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

}  // namespace

MeasuredResponses::MeasuredResponses()
    : mStore(std::make_unique<MeasurementStore>(kNoDeviceMeasurementSection)) {}
MeasuredResponses::~MeasuredResponses() = default;

void MeasuredResponses::UseSection(const std::string& section) {
    mStore = std::make_unique<MeasurementStore>(section);
    for (auto& cached : mCache) {
        cached.reset();
    }
}

MeasuredResponses::Cached& MeasuredResponses::CacheOf(int output) {
    auto& cached = mCache[static_cast<size_t>(std::clamp(output, 0, model::kOutputSlots - 1))];
    if (!cached) {
        cached = std::make_unique<Cached>();
    }
    if (!cached->read) {
        cached->kept = mStore->Read(output);
        cached->read = true;
    }
    return *cached;
}

const OutputMeasurement* MeasuredResponses::Of(int output) {
    if (output < 0 || output >= model::kOutputSlots) {
        return nullptr;
    }
    Cached& cached = CacheOf(output);
    return cached.kept ? &*cached.kept : nullptr;
}

bool MeasuredResponses::Keep(int output, const OutputMeasurement& kept) {
    if (output < 0 || output >= model::kOutputSlots || !mStore->Keep(output, kept)) {
        return false;
    }
    Cached& cached = CacheOf(output);
    cached.kept = kept;
    cached.onGrid = false;
    return true;
}

void MeasuredResponses::Forget(int output) {
    if (output < 0 || output >= model::kOutputSlots) {
        return;
    }
    mStore->Forget(output);
    Cached& cached = CacheOf(output);
    cached.kept.reset();
    cached.onGrid = false;
}

void MeasuredResponses::ChoicesChanged() {
    for (auto& cached : mCache) {
        if (cached) {
            cached->onGrid = false;
        }
    }
}

std::vector<double> MeasuredResponses::SpeakerResponseAt(int output, std::span<const double> hz,
                                                         int smoothing) {
    const OutputMeasurement* kept = Of(output);
    if (kept == nullptr) {
        return std::vector<double>(hz.size(), 0.0);
    }
    std::vector<double> db =
        dsp::responseAt(kept->measurement.hz, smoothed(kept->measurement, smoothing), hz);
    const std::vector<double> then = crossoverDbAt(kept->crossoverWhenLoaded, hz);
    for (size_t i = 0; i < db.size(); ++i) {
        db[i] -= then[i];
    }
    return db;
}

std::vector<double> MeasuredResponses::TargetAt(std::span<const double> hz) const {
    if (mChoices.targetFile) {
        return dsp::responseAt(mChoices.targetFile->hz, mChoices.targetFile->db, hz);
    }
    return dsp::houseCurveDb(mChoices.houseCurve, hz);
}

MeasuredResponses::FitInput MeasuredResponses::FitInputOf(int output, const model::Crossover& now) {
    // A measurement program's finest usual smoothing: it keeps every band
    // a fit can place and drops the noise between neighbouring points.
    constexpr int kFitSmoothing = 24;
    FitInput input;
    const OutputMeasurement* kept = Of(output);
    if (kept == nullptr) {
        return input;
    }
    input.hz = kept->measurement.hz;
    input.measuredDb = SpeakerResponseAt(output, input.hz, kFitSmoothing);
    const std::vector<double> crossover = crossoverDbAt(now, input.hz);
    for (size_t i = 0; i < input.hz.size(); ++i) {
        input.measuredDb[i] += crossover[i];
    }
    input.targetDb = TargetAt(input.hz);
    return input;
}

MeasurementLayers MeasuredResponses::Layers(const model::Profile& profile, int output) {
    MeasurementLayers layers;
    if (output < 0 || output >= model::kOutputSlots) {
        return layers;
    }
    Cached& cached = CacheOf(output);
    if (!cached.kept) {
        return layers;
    }
    const CurveRow& grid = profile.curveFreq[output];
    if (!cached.onGrid || cached.gridStart != grid[0]) {
        const model::Measurement& m = cached.kept->measurement;
        const std::vector<double> loaded =
            dsp::responseAt(m.hz, smoothed(m, mChoices.smoothing), grid);
        const std::vector<double> then = crossoverDbAt(cached.kept->crossoverWhenLoaded, grid);
        for (size_t k = 0; k < grid.size(); ++k) {
            cached.asLoaded[k] = loaded[k];
            cached.speaker[k] = loaded[k] - then[k];
        }
        cached.levelDb = meanOver(grid, cached.asLoaded, kFitFromHz, kFitToHz);
        cached.gridStart = grid[0];
        cached.onGrid = true;
    }
    const std::vector<double> target = TargetAt(grid);
    const double targetLevel = meanOver(grid, target, kFitFromHz, kFitToHz);
    for (size_t k = 0; k < grid.size(); ++k) {
        layers.measured[k] = cached.asLoaded[k] - cached.levelDb;
        layers.predicted[k] =
            cached.speaker[k] + profile.curveMagnitude[output][k] - cached.levelDb;
        layers.target[k] = target[k] - targetLevel;
    }
    layers.levelDb = cached.levelDb;
    layers.measuredShown = mChoices.measuredShown;
    layers.predictedShown = mChoices.predictedShown;
    layers.targetShown = mChoices.targetShown;
    return layers;
}

}  // namespace controller
