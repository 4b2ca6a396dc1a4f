// The automatic calibration's requests: the run's status, the distances it
// measured, the correction it offers and the spectrum the microphone hears.
#include <algorithm>

#include "virtual_device/amplifier_dsp_handlers.h"

namespace virtual_device {

std::vector<uint8_t> ReportCalibrationStatus(const DspQuery& query) {
    const CalibrationStatus status = query.calibration.Status(query.CalibrationNow());
    return {static_cast<uint8_t>(status.status), static_cast<uint8_t>(status.extra), 0,
            static_cast<uint8_t>(status.progress), static_cast<uint8_t>(status.reason)};
}

// Request: first, last channel. Answer: first, last and the distance of each
// in whole metres and hundredths.
std::vector<uint8_t> ReportCalibrationDistances(const DspQuery& query) {
    const std::vector<uint8_t>& q = query.data;
    const int first = At(q, 0);
    const int last = FittingLast(first, At(q, 1), 2, 2);
    std::vector<uint8_t> out = {At(q, 0), static_cast<uint8_t>(std::max(last, 0))};
    for (int c = first; c <= last; ++c) {
        const unsigned hundredths = query.Channel(c).speakerDistance;
        out.push_back(static_cast<uint8_t>(hundredths / 100));
        out.push_back(static_cast<uint8_t>(hundredths % 100));
    }
    return out;
}

std::vector<uint8_t> ReportCalibrationEq(const DspQuery& query) {
    return query.calibration.EqReport(query.data, query.CalibrationNow());
}

std::vector<uint8_t> ReportCalibrationSpectrum(const DspQuery& query) {
    return query.calibration.SpectrumReport(query.data, query.CalibrationNow());
}

// Setting: what to do (stop, start, apply, discard), the channel mask, the
// EQ mode.
void ControlCalibration(const DspSetting& setting) {
    const std::vector<uint8_t>& d = setting.data;
    setting.ControlCalibration(At(d, 0), At16(d, 1), At(d, 3));
}

void SelectCalibrationModules(const DspSetting& setting) {
    setting.calibration.SelectModules(At(setting.data, 0));
}

void SetCalibrationBypass(const DspSetting& setting) {
    if (setting.scene) {
        setting.scene->ircActiveBypass = At(setting.data, 1);
    }
}

}  // namespace virtual_device
