// Filter text files: the current output's bands exported, or a file's
// filters imported, summarised and applied to the output's bands.
#pragma once

#include <string>
#include <vector>

#include "controller/core/controller_context.h"

namespace controller {

class ResponseChart;
class EqEditing;
class OutputStrips;

class FilterFiles {
public:
    FilterFiles(ControllerContext& ctx, ResponseChart& responseChart, EqEditing& eqEditing,
                OutputStrips& outputStrips);
    FilterFiles(const FilterFiles&) = delete;
    FilterFiles& operator=(const FilterFiles&) = delete;

    // The scene menu's filter items: the current output's bands written to
    // a filter text file the user picks, or a filter file read, shown in the
    // import summary window and, when the user chooses so, applied to the
    // output's bands (the rest of them flat) as band edits are: the peaking
    // filters one to one, or the whole response approximated when he ticks
    // that, with the file's preamp on the output's trim when he ticks it. A
    // file that cannot be used gives its message and changes nothing.
    void ExportFilters();
    void ImportFilters();

private:
    ControllerContext& mCtx;
    ResponseChart& mResponseChart;
    EqEditing& mEqEditing;
    OutputStrips& mOutputStrips;
    std::string ChooseFilterFile(bool save);
    // The fitted bands on the output's first bands, the others flat.
    void ApplyImportedBands(int channel, const std::vector<model::EqBand>& fitted);
};

}  // namespace controller
