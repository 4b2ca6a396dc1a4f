#include "dsp_math/sum_alignment.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace dsp {
namespace {

// A level for silence, so that a full cancellation counts as very quiet
// rather than as minus infinity.
constexpr double kSilence = 1e-12;
// A candidate replaces the best so far only when it sums fuller by more
// than rounding.
constexpr double kBetterDb = 1e-9;
// The stretch at each end of what the pair plays (a third of an octave)
// over which a roll-off is looked for: wide enough that one narrow null
// does not decide it.
constexpr double kEndWidth = 1.2599210498948732;  // the cube root of 2

double Db(std::complex<double> h) {
    return 20.0 * std::log10(std::max(std::abs(h), kSilence));
}

// The moved output's change at one frequency: its delay changed by byMs
// and, with invert, its polarity turned over.
std::complex<double> changeAt(double hz, double byMs, bool invert) {
    return (invert ? -1.0 : 1.0) * std::polar(1.0, -2.0 * std::numbers::pi * hz * byMs / 1000.0);
}

// The points, rising, where the pair plays, and among them those where both
// play.
struct Played {
    std::vector<size_t> pair;
    std::vector<size_t> both;
};

Played PlayedPoints(const AlignmentSearch& s) {
    double loudest = kSilence;
    for (size_t k = 0; k < s.hz.size(); ++k) {
        loudest = std::max({loudest, std::abs(s.moved[k]), std::abs(s.others[k])});
    }
    const double floor = Db(loudest) - kPlaysDb;
    Played played;
    for (size_t k = 0; k < s.hz.size(); ++k) {
        const double moved = Db(s.moved[k]);
        const double others = Db(s.others[k]);
        if (std::max(moved, others) >= floor) {
            played.pair.push_back(k);
            if (std::abs(moved - others) <= kBothPlayDb) {
                played.both.push_back(k);
            }
        }
    }
    return played;
}

// The moved output's level over the others', in dB, on average over the
// points of `pair` within kEndWidth of `endHz`.
double EndDifference(const AlignmentSearch& s, const std::vector<size_t>& pair, double endHz) {
    double total = 0.0;
    int count = 0;
    for (const size_t k : pair) {
        if (s.hz[k] <= endHz * kEndWidth && s.hz[k] >= endHz / kEndWidth) {
            total += Db(s.moved[k]) - Db(s.others[k]);
            ++count;
        }
    }
    return total / count;
}

// Whether one output rolls off at the low or the high end of what the pair
// plays while the other plays on.
bool Crosses(const AlignmentSearch& s, const std::vector<size_t>& pair) {
    const double low = EndDifference(s, pair, s.hz[pair.front()]);
    const double high = EndDifference(s, pair, s.hz[pair.back()]);
    return std::max(std::abs(low), std::abs(high)) > kRolledOffDb;
}

struct Candidate {
    double delayMs = 0.0;
    bool invert = false;
    double levelDb = 0.0;  // the sum's mean level where both play
    double lossDb = 0.0;   // the most it lowers the sum there
    double lossHz = 0.0;
};

Candidate Judge(const AlignmentSearch& s, const std::vector<size_t>& both, double delayMs,
                bool invert) {
    Candidate c{delayMs, invert};
    const double byMs = delayMs - s.delayNowMs;
    for (const size_t k : both) {
        const double now = Db(s.moved[k] + s.others[k]);
        const double after = Db(s.moved[k] * changeAt(s.hz[k], byMs, invert) + s.others[k]);
        c.levelDb += after;
        if (now - after > c.lossDb) {
            c.lossDb = now - after;
            c.lossHz = s.hz[k];
        }
    }
    c.levelDb /= static_cast<double>(both.size());
    return c;
}

// The fullest of those that lower the sum nowhere by more than the
// tolerable loss, unless that helps little and the fullest of all fills the
// sum by a loss's worth more.
Candidate Choose(const AlignmentSearch& s, const std::vector<size_t>& both) {
    const Candidate now = Judge(s, both, s.delayNowMs, false);
    Candidate safe = now;
    Candidate fullest = now;
    for (const double delay : s.delaysMs) {
        for (const bool invert : {false, true}) {
            const Candidate c = Judge(s, both, delay, invert);
            if (c.levelDb > fullest.levelDb + kBetterDb) {
                fullest = c;
            }
            if (c.lossDb <= kTolerableLossDb && c.levelDb > safe.levelDb + kBetterDb) {
                safe = c;
            }
        }
    }
    const bool safeHelpsLittle = safe.levelDb < now.levelDb + kWorthALossDb;
    return safeHelpsLittle && fullest.levelDb >= safe.levelDb + kWorthALossDb ? fullest : safe;
}

}  // namespace

double crossingFrequency(std::span<const double> hz, std::span<const std::complex<double>> a,
                         std::span<const std::complex<double>> b) {
    double best = -1.0;
    double at = 0.0;
    for (size_t k = 0; k < hz.size() && k < a.size() && k < b.size(); ++k) {
        const double quieter = std::min(std::abs(a[k]), std::abs(b[k]));
        if (quieter > best) {
            best = quieter;
            at = hz[k];
        }
    }
    return at;
}

std::optional<AlignmentProposal> proposeAlignment(const AlignmentSearch& s) {
    const size_t n = s.hz.size();
    if (n == 0 || s.moved.size() != n || s.others.size() != n) {
        return std::nullopt;
    }
    AlignmentProposal p;
    p.delayMs = s.delayNowMs;
    const Played played = PlayedPoints(s);
    if (played.both.empty()) {
        p.verdict = AlignmentVerdict::kBandsApart;
        return p;
    }
    p.crossingHz = crossingFrequency(s.hz, s.moved, s.others);
    p.lowHz = s.hz[played.both.front()];
    p.highHz = s.hz[played.both.back()];
    if (!Crosses(s, played.pair)) {
        p.verdict = AlignmentVerdict::kNoCrossing;
        return p;
    }
    const Candidate chosen = Choose(s, played.both);
    p.delayMs = chosen.delayMs;
    p.invert = chosen.invert;
    p.beforeDb = Judge(s, played.both, s.delayNowMs, false).levelDb;
    p.afterDb = chosen.levelDb;
    p.lossDb = chosen.lossDb;
    p.lossHz = chosen.lossHz;
    return p;
}

Response summedWith(std::span<const double> hz, std::span<const std::complex<double>> moved,
                    std::span<const std::complex<double>> others, double byMs, bool invert) {
    Response sum(hz.size());
    for (size_t k = 0; k < hz.size() && k < moved.size() && k < others.size(); ++k) {
        sum[k] = moved[k] * changeAt(hz[k], byMs, invert) + others[k];
    }
    return sum;
}

}  // namespace dsp
