// The input phases (the mixer's "Invert" switches) the amplifier holds, as
// this program set them. The amplifier's catalogue has a setter for them and
// no request: no read can ask for them, and a request outside the catalogue
// may go unanswered and cost its whole reply time-out. So the link follows
// the frames it writes: the phases it sets, a scene saved (the slot takes
// the working state's), loaded (the working state takes the slot's) or
// deleted, and the factory default (every input back to normal); and the
// reads report the phases from here. They are kept in the settings file in
// the amplifier's own section, so they outlast the program; an amplifier the
// program never set, or a slot it never filled, reports the factory default.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "device/channel_range.h"

namespace device {

// The states kept (the working state and the ten scene slots) and the
// settings key of each, in the amplifier's section.
inline constexpr int kKeptPhaseStates = 11;
std::string KeptInputPhasesKey(int state);

class KeptInputPhases {
public:
    // Forgets the phases kept so far (another amplifier) and takes those the
    // settings keep in `section`; an empty section is neither read nor
    // written.
    void Use(const std::string& section);
    // Follows one frame the link wrote to the amplifier.
    void Follow(uint8_t type, uint8_t subCommand, uint8_t operation, std::span<const uint8_t> data);
    // The phases of the inputs first..last of `range.source` in scene
    // `range.scene` (0 the working state), one byte each: 1 inverted.
    std::vector<uint8_t> Phases(const ChannelRange& range) const;

private:
    static constexpr int kStates = kKeptPhaseStates;
    static constexpr int kSources = 10;  // the sources' inputs, one bit each
    using SourceMasks = std::array<uint32_t, kSources>;

    void SetPhases(std::span<const uint8_t> data);
    void CopyState(int from, int to);
    void Store(int state) const;  // mLock held

    mutable std::mutex mLock;
    std::string mSection;                       // guarded by mLock
    std::array<SourceMasks, kStates> mMasks{};  // guarded by mLock
};

}  // namespace device
