// The page-wide views: the whole working profile shown on the page, and an
// output made the current one with every panel showing it.
#pragma once

#include "controller/core/controller_context.h"

namespace controller {

class LinkRules;
class ResponseChart;
class MainVolume;
class AmpSwitches;
class EqEditing;
class OutputDelays;
class OutputStrips;
class Sources;
class Bridges;
class Links;

class PageView {
public:
    PageView(ControllerContext& ctx, LinkRules& linkRules, ResponseChart& responseChart,
             MainVolume& mainVolume, AmpSwitches& ampSwitches, EqEditing& eqEditing,
             OutputDelays& outputDelays, OutputStrips& outputStrips, Sources& sources,
             Bridges& bridges, Links& links);
    PageView(const PageView&) = delete;
    PageView& operator=(const PageView&) = delete;

    void SetReadProfileToView();
    void SetCurChannelChange(int channel);
    // The outputs' names on the strips and in the current output's label.
    void ShowOutputNames();

private:
    void ShowCurrentOutputLabel(int channel);

    ControllerContext& mCtx;
    LinkRules& mLinkRules;
    ResponseChart& mResponseChart;
    MainVolume& mMainVolume;
    AmpSwitches& mAmpSwitches;
    EqEditing& mEqEditing;
    OutputDelays& mOutputDelays;
    OutputStrips& mOutputStrips;
    Sources& mSources;
    Bridges& mBridges;
    Links& mLinks;
};

}  // namespace controller
