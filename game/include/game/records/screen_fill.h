// The screen fill kind (ovl_BBFF30): a rectangle over the whole screen in
// the fill colours of its display record. Image offsets are from the start
// of the overlay, wherever the game loaded it.
#pragma once

#include <cstdint>

namespace game {

struct ScreenFillOverlay {
    static constexpr uint32_t kCodeSize = 0x300;
    static constexpr uint32_t kGfxRecord = 0x35C;
    static constexpr uint32_t kMotions = 0x378;  // per sub-state: its motion descriptors
    static constexpr uint32_t kEntries = 0x380;  // per sub-state: its state entries
    static constexpr uint32_t kRoutines = 0x388, kRoutineRow = 8;
    // The whole 320 x 240 screen, lower-right corner inclusive, in 10.2.
    static constexpr uint32_t kRight = 319 << 2, kBottom = 239 << 2;
};

}  // namespace game
