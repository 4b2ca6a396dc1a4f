#include "controller/measurements/measured_responses.h"

#include <algorithm>
#include <cmath>

#include "dsp_math/band_design.h"
#include "dsp_math/complex_response.h"
#include "dsp_math/eq_fit.h"
#include "dsp_math/fractional_octave.h"

namespace controller {

struct MeasuredResponses::Cached {
    bool read = false;
    std::optional<OutputMeasurement> kept;
    bool drawn = false;  // `points` is made for the smoothing chosen
    // The measurement smoothed as chosen, at the points the chart draws.
    model::Measurement points;
};

namespace {

std::vector<double> smoothed(const model::Measurement& m, int smoothing) {
    std::vector<double> out(m.hz.size());
    dsp::smoothFractionalOctave(m.hz, m.db, smoothing, out);
    return out;
}

// A chart a few thousand pixels wide shows no more of a measurement than
// this many points to the octave.
constexpr double kDrawnPointsPerOctave = 128.0;
// The level is read this often to the octave over the range.
constexpr double kLevelPointsPerOctave = 48.0;
constexpr double kSilence = 1e-20;

// The measurement as the chart draws it: smoothed as chosen and, where the
// file is denser than the chart can show, cut to the lowest and the
// highest point of each 1/128 octave, in their order. Every point kept is
// the file's own, and a point left out lies between two kept ones of the
// same pixel: a narrow dip keeps its depth.
model::Measurement drawnPoints(const model::Measurement& m, int smoothing) {
    const std::vector<double> db = smoothed(m, smoothing);
    const double binWidth = std::exp2(1.0 / kDrawnPointsPerOctave);
    model::Measurement out;
    size_t start = 0;
    while (start < m.hz.size()) {
        size_t lowest = start;
        size_t highest = start;
        size_t end = start;
        for (; end < m.hz.size() && m.hz[end] < m.hz[start] * binWidth; ++end) {
            lowest = db[end] < db[lowest] ? end : lowest;
            highest = db[end] > db[highest] ? end : highest;
        }
        for (size_t k : {std::min(lowest, highest), std::max(lowest, highest)}) {
            if (out.hz.empty() || out.hz.back() != m.hz[k]) {
                out.hz.push_back(m.hz[k]);
                out.db.push_back(db[k]);
            }
        }
        start = end;
    }
    return out;
}

// The mean level over the range the output plays, evenly over log
// frequency (a file's points crowd at the top), within the file's range;
// over the whole file when the two do not meet.
double levelOver(std::span<const double> hz, std::span<const double> db, dsp::FitRange range) {
    if (hz.empty()) {
        return 0.0;
    }
    double low = std::max(range.fromHz, hz.front());
    double high = std::min(range.toHz, hz.back());
    if (!(high >= low)) {
        low = hz.front();
        high = hz.back();
    }
    std::vector<double> at;
    for (double f = low; f <= high * (1.0 + 1e-12); f *= std::exp2(1.0 / kLevelPointsPerOctave)) {
        at.push_back(f);
    }
    const std::vector<double> read = dsp::responseAt(hz, db, at);
    double sum = 0.0;
    for (double value : read) {
        sum += value;
    }
    return sum / static_cast<double>(read.size());
}

// The bands as the EQ chart takes them: as many as the output has.
std::span<const model::EqBand> bandsOf(const model::Profile& profile, int output) {
    const model::EqBand* bands = profile.eqArray(output);
    const int count = bands != nullptr
                          ? std::clamp(profile.channels[output].eqSize, 0, model::kBandsPerChannel)
                          : 0;
    return {bands, static_cast<size_t>(count)};
}

}  // namespace

std::vector<model::EqBand> PlayingBands(const model::Profile& profile, int output) {
    std::vector<model::EqBand> playing;
    if (profile.channels[output].bypass) {
        return playing;
    }
    for (const model::EqBand& band : bandsOf(profile, output)) {
        if (band.enable && (band.eqGain != 0.0f || band.type == dsp::kBandTypeAllpass)) {
            playing.push_back(band);
        }
    }
    return playing;
}

dsp::MeasuredOutput PredictionInputOf(const model::Profile& profile, int output,
                                      const OutputMeasurement& kept,
                                      const model::Measurement& points) {
    const model::Channel& channel = profile.channels[output];
    return {&points,
            {kept.crossoverWhenLoaded, kept.delayMsWhenLoaded, kept.phaseWhenLoaded != 0},
            {channel.crossover, channel.delay, channel.phase != 0},
            bandsOf(profile, output),
            channel.bypass,
            kept.eqWhenLoaded};
}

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
    cached.drawn = false;
    return true;
}

void MeasuredResponses::Forget(int output) {
    if (output < 0 || output >= model::kOutputSlots) {
        return;
    }
    mStore->Forget(output);
    Cached& cached = CacheOf(output);
    cached.kept.reset();
    cached.drawn = false;
}

void MeasuredResponses::ChoicesChanged() {
    for (auto& cached : mCache) {
        if (cached) {
            cached->drawn = false;
        }
    }
}

std::vector<double> MeasuredResponses::TargetAt(std::span<const double> hz) const {
    if (mChoices.targetFile) {
        return dsp::responseAt(mChoices.targetFile->hz, mChoices.targetFile->db, hz);
    }
    return dsp::houseCurveDb(mChoices.houseCurve, hz);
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
    if (!cached.drawn) {
        cached.points = drawnPoints(cached.kept->measurement, mChoices.smoothing);
        cached.drawn = true;
    }
    const model::Measurement& points = cached.points;
    const dsp::FitRange range = dsp::playedRange(profile.channels[output].crossover);
    const dsp::Response predicted =
        dsp::predictOutput(PredictionInputOf(profile, output, *cached.kept, points), points.hz);
    const std::vector<double> target = TargetAt(points.hz);
    layers.levelDb = levelOver(points.hz, points.db, range);
    const double targetLevel = levelOver(points.hz, target, range);
    layers.hz = points.hz;
    for (size_t k = 0; k < points.hz.size(); ++k) {
        layers.measured.push_back(points.db[k] - layers.levelDb);
        layers.predicted.push_back(20.0 * std::log10(std::max(std::abs(predicted[k]), kSilence)) -
                                   layers.levelDb);
        layers.target.push_back(target[k] - targetLevel);
    }
    layers.measuredShown = mChoices.measuredShown;
    layers.predictedShown = mChoices.predictedShown;
    layers.targetShown = mChoices.targetShown;
    layers.fileName = cached.kept->fileName;
    layers.assumption = cached.kept->eqWhenLoaded.empty() ? "${measurement_assumes_flat_eq}"
                                                          : "${measurement_assumes_this_eq}";
    return layers;
}

}  // namespace controller
