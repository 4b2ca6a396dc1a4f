// The whole response of a filter list met with an output's peaking bands,
// for files the bands cannot take one to one: shelves and passes, values
// beyond the band limits, more filters than bands. The EQ fit (eq_fit.h) is
// asked for the file's response as the target over a flat measurement, as
// it stands (no level matching) and with every dip filled like any other
// deviation: a file's response has no microphone cancellations in it.
#pragma once

#include <optional>

#include "dsp_math/filter_import.h"

namespace dsp {

// The bands the fit chooses, those that lift or cut in the order the fit
// gives them (the output's other bands become flat); refused are the
// filters of the one-to-one import that have no part in the response
// (switched off, or with nothing to build them from). None when it would
// not help: the one-to-one import left out no filter with a response, or
// the fit comes no closer to the file than it.
std::optional<FilterImport> approximateFilters(const model::FilterList& list,
                                               const FilterImport& oneToOne, int bandCount);

}  // namespace dsp
