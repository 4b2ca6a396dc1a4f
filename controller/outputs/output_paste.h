// Copy and paste of one output's settings: a snapshot of an output's
// crossover, EQ, delay, trim and phase taken when the user copies it, and
// the working profile as it would be after pasting chosen parts of it onto
// chosen outputs. Each output pasted onto takes its link partner and link
// group along as a change made by hand on it would. Reads the profile and
// sends nothing: the owner hands the result to the history as one step.
#pragma once

#include <string>
#include <vector>

#include "controller/core/controller_context.h"
#include "model/profile.h"

namespace controller {

class LinkRules;
class OutputDelays;

// The parts of an output's settings that a paste can carry.
struct PasteParts {
    bool crossover = true;
    bool eq = true;  // every band and the EQ bypass
    bool delay = true;
    bool trim = true;
    bool phase = true;

    bool Any() const { return crossover || eq || delay || trim || phase; }
};

// What was copied: the output (the window names it as it is named now), the
// time then ("14:05:09"), its channel record and its bands.
struct CopiedOutput {
    int output = -1;
    std::string time;
    model::Channel channel;
    std::vector<model::EqBand> bands;
};

// One output a paste changes: one the user chose, or one that follows it
// (`leader` the output it follows, -1 for a chosen one; `bridged` when it
// is the upper half of the leader's bridged pair), as it is and as it would
// be, with the number of its bands that would change. With the EQ, the
// bands pasted onto it beside its own: the bands beyond its own are left
// out, and its own beyond those pasted keep their settings.
struct PastedOutput {
    int output = -1;
    int leader = -1;
    bool bridged = false;
    model::Channel before;
    model::Channel after;
    int bandsChanged = 0;
    int bandCount = 0;
    int bandsPasted = 0;
};

class OutputPaste {
public:
    OutputPaste(ControllerContext& ctx, LinkRules& linkRules, OutputDelays& outputDelays);
    OutputPaste(const OutputPaste&) = delete;
    OutputPaste& operator=(const OutputPaste&) = delete;

    // Takes the output's settings as they are now.
    void Copy(int output);
    bool HasCopy() const { return mCopied.output >= 0; }
    const CopiedOutput& Copied() const { return mCopied; }
    // Why the output cannot take the copied settings, a text to translate,
    // or "" when it can: the output copied, one with no type, or the upper
    // half of a bridged pair (it follows the lower).
    std::string Refusal(int output) const;
    // The working profile with the parts pasted onto the targets that can
    // take them, and the outputs it changes (the targets first, each
    // followed by those that follow it).
    model::Profile Result(const PasteParts& parts, const std::vector<int>& targets) const;
    std::vector<PastedOutput> Changes(const PasteParts& parts,
                                      const std::vector<int>& targets) const;

private:
    void PasteOnto(model::Profile& profile, int target, const PasteParts& parts) const;
    void Follow(model::Profile& after, const model::Profile& pasted, int target,
                const PasteParts& parts) const;
    void FollowEq(model::Profile& after, const model::Profile& pasted, int target) const;
    std::vector<int> LinkedTo(int target) const;
    int BandsPasted(const PasteParts& parts, int output, int leader) const;

    ControllerContext& mCtx;
    LinkRules& mLinkRules;
    OutputDelays& mOutputDelays;
    CopiedOutput mCopied;
};

}  // namespace controller
