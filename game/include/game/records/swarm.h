// The swarm overlay (ovl_B9F160): the holder 0x40C2 and the swarm 0x4091
// it carries. Image offsets are from the start of the overlay, wherever the
// game loaded it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SwarmOverlay {
    static constexpr uint32_t kCodeSize = 0x3A98;
    // The swarm's tables.
    static constexpr uint32_t kSwarmMotions = 0x3D48;  // per sub-state: its motion descriptors
    static constexpr uint32_t kSwarmGfxRecord = 0x3D7C;
    static constexpr uint32_t kSwarmEntries = 0x3DE0;  // per sub-state: its ObjStateEntry table
    static constexpr uint32_t kSwarmRoutines = 0x4CB4, kSwarmRoutineRow = 52;
    // The holder's tables.
    static constexpr uint32_t kHolderMotions = 0x4DCC;
    static constexpr uint32_t kHolderGfxRecord = 0x4DE4;
    static constexpr uint32_t kHolderEntries = 0x4E34;
    static constexpr uint32_t kHolderRoutines = 0x4E4C, kHolderRoutineRow = 24;

    static constexpr uint16_t kSwarmKind = 0x4091, kHolderKind = 0x40C2;
    static constexpr uint8_t kToucherMode = 104;
    static constexpr uint8_t kMode = 1, kSubArmed = 4, kSubTouched = 5;
    static constexpr uint32_t kTouchSound = 92, kSwarmSound = 86;
    static constexpr int16_t kNoColumn = 10;
    // The routine the touch of the partner hands him to, set outside the
    // overlay.
    static constexpr Global<uint32_t> touch_handler{0x800F8D18};
    static constexpr float kWindow = 120.0f;
};

}  // namespace game
