#include "dsp_math/filter_approximation.h"

#include <algorithm>
#include <vector>

#include "dsp_math/eq_fit.h"
#include "dsp_math/textbook_filters.h"

namespace dsp {
namespace {

bool inResponse(const model::FilterEntry& filter) {
    return filter.on && textbookFilter(filter).has_value();
}

// The file's response over the fit's grid as the target of a flat
// measurement, for the output's band count.
EqFitResult fitResponse(const model::FilterList& list, int bandCount) {
    // Fitted over the range the difference is told over.
    const std::vector<double> hz = logSpacedHz(kCompareFromHz, kCompareToHz);
    std::vector<double> target(hz.size());
    filterListMagnitudeDb(list, hz, target);
    const std::vector<double> flat(hz.size(), 0.0);
    const std::vector<model::EqBand> bands(static_cast<size_t>(std::max(bandCount, 0)));
    EqFitRequest request;
    request.hz = hz;
    request.measuredDb = flat;
    request.targetDb = target;
    request.limits = amplifierFitLimits();
    request.fromHz = kCompareFromHz;
    request.toHz = kCompareToHz;
    // A file asks for what it asks for: as much lift as one band may give.
    request.maxBoostDb = request.limits.maxGainDb;
    request.mode = EqFitMode::Peq;
    request.bands = bands;
    request.matchLevel = false;
    request.holdBackNarrowDips = false;
    return fitEq(request);
}

}  // namespace

std::optional<FilterImport> approximateFilters(const model::FilterList& list,
                                               const FilterImport& oneToOne, int bandCount) {
    if (std::none_of(oneToOne.fit.refusals.begin(), oneToOne.fit.refusals.end(),
                     [](const model::FitRefusal& r) { return inResponse(r.filter); })) {
        return std::nullopt;
    }
    FilterImport result;
    result.approximated = true;
    for (model::EqBand band : fitResponse(list, bandCount).bands) {
        if (band.eqGain == 0.0f) {
            continue;  // a band the fit did not need stays as the output has it, flat
        }
        band.enable = true;
        band.type = 0;
        result.fit.bands.push_back(band);
    }
    for (const model::FitRefusal& refusal : oneToOne.fit.refusals) {
        if (!inResponse(refusal.filter)) {
            result.fit.refusals.push_back(refusal);
        }
    }
    result.remainingDb = remainingDifferenceDb(list, result.fit.bands);
    result.flatDb = oneToOne.flatDb;
    if (!(result.remainingDb < oneToOne.remainingDb)) {
        return std::nullopt;
    }
    return result;
}

}  // namespace dsp
