// Feeds arbitrary bytes to the measurement reader. A refused input yields
// nothing but its error (and the line it names, which is a line of the
// input); an accepted one yields at least three points at rising, finite
// frequencies with finite levels, and a phase for every point or none.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/measurement_file.h"

namespace {

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const model::MeasurementRead read = model::ParseMeasurementText(text);
    const model::Measurement& m = read.measurement;
    if (read.error != model::MeasurementError::None) {
        check(m.hz.empty() && m.db.empty() && m.phaseDeg.empty());
        check(model::measurementErrorKey(read.error) != nullptr);
        check(read.lineText.size() <= text.size());
        check((read.lineNumber > 0) == !read.lineText.empty());
        return 0;
    }
    check(m.hz.size() >= model::kMinMeasurementPoints && m.db.size() == m.hz.size());
    check(m.phaseDeg.empty() || m.phaseDeg.size() == m.hz.size());
    for (size_t i = 0; i < m.hz.size(); ++i) {
        check(std::isfinite(m.hz[i]) && m.hz[i] > 0.0 && std::isfinite(m.db[i]));
        check(i == 0 || m.hz[i] > m.hz[i - 1]);
        check(m.phaseDeg.empty() || std::isfinite(m.phaseDeg[i]));
    }
    return 0;
}
