// How far apart two colours look: the CIEDE2000 colour difference of their
// sRGB values under D65 light. About 2 is a difference a trained eye just
// sees side by side; two curves that cross on a chart need some 20 to be
// told apart at a glance.
#pragma once

#include <QColor>
#include <array>
#include <cmath>
#include <numbers>

namespace ui::testing {

// CIE L*a*b* of an sRGB colour.
inline std::array<double, 3> Lab(QColor c) {
    // sRGB decoding to linear light: the linear segment up to 0.04045, the 2.4 power above it.
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double r = linear(c.red());
    const double g = linear(c.green());
    const double b = linear(c.blue());
    // X and Z are divided by the D65 white point's X and Z (white's Y is 1), so f sees ratios to
    // white.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) {
        // 216/24389 is (6/29)^3; below it, a straight segment replaces the cube root, whose slope
        // grows without bound near black.
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

inline double ColourDifference(QColor first, QColor second) {
    constexpr double kDeg = std::numbers::pi / 180.0;
    const auto [l1, a1, b1] = Lab(first);
    const auto [l2, a2, b2] = Lab(second);
    const double meanC = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2.0;
    const double c7 = std::pow(meanC, 7.0);
    // g lifts a* for near-neutral colours: with a mean chroma of 0, g is 0.5 and a' is 1.5 a. For
    // high chroma, g tends to 0.
    const double g = 0.5 * (1.0 - std::sqrt(c7 / (c7 + std::pow(25.0, 7.0))));
    const double a1p = (1.0 + g) * a1;
    const double a2p = (1.0 + g) * a2;
    const double c1 = std::hypot(a1p, b1);
    const double c2 = std::hypot(a2p, b2);
    auto hue = [](double b, double a) {
        const double h = std::atan2(b, a) / kDeg;
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(b1, a1p);
    const double h2 = hue(b2, a2p);
    double dh = 0.0;
    double meanH = h1 + h2;
    // If either chroma is zero, the hue is undefined: dh stays 0 and meanH is the plain sum, as
    // the formula specifies.
    if (c1 * c2 != 0.0) {
        dh = h2 - h1;
        // Wraps the hue difference into [-180, 180]; with h1 = 350 and h2 = 10, dh becomes 20
        // rather than -340.
        dh += dh > 180.0 ? -360.0 : dh < -180.0 ? 360.0 : 0.0;
        meanH = std::abs(h1 - h2) <= 180.0 ? (h1 + h2) / 2.0
                : h1 + h2 < 360.0          ? (h1 + h2 + 360.0) / 2.0
                                           : (h1 + h2 - 360.0) / 2.0;
    }
    const double dL = l2 - l1;
    const double dC = c2 - c1;
    const double dH = 2.0 * std::sqrt(c1 * c2) * std::sin(dh / 2.0 * kDeg);
    const double meanL = (l1 + l2) / 2.0;
    const double meanCp = (c1 + c2) / 2.0;
    const double t =
        1.0 - 0.17 * std::cos((meanH - 30.0) * kDeg) + 0.24 * std::cos(2.0 * meanH * kDeg) +
        0.32 * std::cos((3.0 * meanH + 6.0) * kDeg) - 0.20 * std::cos((4.0 * meanH - 63.0) * kDeg);
    // The rotation term peaks at hue 275, in the blue region, and fades to almost nothing a few
    // tens of degrees away.
    const double rotation = 30.0 * std::exp(-std::pow((meanH - 275.0) / 25.0, 2.0));
    const double cp7 = std::pow(meanCp, 7.0);
    const double rc = 2.0 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7.0)));
    const double sl =
        1.0 + 0.015 * std::pow(meanL - 50.0, 2.0) / std::sqrt(20.0 + std::pow(meanL - 50.0, 2.0));
    const double sc = 1.0 + 0.045 * meanCp;
    const double sh = 1.0 + 0.015 * meanCp * t;
    const double rt = -std::sin(2.0 * rotation * kDeg) * rc;
    // The weighting factors kL, kC and kH are all taken as 1, so they do not appear.
    return std::sqrt(std::pow(dL / sl, 2.0) + std::pow(dC / sc, 2.0) + std::pow(dH / sh, 2.0) +
                     rt * (dC / sc) * (dH / sh));
}

}  // namespace ui::testing
