// game/include/game/records/still_prop.h
// The still prop: the offsets of its data in the overlay's image (contents
// from the cartridge).
#pragma once

#include <cstdint>

namespace game {

struct StillPropOverlay {
    static constexpr uint32_t kCodeSize = 0xC0;
    static constexpr uint32_t kGraphics = 0xC0;    // stored at ObjGfx +0
    static constexpr uint32_t kStateTable = 0xD0;  // routine word at 8 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint8_t kMode = 1, kSubState = 1;
};

}  // namespace game
