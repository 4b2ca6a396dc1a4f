/*
 * Remembers, for each state and source, which inputs have their phase set, as one 32-bit mask per
 * source. State 0 is the live setup and the states after it are saved slots; Follow watches
 * outgoing SET commands, where phase sets change masks, scene save and read copy between state 0
 * and a slot, deletes clear a slot and a factory default clears all of them. Each change is
 * written to the settings section as hex text, and Use reloads every state from it. Without a
 * section the masks live only in memory.
 */
#include "device/kept_input_phases.h"

#include <cstdio>
#include <cstdlib>

#include "app/settings.h"
#include "device/dsp_subcommands.h"
#include "device/mcu_subcommands.h"
#include "device/packet.h"

namespace device {
namespace {

constexpr int kInputBits = 32;
constexpr size_t kSettingChars = 128;  // ten masks of up to eight digits and their commas

// "0,0,0,0,28,0,0,0,0,0": one hexadecimal bit mask per source.
std::string TextOf(std::span<const uint32_t> masks) {
    // hex holds a comma, eight digits and the terminator, the most one mask needs.
    std::string text;
    char hex[12];
    for (size_t s = 0; s < masks.size(); ++s) {
        std::snprintf(hex, sizeof hex, s == 0 ? "%x" : ",%x", masks[s]);
        text += hex;
    }
    return text;
}

// Reads what TextOf wrote; what is missing or no number is 0.
void ReadMasks(const std::string& text, std::span<uint32_t> masks) {
    // "0,1f,,x" gives 0, 0x1f, 0, 0, and any masks after the text runs out stay 0.
    const char* at = text.c_str();
    for (uint32_t& mask : masks) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(at, &end, 16);
        mask = end != at ? static_cast<uint32_t>(value) : 0;
        while (*end != '\0' && *end != ',') {
            ++end;
        }
        at = *end == ',' ? end + 1 : end;
    }
}

// State 0 is never a slot: it is the live setup the slots copy from and to.
bool IsSlot(int scene, int states) {
    return scene >= 1 && scene < states;
}

}  // namespace

std::string KeptInputPhasesKey(int state) {
    return "input_phases_" + std::to_string(state);
}

void KeptInputPhases::Use(const std::string& section) {
    std::lock_guard<std::mutex> hold(mLock);
    mSection = section;
    for (int state = 0; state < kStates; ++state) {
        SourceMasks& masks = mMasks[static_cast<size_t>(state)];
        masks.fill(0);
        if (!mSection.empty()) {
            ReadMasks(
                app::ReadSettingString(mSection, KeptInputPhasesKey(state), "", kSettingChars),
                masks);
        }
    }
}

void KeptInputPhases::Follow(uint8_t type, uint8_t subCommand, uint8_t operation,
                             std::span<const uint8_t> data) {
    // Reads and other operations change nothing.
    if (operation != OP_SET) {
        return;
    }
    // Without data the scene is -1, which no IsSlot check passes.
    const int scene = data.empty() ? -1 : data[0];
    if (type == CMD_DSP && subCommand == DSP_INPUT_CH_PHASE) {
        SetPhases(data);
    } else if (type == CMD_FLASH && subCommand == FLASH_SCENE_SAVE && IsSlot(scene, kStates) &&
               data.size() >= 2 && data[1] == 0) {
        CopyState(0, scene);  // a whole configuration saves what it sent, and sends no phases
    } else if (type == CMD_FLASH && subCommand == FLASH_SCENE_READ && IsSlot(scene, kStates) &&
               data.size() >= 2 && data[1] == 0) {
        // Reading a slot makes its phases live, copying the slot into state 0.
        CopyState(scene, 0);
    } else if (type == CMD_FLASH && subCommand == FLASH_SCENE_DELETE && IsSlot(scene, kStates)) {
        // Deleting a slot returns it to all zero masks.
        CopyState(-1, scene);
    } else if (type == CMD_MCU && subCommand == MCU_FACTORY_DEFAULT) {
        for (int state = 0; state < kStates; ++state) {
            CopyState(-1, state);
        }
    }
}

std::vector<uint8_t> KeptInputPhases::Phases(const ChannelRange& range) const {
    std::vector<uint8_t> phases;
    std::lock_guard<std::mutex> hold(mLock);
    // An unknown scene or source, or an input from 32 on, reads as 0. Mask 0x28 over inputs 3..5
    // gives 1, 0, 1.
    const bool known = range.scene < kStates && range.source < kSources;
    for (int c = range.first; c <= range.last; ++c) {
        const uint32_t mask = known ? mMasks[range.scene][range.source] : 0;
        phases.push_back(c < kInputBits && (mask >> c & 1u) != 0 ? 1 : 0);
    }
    return phases;
}

// Data: scene, source, first and last input, one phase byte each.
void KeptInputPhases::SetPhases(std::span<const uint8_t> data) {
    // Needs scene, source, first and last; a scene or source beyond the tables is ignored.
    if (data.size() < 4 || data[0] >= kStates || data[1] >= kSources) {
        return;
    }
    std::lock_guard<std::mutex> hold(mLock);
    uint32_t& mask = mMasks[data[0]][data[1]];
    const uint32_t before = mask;
    // Nonzero bytes set the input's bit and zero clears it; inputs beyond the data stop the loop,
    // and settings are written only when the mask changed.
    for (int c = data[2]; c <= data[3] && c < kInputBits; ++c) {
        const size_t at = 4 + static_cast<size_t>(c - data[2]);
        if (at >= data.size()) {
            break;
        }
        mask = data[at] != 0 ? mask | 1u << c : mask & ~(1u << c);
    }
    if (mask != before) {
        Store(data[0]);
    }
}

// From -1: the factory default.
void KeptInputPhases::CopyState(int from, int to) {
    std::lock_guard<std::mutex> hold(mLock);
    // A negative source state stands for the factory default of all zero masks.
    const SourceMasks masks = from < 0 ? SourceMasks{} : mMasks[static_cast<size_t>(from)];
    if (masks != mMasks[static_cast<size_t>(to)]) {
        mMasks[static_cast<size_t>(to)] = masks;
        Store(to);
    }
}

// Callers already hold mLock, so the mask read here cannot change while it is written.
void KeptInputPhases::Store(int state) const {
    if (!mSection.empty()) {
        app::WriteSetting(mSection, KeptInputPhasesKey(state),
                          TextOf(mMasks[static_cast<size_t>(state)]));
    }
}

}  // namespace device
