// The screen particle backdrop (ovl_B98D20), kind 0x4099. Image offsets are
// from the start of the overlay, wherever the game loaded it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ScreenBackdropOverlay {
    static constexpr uint32_t kCodeSize = 0x18C0;
    static constexpr uint32_t kMotions = 0x1960;  // per sub-state: its motion descriptors
    static constexpr uint32_t kEntries = 0x19A4;  // per sub-state: its ObjStateEntry table
    static constexpr uint32_t kRoutines = 0x1A20, kRoutineRow = 12;  // three sub-states a mode
};

// Heap work of the backdrop (GameObject::work).
struct ScreenBackdropWork {
    static constexpr uint32_t kSize = 0xD58;
    static constexpr int32_t kCounterPeriod = 50;
    static constexpr Field<int32_t> counter{0xAAC};  // 0..49
};

}  // namespace game
