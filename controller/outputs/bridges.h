// Bridged output pairs: the bridge buttons and boxes, the question before
// un-bridging, the copy of the left half into the right one, and the waits
// the amplifier needs while it bridges.
#pragma once

#include "controller/core/controller_context.h"

namespace controller {

class ResponseChart;
class EqEditing;
class OutputDelays;
class OutputStrips;
class Sources;

// The right half of bridged pair `pair` takes the left half's settings, as
// bridging gives them: both halves drive one speaker. The profile only;
// nothing is sent or shown.
void MakeBridgedHalvesAlike(model::Profile& profile, int pair);

class Bridges {
public:
    Bridges(ControllerContext& ctx, ResponseChart& responseChart, EqEditing& eqEditing,
            OutputDelays& outputDelays, OutputStrips& outputStrips, Sources& sources);
    Bridges(const Bridges&) = delete;
    Bridges& operator=(const Bridges&) = delete;

    // A user's click on the bridge button or box of a pair.
    void ToggleBridge(int pair);
    // The bridge setter for the mixer: pair p bridged or not, with the copy
    // of the left half's settings into the right one when it becomes bridged.
    void SetBridge(int pair, bool on);
    void ShowBridge(int pair);
    void SendBridges();
    void SetBridgePair(int pair, bool on, bool fromUser);
    void BridgePairOff(int pair);

private:
    ControllerContext& mCtx;
    ResponseChart& mResponseChart;
    EqEditing& mEqEditing;
    OutputDelays& mOutputDelays;
    OutputStrips& mOutputStrips;
    Sources& mSources;
    void BridgeWaitThread();
    void BridgePairOn(int pair);
};

}  // namespace controller
