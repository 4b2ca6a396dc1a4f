// The car the calibration measures: each speaker type plays its own band in
// a cabin that shapes it, the same every time, within what the analyser
// shows; and the correction the amplifier designs for it brings every kind
// of speaker closer to its target without boosting what the speaker cannot
// play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "virtual_device/amplifier_protocol.h"
#include "virtual_device/calibration_correction.h"
#include "virtual_device/simulated_car.h"

namespace {

using virtual_device::CarChannel;
using virtual_device::SimulatedCar;

// Speaker-type codes passed as the second argument of SimulatedCar::Channel; type 0 gives a
// channel with no speaker and an empty response, as the first test checks.
constexpr int kTweeter = 1;  // front left high
constexpr int kMid = 2;
constexpr int kWoofer = 3;
constexpr int kFullRange = 6;
constexpr int kSubwoofer = 22;

// The measured gain nearest to a frequency.
float GainAt(const CarChannel& speaker, double frequency) {
    // Nearness is judged on a log scale, |ln(point/frequency)|, so a point 5% above and one 5%
    // below count alike. The response must not be empty, since min_element would then return the
    // end iterator, so callers pass only channels that have a speaker.
    const auto nearest = std::min_element(speaker.response.begin(), speaker.response.end(),
                                          [&](const auto& a, const auto& b) {
                                              return std::abs(std::log(a.first / frequency)) <
                                                     std::abs(std::log(b.first / frequency));
                                          });
    return nearest->second;
}

// Splits the (frequency, gain) pairs into plain vectors in grid order, the form the calibration
// functions take; Gains below keeps the same order, so index i refers to one point in both.
std::vector<double> Frequencies(const CarChannel& speaker) {
    std::vector<double> frequencies;
    for (const auto& point : speaker.response) {
        frequencies.push_back(point.first);
    }
    return frequencies;
}

std::vector<double> Gains(const CarChannel& speaker) {
    std::vector<double> gains;
    for (const auto& point : speaker.response) {
        gains.push_back(point.second);
    }
    return gains;
}

// Thresholds are in dB relative to the speaker's level in its own band, e.g. a tweeter sits within
// 6 dB of 0 at 6 kHz but more than 15 dB down at 200 Hz.
TEST(SimulatedCarTest, EachSpeakerTypePlaysItsOwnBand) {
    const SimulatedCar car;
    const CarChannel tweeter = car.Channel(0, kTweeter);
    EXPECT_LT(GainAt(tweeter, 200.0), -15.0f) << "a tweeter plays no bass";
    EXPECT_LT(GainAt(tweeter, 1000.0), GainAt(tweeter, 5000.0) - 8.0f);
    EXPECT_NEAR(GainAt(tweeter, 6000.0), 0.0f, 6.0f);

    const CarChannel sub = car.Channel(8, kSubwoofer);
    EXPECT_GT(GainAt(sub, 40.0), -4.0f);
    EXPECT_LT(GainAt(sub, 250.0), GainAt(sub, 50.0) - 15.0f) << "a subwoofer falls above 100 Hz";
    EXPECT_LT(GainAt(sub, 2000.0), -15.0f);

    const CarChannel woofer = car.Channel(6, kWoofer);
    EXPECT_LT(GainAt(woofer, 12000.0), GainAt(woofer, 500.0) - 10.0f);
    const CarChannel full = car.Channel(2, kFullRange);
    for (double f : {100.0, 400.0, 1000.0, 4000.0, 10000.0}) {
        EXPECT_GT(GainAt(full, f), -10.0f) << f << " Hz on a full-range speaker";
    }
    // Channel index 3 with type 0: the type alone decides that there is no speaker.
    EXPECT_FALSE(car.Channel(3, 0).hasSpeaker);
    EXPECT_TRUE(car.Channel(3, 0).response.empty());
}

TEST(SimulatedCarTest, MeasuresOnTheAnalysersGridWithinTheChartAndSmoothly) {
    const SimulatedCar car;
    // Types 15, 19 and 29 go beyond the named codes; type % 10 maps each type to a channel index
    // from 0 to 9, e.g. 22 to 2 and 29 to 9.
    for (int type : {kTweeter, kMid, kWoofer, kFullRange, kSubwoofer, 15, 19, 29}) {
        const CarChannel speaker = car.Channel(type % 10, type);
        ASSERT_EQ(speaker.response.size(), 121u) << "type " << type;
        for (size_t i = 0; i < speaker.response.size(); ++i) {
            // The grid has 121 log-spaced points over three decades, from 20 Hz at i=0 to 20 kHz
            // at i=120, so i=40 is 200 Hz and i=80 is 2 kHz.
            const double expected = 20.0 * std::pow(1000.0, static_cast<double>(i) / 120.0);
            // The tolerance scales with the frequency, so it is 0.2 mHz at 20 Hz and 0.2 Hz at 20
            // kHz.
            EXPECT_NEAR(speaker.response[i].first, expected, expected * 1e-5) << i;
            EXPECT_GE(speaker.response[i].second, -20.0f);
            EXPECT_LE(speaker.response[i].second, 15.0f);
            if (i > 0) {
                // A room measurement, not noise: neighbours a twelfth of an
                // octave apart stay close.
                EXPECT_LT(std::abs(speaker.response[i].second - speaker.response[i - 1].second),
                          4.0f)
                    << "type " << type << " at point " << i;
            }
        }
        // Speaker distance is also bounded, between 60 and 180 cm, for every type tried.
        EXPECT_GE(speaker.distanceCm, 60.0);
        EXPECT_LE(speaker.distanceCm, 180.0);
    }
}

TEST(SimulatedCarTest, TheSameCarMeasuresTheSameAndNoTwoSeatsAlike) {
    const SimulatedCar car;
    const CarChannel left = car.Channel(0, kFullRange);
    // Two default-constructed cars must agree exactly, so the simulation is a pure function of the
    // constructor argument, the channel and the type.
    EXPECT_EQ(SimulatedCar().Channel(0, kFullRange).response, left.response);
    EXPECT_EQ(SimulatedCar().Channel(0, kFullRange).distanceCm, left.distanceCm);
    EXPECT_NE(car.Channel(1, kFullRange).response, left.response) << "left and right alike";
    // A car built with the argument 7 must differ from the default one at the same seat.
    EXPECT_NE(SimulatedCar(7).Channel(0, kFullRange).response, left.response)
        << "another car sounds the same";
    // Counts channels 0 to 9 with reversed polarity; the checks below need at least one reversed
    // channel and not all ten.
    int reversed = 0;
    for (int c = 0; c < 10; ++c) {
        reversed += car.Channel(c, kFullRange).reversedPolarity ? 1 : 0;
    }
    EXPECT_GT(reversed, 0) << "no speaker in the car is wired the wrong way round";
    EXPECT_LT(reversed, 10);
}

TEST(SimulatedCarTest, TheResponseFollowsTheWorkingStatesOutputType) {
    auto protocol = std::make_shared<virtual_device::AmplifierProtocol>();
    // State returns a value that the test edits locally, so each change reaches the protocol only
    // through the SetState call that follows it.
    virtual_device::AmplifierState state = protocol->State(0);
    state.channels[4].type = kSubwoofer;
    protocol->SetState(0, state);
    const auto sub = protocol->MeasuredResponse(4);
    ASSERT_EQ(sub.size(), 121u);
    EXPECT_EQ(sub, SimulatedCar().Channel(4, kSubwoofer).response);
    state.channels[4].type = kTweeter;
    protocol->SetState(0, state);
    EXPECT_EQ(protocol->MeasuredResponse(4), SimulatedCar().Channel(4, kTweeter).response);
    state.channels[4].type = 0;
    protocol->SetState(0, state);
    EXPECT_TRUE(protocol->MeasuredResponse(4).empty());
    // Channel 10 lies past the outputs of this model, and asking for it yields an empty response.
    EXPECT_TRUE(protocol->MeasuredResponse(10).empty()) << "an output this model lacks";
}

TEST(CalibrationCorrectionTest, EverySpeakerEndsCloserToEveryTarget) {
    const SimulatedCar car;
    // Covers 5 types, 3 modes and 2 band counts, so 30 designs; each speaker sits on channel type
    // % 10.
    for (int type : {kTweeter, kMid, kWoofer, kFullRange, kSubwoofer}) {
        for (int mode : {0, 1, 4}) {
            for (int bandCount : {11, 21}) {
                const CarChannel speaker = car.Channel(type % 10, type);
                const std::vector<double> frequencies = Frequencies(speaker);
                const std::vector<double> target =
                    virtual_device::CalibrationTargetDb(mode, bandCount, frequencies);
                const auto bands = virtual_device::DesignCorrection(speaker, target);
                // The design has 11 bands even when the target was built for 21.
                ASSERT_EQ(bands.size(), 11u);
                const std::vector<double> eq = virtual_device::BandsResponseDb(bands, frequencies);
                std::vector<double> corrected = Gains(speaker);
                for (size_t i = 0; i < corrected.size(); ++i) {
                    // Gains in dB add, so the corrected curve is the measurement plus the EQ's
                    // response at each grid point.
                    corrected[i] += eq[i];
                }
                const double before = virtual_device::DeviationFromTargetDb(
                    frequencies, Gains(speaker), target, speaker.band);
                const double after = virtual_device::DeviationFromTargetDb(frequencies, corrected,
                                                                           target, speaker.band);
                // The deviation inside the speaker's band must drop by more than 30%, e.g. 5 dB
                // before must end below 3.5 dB.
                EXPECT_LT(after, before * 0.7)
                    << "type " << type << " mode " << mode << ": " << before << " -> " << after;
                for (const auto& band : bands) {
                    EXPECT_GE(band.eqGain, -12.0f);
                    EXPECT_LE(band.eqGain, 6.0f);
                    EXPECT_GE(band.eqFactor, 0.5f);
                    EXPECT_LE(band.eqFactor, 9.0f);
                    // Only bands that do something, with a nonzero gain, must lie inside the
                    // speaker's band, with the top capped at 20 kHz.
                    if (band.eqGain != 0.0f) {
                        EXPECT_GE(band.freq, speaker.band.low) << "type " << type;
                        EXPECT_LE(band.freq, std::min(speaker.band.high, 20000.0));
                    }
                    if (band.eqGain > 0.0f) {
                        // A boost must sit more than 1.4 times above the band's low edge, e.g.
                        // above 56 Hz for a 40 Hz edge.
                        EXPECT_GT(band.freq, speaker.band.low * 1.4)
                            << "a boost at the edge of the band, type " << type;
                    }
                }
            }
        }
    }
}

TEST(CalibrationCorrectionTest, TheModesAimAtTheirOwnTargets) {
    // Indices 0 to 4 of each target refer to these five frequencies, so [2] is 800 Hz and [4] is
    // 10 kHz.
    const std::vector<double> frequencies = {31.0, 100.0, 800.0, 1000.0, 10000.0};
    const auto first = virtual_device::CalibrationTargetDb(0, 31, frequencies);
    const auto second = virtual_device::CalibrationTargetDb(1, 31, frequencies);
    const auto flat = virtual_device::CalibrationTargetDb(9, 31, frequencies);
    const auto bass = virtual_device::CalibrationTargetDb(7, 31, frequencies);
    const auto treble = virtual_device::CalibrationTargetDb(8, 31, frequencies);
    // Mode 10 lies past the listening modes and is expected to give a flat target.
    const auto beyond = virtual_device::CalibrationTargetDb(10, 31, frequencies);
    EXPECT_GT(first[0], 5.0) << "the bass lift";
    EXPECT_LT(first[2], -2.0) << "the first preset's dip at 800 Hz";
    EXPECT_GT(second[2], -1.0) << "the second preset has no dip there";
    EXPECT_LT(second[4], -2.0) << "the second preset's falling treble";
    // The listening modes: the flat one and a mode beyond them are flat,
    // the bass mode lifts the bass, the treble mode the treble.
    for (size_t i = 0; i < frequencies.size(); ++i) {
        EXPECT_EQ(flat[i], 0.0);
        EXPECT_EQ(beyond[i], 0.0);
    }
    EXPECT_GT(bass[0], 4.0);
    EXPECT_NEAR(bass[4], 0.0, 0.5);
    EXPECT_GT(treble[4], 3.0);
    EXPECT_NEAR(treble[0], 0.0, 0.5);
    // Eleven bands reach only up to 194 Hz of the preset.
    const auto eleven = virtual_device::CalibrationTargetDb(0, 11, frequencies);
    // At 800 Hz, index 2, the eleven-band target stays near 0 because the dip of the first preset
    // lies past its reach.
    EXPECT_NEAR(eleven[2], 0.0, 0.5);
}

// A car with a narrow deep dip (a reflection cancelling at the microphone,
// a sixth of an octave wide) and a broad shortfall an octave wide: the
// correction leaves the first alone, lifts the second, and lifts nothing by
// more than the boost limit.
TEST(CalibrationCorrectionTest, NarrowDipsAreNotFilledAndNoBoostPassesTheLimit) {
    constexpr double kNarrowHz = 400.0;
    constexpr double kBroadHz = 2500.0;
    CarChannel car;
    car.hasSpeaker = true;
    // Only the fields the design reads are set: presence, band and response.
    car.band = {40.0, 16000.0};
    for (int i = 0; i < virtual_device::kMeasuredPoints; ++i) {
        const double f = virtual_device::MeasuredPointFrequency(i);
        // Distance from the dip in units of a twelfth of an octave, so the Gaussian exp(-x²) is
        // -15 dB at 400 Hz and falls to 1/e of that a twelfth of an octave away; the broad term
        // uses 0.4-octave units, reaching -9 dB at 2500 Hz.
        const double narrow = std::log2(f / kNarrowHz) / (1.0 / 12.0);
        const double broad = std::log2(f / kBroadHz) / 0.4;
        const double db = -15.0 * std::exp(-narrow * narrow) - 9.0 * std::exp(-broad * broad);
        car.response.emplace_back(static_cast<float>(f), static_cast<float>(db));
    }
    const std::vector<double> frequencies = Frequencies(car);
    // A flat target of 0 dB, so any lift comes from the shape of the response alone.
    const std::vector<double> flat(frequencies.size(), 0.0);
    const auto bands = virtual_device::DesignCorrection(car, flat);
    const std::vector<double> lift = virtual_device::BandsResponseDb(bands, frequencies);
    for (size_t i = 0; i < lift.size(); ++i) {
        // The 0.1 dB margin absorbs rounding where overlapping bands sum.
        EXPECT_LE(lift[i], virtual_device::kCorrectionMaxBoostDb + 0.1) << frequencies[i] << " Hz";
    }
    auto liftAt = [&](double hz) {
        // Takes the first grid point at or above 0.999·hz, so a point stored slightly below hz is
        // still found.
        const auto at = std::lower_bound(frequencies.begin(), frequencies.end(), hz * 0.999);
        return lift[static_cast<size_t>(at - frequencies.begin())];
    };
    EXPECT_LT(liftAt(kNarrowHz), 1.0) << "the narrow dip was filled";
    EXPECT_GT(liftAt(kBroadHz), 4.0) << "the broad shortfall was left";
}

}  // namespace
