// Two overlays that each hold one table-driven kind: after the code lie the
// kind's display record, its per-sub-state motion and entry lists and its
// routine table (contents from the cartridge). Offsets are from the start
// of the image, wherever the game loaded it.
#pragma once

#include <cstdint>

namespace game {

// ovl_B89D50: rows of the routine table are 8 bytes (two sub-states).
struct TableKindOverlayB89D50 {
    static constexpr uint32_t kCodeSize = 0x238;
    static constexpr uint32_t kGfxRecord = 0x238;
    static constexpr uint32_t kMotions = 0x258;
    static constexpr uint32_t kEntries = 0x260;
    static constexpr uint32_t kRoutines = 0x268, kRoutineRow = 8;
    static constexpr uint32_t kLocalZ = 0x280;  // f32: the depth the init places the object at
};

// ovl_B93A90: rows of the routine table are one word apart, so state s,
// sub-state u reads the word s + u.
struct TableKindOverlayB93A90 {
    static constexpr uint32_t kCodeSize = 0x1C0;
    static constexpr uint32_t kRoutines = 0x1C0, kRoutineRow = 4;
    static constexpr uint32_t kMotions = 0x1F4;
    static constexpr uint32_t kGfxRecord = 0x1F8;
    static constexpr uint32_t kEntries = 0x218;
    static constexpr int32_t kCounterLimit = 256;  // the frame counter runs 0..256
};

}  // namespace game
