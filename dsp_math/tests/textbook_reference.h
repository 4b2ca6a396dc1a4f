// The textbook filters of filter files (the audio EQ cookbook's peaking and
// shelving biquads at 48 kHz) and the amplifier's band, written out here
// independently of the program's conversion, for the tests to hold what the
// amplifier plays against what a file asks for.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "dsp_math/band_design.h"
#include "dsp_math/tests/reference_response.h"

namespace dsp_test {

enum class Textbook { Peaking, LowShelf, HighShelf };

inline dsp::Biquad textbook(Textbook type, double f0, double gainDb, double q) {
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * std::numbers::pi * f0 / 48000.0;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    const double r = 2.0 * std::sqrt(A) * alpha;
    double b0 = 1.0 + alpha * A, b1 = -2.0 * c, b2 = 1.0 - alpha * A;
    double a0 = 1.0 + alpha / A, a1 = -2.0 * c, a2 = 1.0 - alpha / A;
    if (type == Textbook::LowShelf) {
        b0 = A * ((A + 1) - (A - 1) * c + r);
        b1 = 2 * A * ((A - 1) - (A + 1) * c);
        b2 = A * ((A + 1) - (A - 1) * c - r);
        a0 = (A + 1) + (A - 1) * c + r;
        a1 = -2 * ((A - 1) + (A + 1) * c);
        a2 = (A + 1) + (A - 1) * c - r;
    } else if (type == Textbook::HighShelf) {
        b0 = A * ((A + 1) + (A - 1) * c + r);
        b1 = -2 * A * ((A - 1) + (A + 1) * c);
        b2 = A * ((A + 1) + (A - 1) * c - r);
        a0 = (A + 1) - (A - 1) * c + r;
        a1 = 2 * ((A - 1) - (A + 1) * c);
        a2 = (A + 1) - (A - 1) * c - r;
    }
    dsp::Biquad s;
    s.b[0] = b0 / a0;
    s.b[1] = b1 / a0;
    s.b[2] = b2 / a0;
    s.a[1] = a1 / a0;
    s.a[2] = a2 / a0;
    return s;
}

struct TextbookFilter {
    Textbook type;
    double hz;
    double gainDb;
    double q;
};

// The summed magnitude in dB of the filters at f.
inline double textbookDb(const std::vector<TextbookFilter>& filters, double f) {
    double sum = 0.0;
    for (const TextbookFilter& t : filters) {
        sum += db(responseAt(textbook(t.type, t.hz, t.gainDb, t.q), f));
    }
    return sum;
}

struct PlayedBand {
    double hz;
    double gainDb;
    double q;
};

// The summed magnitude in dB of the amplifier's peaking bands at f.
inline double playedDb(const std::vector<PlayedBand>& bands, double f) {
    double sum = 0.0;
    for (const PlayedBand& b : bands) {
        sum += db(responseAt(dsp::designPeaking(48000.0, b.hz, b.gainDb, b.q), f));
    }
    return sum;
}

// The RMS difference in dB from fromHz to toHz, 24 points to the octave;
// 20 Hz to 20 kHz unless told.
template <typename Wanted, typename Played>
double rmsDifferenceDb(Wanted wanted, Played played, double fromHz = 20.0, double toHz = 20000.0) {
    double sum = 0.0;
    int n = 0;
    for (double f = fromHz; f <= toHz; f *= std::pow(2.0, 1.0 / 24.0), ++n) {
        const double d = played(f) - wanted(f);
        sum += d * d;
    }
    return std::sqrt(sum / n);
}

}  // namespace dsp_test
