// game/include/game/records/pooled_marker.h
// The pooled marker, an undrawn object other code finds through the
// category lists: the data of its overlay (offsets in its image, whose
// contents come with it, and the pool in the storage past it).
#pragma once

#include <cstdint>

namespace game {

struct PooledMarkerOverlay {
    static constexpr uint32_t kCodeSize = 0x1F0;
    static constexpr uint32_t kGraphics = 0x1F0;    // facing flags, one word per facing
    static constexpr uint32_t kStateTable = 0x200;  // routine word at 8 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint32_t kPool = 0x280;  // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x290;
    static constexpr uint32_t kPoolElements = 12;
    static constexpr uint32_t kServiceSlot = 23;
    static constexpr uint16_t kKind = 0x4550;
    static constexpr uint16_t kIdLow = 0x2400;
    static constexpr uint8_t kMode = 1, kSubState = 1;
    static constexpr uint8_t kModeKeptShown = 100;  // a mode whose object keeps its drawn flag
};

}  // namespace game
