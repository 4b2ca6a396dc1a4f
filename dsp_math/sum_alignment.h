// Aligning one output with others where they play together: the delay and
// polarity of that output that give the fullest sum there. Two speakers
// that share a band add up fully only when they arrive in step; a late one,
// or one wired the other way round, cancels part of the other. A change
// that fills the sum at the crossover can dig a notch elsewhere in the band
// they share, so a proposal is judged over all of it: one that lowers the
// sum anywhere there by more than a decibel is made only when nothing
// safer helps much, and says where and by how much.
#pragma once

#include <complex>
#include <optional>
#include <span>

#include "dsp_math/output_prediction.h"

namespace dsp {

// What the pair plays: where the louder of the two is within this many dB
// of the loudest either reaches. Below it lie stop bands and the noise of
// the measurements.
inline constexpr double kPlaysDb = 30.0;
// Where both play: the quieter within this many dB of the louder. Only
// there can the quieter one move the sum by more than the tolerable loss;
// 20 dB below, it moves it by 0.92 dB at most.
inline constexpr double kBothPlayDb = 20.0;
// An output this many dB below the other over the lowest or the highest
// third of an octave the pair plays has rolled off there: the two cross.
// Two full-range outputs play alike to both ends and do not.
inline constexpr double kRolledOffDb = 10.0;
// How much a proposal may lower the sum anywhere both play without a word.
inline constexpr double kTolerableLossDb = 1.0;
// A proposal that lowers the sum somewhere by more is made only when no
// safe one raises the level where both play by this much, and it raises it
// by this much more than the best safe one.
inline constexpr double kWorthALossDb = 1.0;

struct AlignmentSearch {
    // The frequencies, rising, and what the outputs play at them now: the
    // output whose delay and polarity may change, and every other chosen
    // output summed.
    std::span<const double> hz;
    std::span<const std::complex<double>> moved;
    std::span<const std::complex<double>> others;
    double delayNowMs = 0.0;
    // The delays the moved output may take, in the steps it takes them.
    std::span<const double> delaysMs;
};

enum class AlignmentVerdict {
    kProposed,
    kBandsApart,  // nowhere do both play: a delay cannot change their sum
    kNoCrossing,  // both play to either end: a delay would comb their sum
};

struct AlignmentProposal {
    AlignmentVerdict verdict = AlignmentVerdict::kProposed;
    // Where the two cross, and the lowest and highest frequency where both
    // play (the band the proposal is judged over).
    double crossingHz = 0.0;
    double lowHz = 0.0;
    double highHz = 0.0;
    double delayMs = 0.0;
    bool invert = false;  // the moved output's polarity turned over
    // The sum's mean level in dB where both play, now and as proposed.
    double beforeDb = 0.0;
    double afterDb = 0.0;
    // How far the proposal lowers the sum at the frequency where it lowers
    // it most among those where both play (0 when it lowers it nowhere).
    double lossDb = 0.0;
    double lossHz = 0.0;

    bool Worsens() const { return lossDb > kTolerableLossDb; }
};

// The frequency where the quieter of the two is loudest: where a falling
// response meets a rising one. 0 for empty responses.
double crossingFrequency(std::span<const double> hz, std::span<const std::complex<double>> a,
                         std::span<const std::complex<double>> b);

// The delay and polarity with the highest mean level of the sum where both
// play among those that lower it nowhere there by more than the tolerable
// loss (the delay and polarity now when none raises it), or the one with
// the highest level of all when it is worth its loss. A pair whose
// bands do not overlap, or that does not cross, gets its verdict and no
// delay. Nothing when the spans do not match or hold nothing.
std::optional<AlignmentProposal> proposeAlignment(const AlignmentSearch& search);

// The moved output with its delay changed by byMs and, with invert, its
// polarity turned over, summed with the others.
Response summedWith(std::span<const double> hz, std::span<const std::complex<double>> moved,
                    std::span<const std::complex<double>> others, double byMs, bool invert);

}  // namespace dsp
