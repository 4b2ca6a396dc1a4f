// "Reset outputs": every output to its default type or to none, as the
// user chooses, unbridged, unlinked and unlocked, sent behind the loading
// window.
#pragma once

#include "controller/core/controller_context.h"

namespace controller {

class LinkRules;
class OutputDelays;
class OutputStrips;
class Bridges;
class Links;

class OutputReset {
public:
    OutputReset(ControllerContext& ctx, LinkRules& linkRules, OutputDelays& outputDelays,
                OutputStrips& outputStrips, Bridges& bridges, Links& links);
    OutputReset(const OutputReset&) = delete;
    OutputReset& operator=(const OutputReset&) = delete;

    // "btn_reset_output": every output to its default type or to none, as the
    // user chooses, unbridged, unlinked and unlocked.
    void SetOutputReset();

private:
    ControllerContext& mCtx;
    LinkRules& mLinkRules;
    OutputDelays& mOutputDelays;
    OutputStrips& mOutputStrips;
    Bridges& mBridges;
    Links& mLinks;
    void ResetOutputWaitThread();
    void ResetOutputs(bool toDefault);
};

}  // namespace controller
