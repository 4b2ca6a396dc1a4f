/*
 * Keeps the EQ bands and speaker points the amplifier reports for each output, up to
 * kCalibrationChannels of them, and turns them into chart rows on one log grid built at 48 kHz.
 * Store methods take one record at a time and report when a channel's curve is complete, so that
 * the caller can run the Compute and Hand methods to rebuild the rows and pass them to the
 * CalibrationChart with per-channel visibility. ForgetRun resets the result bands, placeholder
 * points and completion flags between runs. Target bands change only in the constructor and
 * ComputeTargetCurve.
 */
#include "controller/auto_cal_curves.h"

#include <algorithm>

#include "app/model_cfg.h"
#include "dsp_math/band_design.h"
#include "dsp_math/log_grid.h"
#include "dsp_math/smoothed_response.h"
#include "model/calibration_targets.h"
#include "model/profile_defaults.h"

namespace controller {
namespace {

constexpr double kSampleRate = 48000.0;
constexpr int kHighestHz = 20000;
constexpr float kPlaceholderQ = 15.0f;
// Matches the 31-entry band arrays, so no band index reaches past them.
constexpr int kResultBandsKept = 31;
// The EQ curve is drawn anew once the second request's bands arrive.
constexpr int kEqBandsBeforeRedraw = 10;

int BandCount(int channel) {
    // The model's default band count for the channel, capped so that loops over the 31-entry
    // arrays stay in range.
    return std::min(model::defaultBandCount(channel), kResultBandsKept);
}

}  // namespace

AutoCalCurves::AutoCalCurves(int outputChannels)
    : mOutputs(std::clamp(outputChannels, 0, kCalibrationChannels)) {
    dsp::makeLogGrid(kSampleRate, mGrid);
    for (int c = 0; c < mOutputs; ++c) {
        mTargetBands[c] = FlatResultBands(c);
        mTargetX[c] = mGrid;
    }
    ForgetRun();
}

std::array<model::EqBand, 31> AutoCalCurves::FlatResultBands(int channel) const {
    std::array<model::EqBand, 31> bands{};
    for (int b = 0; b < BandCount(channel); ++b) {
        // Zero gain with type 0 makes each band one that SumBands skips, so a fresh result draws
        // as a flat line at the 31-band default frequencies.
        bands[b] = model::EqBand{0.0f, 5.8f, model::defaultBandFrequency(31, b), true, 0};
    }
    return bands;
}

void AutoCalCurves::ForgetRun() {
    const int lowest = app::CurrentModelCfg().mEQ_FREQ_MIN;
    for (int c = 0; c < mOutputs; ++c) {
        mIrcEqBands[c] = FlatResultBands(c);
        // Until a measurement arrives the speaker points lie on a linear
        // placeholder grid at 0 dB.
        for (int i = 0; i < kSpeakerPoints; ++i) {
            // Integer arithmetic spreads the points linearly: i = 0 gives the lowest EQ frequency,
            // and the last point falls one step short of 20 kHz.
            const int freq = lowest + (kHighestHz - lowest) * i / kSpeakerPoints;
            mSpkPoints[c][i] = model::EqBand{0.0f, kPlaceholderQ, freq, true, 0};
        }
        mEqX[c] = mGrid;
        // The curves are recomputed at once, so the chart shows flat rows rather than the last
        // run's curves.
        ComputeEqCurve(c);
        ComputeSpeakerCurve(c);
    }
    mMeasured.fill(false);
    mCorrected.fill(false);
}

int AutoCalCurves::ChartChannels() const {
    return std::min(mOutputs, kCalibrationCurves);
}

void AutoCalCurves::SumBands(std::span<const model::EqBand> bands, CurveRow& values) const {
    values.fill(0.0);
    CurveRow magnitude{};
    CurveRow phase{};
    for (const model::EqBand& band : bands) {
        // Only a flat peaking band is skipped; other types with zero gain still have their
        // response computed.
        if (band.eqGain == 0.0f && band.type == 0) {
            continue;  // a flat peaking band adds nothing
        }
        dsp::bandResponse(kSampleRate, band.freq, band.eqGain, band.eqFactor, mGrid, band.type,
                          magnitude, phase);
        for (size_t i = 0; i < values.size(); ++i) {
            // Only the magnitudes are summed; the phase output is discarded.
            values[i] += magnitude[i];
        }
    }
}

void AutoCalCurves::ComputeEqCurve(int channel) {
    if (channel < 0 || channel >= mOutputs) {
        return;
    }
    mEqX[channel] = mGrid;
    // Only the channel's first BandCount bands count; later slots are ignored even when records
    // fill them.
    SumBands(std::span(mIrcEqBands[channel]).first(static_cast<size_t>(BandCount(channel))),
             mEqY[channel]);
}

void AutoCalCurves::ComputeSpeakerCurve(int channel) {
    if (channel < 0 || channel >= mOutputs) {
        return;
    }
    for (int i = 0; i < kSpeakerPoints; ++i) {
        mSpkX[channel][i] = mSpkPoints[channel][i].freq;
        mSpkY[channel][i] = mSpkPoints[channel][i].eqGain;
    }
}

void AutoCalCurves::ComputeTargetCurve(int channel, int preset) {
    if (channel < 0 || channel >= mOutputs) {
        return;
    }
    const int count = BandCount(channel);
    auto& bands = mTargetBands[channel];
    // Defaults are filled first, then the preset overwrites frequency, gain and Q; without target
    // EQ every gain is zeroed, which gives a flat target at the default frequencies.
    model::Profile::fillDefaultBands(bands.data(), count);
    if (app::CurrentModelCfg().mENABLE_TARGET_EQ) {
        const model::TargetPreset& target = model::calibrationTargetPreset(preset);
        for (int b = 0; b < count; ++b) {
            bands[b].freq = target[b].freq;
            bands[b].eqGain = target[b].eqGain;
            bands[b].eqFactor = target[b].eqFactor;
            bands[b].enable = true;
        }
    } else {
        for (int b = 0; b < count; ++b) {
            bands[b].eqGain = 0.0f;
        }
    }
    mTargetX[channel] = mGrid;
    dsp::smoothedBandsResponse(kSampleRate, std::span(bands).first(static_cast<size_t>(count)),
                               mGrid, mTargetY[channel]);
}

bool AutoCalCurves::StoreEqBand(const device::IrcEqRecord& record) {
    // Records are checked against the store size rather than mOutputs, so a channel above the
    // outputs is stored but never drawn, since the Compute methods return early for it.
    if (record.channel < 0 || record.channel >= kCalibrationChannels || record.band < 0 ||
        record.band >= kResultBandsKept) {
        return false;
    }
    model::EqBand& band = mIrcEqBands[record.channel][record.band];
    band.freq = record.frequency;
    band.eqFactor = record.q;
    band.eqGain = record.gain;
    // Early bands are stored without marking the channel corrected: band 9 returns false, while
    // band 10 marks the channel and returns true.
    if (record.band < kEqBandsBeforeRedraw) {
        return false;
    }
    mCorrected[static_cast<size_t>(record.channel)] = true;
    return true;
}

bool AutoCalCurves::StoreSpectrumPoint(const device::IrcSpectrumRecord& record) {
    if (record.channel < 0 || record.channel >= kCalibrationChannels || record.band < 0 ||
        record.band >= kSpeakerPoints) {
        return false;
    }
    model::EqBand& point = mSpkPoints[record.channel][record.band];
    point.eqGain = record.gain;
    point.freq = static_cast<int32_t>(record.frequency);
    // Only the last point completes the measured response and marks the channel.
    if (record.band != kSpeakerPoints - 1) {
        return false;
    }
    mMeasured[static_cast<size_t>(record.channel)] = true;
    return true;
}

void AutoCalCurves::HandEq(CalibrationChart& chart, std::span<const bool> visible) const {
    chart.setEqLayerCurves(mEqX, mEqY, ChartChannels(), visible);
}

void AutoCalCurves::HandSpeaker(CalibrationChart& chart, std::span<const bool> visible) const {
    chart.setSpeakerCurves(mSpkX, mSpkY, ChartChannels(), visible);
}

void AutoCalCurves::HandTarget(CalibrationChart& chart, std::span<const bool> visible) const {
    // Outputs with fewer bands than the most any output has sum only the
    // target's first bands.
    int most = 0;
    // For example, band counts of 31, 31 and 15 give most = 31, so only the third output is marked
    // partial.
    for (int c = 0; c < ChartChannels(); ++c) {
        most = std::max(most, BandCount(c));
    }
    std::array<bool, kCalibrationChannels> partial{};
    for (int c = 0; c < ChartChannels(); ++c) {
        partial[static_cast<size_t>(c)] = BandCount(c) < most;
    }
    chart.setTargetCurves(mTargetX, mTargetY, ChartChannels(), visible, partial);
}

}  // namespace controller
