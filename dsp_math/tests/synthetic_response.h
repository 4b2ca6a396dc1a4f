// Synthetic measurements whose deviations are known: bumps and dips shaped
// in log frequency and a shelf on 84 dB, none of them made of the
// amplifier's own bands, so a fit has to approximate them.
#pragma once

#include <cmath>
#include <vector>

#include "model/profile.h"

namespace dsp_test {

struct Bump {
    double hz;
    double db;
    double widthOctaves;  // between the points of half its height
};

// 84 dB plus the bumps and a shelf of shelfDb above shelfHz.
struct Shape {
    std::vector<Bump> bumps;
    double shelfDb = 0.0;
    double shelfHz = 2000.0;
};

inline double bumpAt(const Bump& b, double f) {
    const double x = std::log2(f / b.hz) / (b.widthOctaves / 2.0);
    return b.db * std::exp(-std::log(2.0) * x * x);
}

inline double levelAt(const Shape& shape, double f) {
    double db = 84.0 + shape.shelfDb / (1.0 + std::pow(shape.shelfHz / f, 2.0));
    for (const Bump& b : shape.bumps) {
        db += bumpAt(b, f);
    }
    return db;
}

// The shape measured at 96 points per octave from 10 Hz to 24 kHz, with a
// flat target.
struct Synthetic {
    Shape shape;
    std::vector<double> hz, db, flat;
};

inline Synthetic synthetic(const std::vector<Bump>& bumps, double shelfDb = 0.0,
                           double shelfHz = 2000.0) {
    Synthetic s{{bumps, shelfDb, shelfHz}, {}, {}, {}};
    for (double f = 10.0; f < 24000.0; f *= std::pow(2.0, 1.0 / 96.0)) {
        s.hz.push_back(f);
        s.db.push_back(levelAt(s.shape, f));
        s.flat.push_back(0.0);
    }
    return s;
}

// An output's bands as a new tune has them: flat, at the usual frequencies.
inline std::vector<model::EqBand> defaultBands(int count) {
    std::vector<model::EqBand> bands(static_cast<size_t>(count));
    model::Profile::fillDefaultBands(bands.data(), count);
    return bands;
}

}  // namespace dsp_test
