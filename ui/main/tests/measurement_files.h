// Measurements as a room-measurement program exports them, for the tests
// that load one through the windows.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

namespace ui::testing {

// A woofer: 84 dB with a 9 dB hump at 120 Hz and a 6 dB dip an octave wide
// at 2 kHz, 48 points per octave; with nullDb, a cancellation at the seat
// that deep and a fifth of an octave wide at 450 Hz.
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

// A subwoofer measured through an 80 Hz low-pass of 24 dB/oct: 90 dB in its
// pass band, down to the microphone's noise at 30 dB, 10 Hz to 20 kHz.
inline double SubwooferDb(double hz) {
    return std::max(30.0, 90.0 - 10.0 * std::log10(1.0 + std::pow(hz / 80.0, 8.0)));
}

inline std::string WriteSubwooferMeasurement(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "subwoofer.txt";
    std::ofstream out(path, std::ios::binary);
    out << "* Freq(Hz)\tSPL(dB)\n";
    for (int k = 0; 10.0 * std::exp2(k / 48.0) <= 20000.0; ++k) {
        const double f = 10.0 * std::exp2(k / 48.0);
        out << f << "\t" << SubwooferDb(f) << "\n";
    }
    return path.string();
}

// The same subwoofer as an FRD file with phase that ends at 500 Hz.
inline std::string WriteSubwooferTo500Hz(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "subwoofer_500.frd";
    std::ofstream out(path, std::ios::binary);
    out << "* frequency, magnitude, phase\n";
    for (int k = 0; k <= 4 * 24; ++k) {  // 31.25 Hz to 500 Hz
        const double f = 500.0 * std::exp2((k - 4 * 24) / 24.0);
        out << f << " " << SubwooferDb(f) << " "
            << -2.0 * std::atan(f / 80.0) * 180.0 / std::numbers::pi << "\n";
    }
    return path.string();
}

}  // namespace ui::testing
