// A woofer's measurement as a room-measurement program exports it, for the
// tests that load one through the windows: 84 dB with a 9 dB hump at
// 120 Hz and a 6 dB dip an octave wide at 2 kHz, 48 points per octave;
// with nullDb, a cancellation at the seat that deep and a fifth of an
// octave wide at 450 Hz.
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace ui::testing {

inline std::string WriteWooferMeasurement(const std::filesystem::path& folder,
                                          double nullDb = 0.0) {
    const std::filesystem::path path = folder / "woofer.txt";
    std::ofstream out(path, std::ios::binary);
    out << "* Freq(Hz)\tSPL(dB)\n";
    for (double f = 15.0; f < 22000.0; f *= std::pow(2.0, 1.0 / 48.0)) {
        const double db =
            84.0 + 9.0 * std::exp(-std::pow(std::log2(f / 120.0) / 0.4, 2.0)) -
            6.0 * std::exp(-std::pow(std::log2(f / 2000.0) / 0.5, 2.0)) -
            nullDb * std::exp(-std::log(2.0) * std::pow(std::log2(f / 450.0) / 0.1, 2.0));
        out << f << "\t" << db << "\n";
    }
    return path.string();
}

}  // namespace ui::testing
