#include "model/device_steps.h"

#include <algorithm>
#include <cmath>

#include "app/model_cfg.h"
#include "model/units.h"

namespace model {
namespace {

constexpr double kQLowest = 0.5;
constexpr double kQHighest = 9.0;

const app::ModelCfg& cfg() {
    return app::CurrentModelCfg();
}

// x in whole steps of 1 / unitsPerOne. A typed 1.15 is 1.1499999 as a float:
// the nudge keeps it a half, which goes up like every other half.
double onGrid(double x, double unitsPerOne) {
    constexpr double kNudge = 1e-4;
    const double units = x * unitsPerOne;
    return static_cast<double>(std::lround(units + std::copysign(kNudge, units))) / unitsPerOne;
}

double qUnitsPerOne() {
    return cfg().mEQ_FACTOR_PRECISION == 3 ? 1000.0 : 10.0;
}

}  // namespace

float deviceQ(double q) {
    if (std::isnan(q)) {
        q = kQLowest;
    }
    return static_cast<float>(onGrid(std::clamp(q, kQLowest, kQHighest), qUnitsPerOne()));
}

double qOnDeviceGrid(double q) {
    // Far beyond the limits the grid no longer matters (and no longer fits a long).
    constexpr double kFarBeyond = 1e6;
    if (!std::isfinite(q) || std::fabs(q) > kFarBeyond) {
        return q;
    }
    return onGrid(q, qUnitsPerOne());
}

float stepQ(float q, bool up) {
    const double step = cfg().mEQ_FACTOR_PRECISION == 3 ? 0.05 : 0.1;
    return deviceQ(static_cast<double>(q) + (up ? step : -step));
}

int deviceTrimTenths(double tenths) {
    int step = 10;
    if (cfg().mSUPPORT_FLOAT_TRIM) {
        step = cfg().mAlignTrimTo5 ? 5 : 1;
    }
    return step * static_cast<int>(onGrid(tenths / step, 1.0));
}

float typedDelay(int unit, double value) {
    if (unit == kDelayUnitCm || unit == kDelayUnitInch) {
        const double top = unit == kDelayUnitCm ? cfg().mMAX_DELAY_CM : cfg().mMAX_DELAY_INCH;
        const double whole = onGrid(std::clamp(value, 0.0, top), 1.0);
        return deviceDelay(static_cast<float>(whole * cfg().mMAX_DELAY_MS / top));
    }
    return deviceDelay(static_cast<float>(value));
}

float deviceDelay(float ms) {
    const double limited =
        std::isnan(ms) ? 0.0
                       : std::clamp(static_cast<double>(ms), 0.0, double{cfg().mMAX_DELAY_MS});
    return static_cast<float>(onGrid(limited, 1000.0));
}

}  // namespace model
