// What the fit window shows before a fit changes an output: the output, the
// measurement and the target, the range and boost limit the fit used (the
// window lets the user change them and fit again), the bands it chose and
// the RMS error before and after.
#pragma once

#include <functional>
#include <string>

#include "dsp_math/eq_fit.h"

namespace controller {

// The range and boost limit the user asked for.
using EqFitSettings = dsp::FitRange;

struct EqFitSummary {
    int output = 0;  // counted from 0
    std::string measurementFile;
    std::string targetName;  // a language key or a file's name
    bool peq = true;
    EqFitSettings settings;
    dsp::EqFitResult result;
};

// Fits again with the summary's settings and puts the result in it.
using EqFitRefit = std::function<void(EqFitSummary&)>;

}  // namespace controller
