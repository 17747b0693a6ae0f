// game/include/game/records/display_prop.h
// The display prop that stands still in one empty state: the data of its
// overlay (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct DisplayPropOverlay {
    static constexpr uint32_t kCodeSize = 0xE0;
    static constexpr uint32_t kGraphics = 0x90;    // the prop's display table
    static constexpr uint32_t kStateTable = 0x98;  // routine word at 4 x (mode + sub-state)
    static constexpr uint8_t kMode = 1, kSubState = 0;
};

}  // namespace game
