// game/include/game/records/requested_marker.h
// The marker the main program makes through a hook, one at a time from the
// overlay's pool: the data of its overlay (offsets in its image, whose
// contents come with it, and its pool behind them).
#pragma once

#include <cstdint>

namespace game {

struct RequestedMarkerOverlay {
    static constexpr uint32_t kCodeSize = 0x120;
    static constexpr uint32_t kGraphics = 0x120;  // the kind's display data
    static constexpr uint32_t kScale = 0x130;     // f32: its scale on all three axes
    static constexpr uint32_t kPool = 0x190;      // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x1A0;
    static constexpr uint32_t kPoolElements = 1;
    static constexpr uint32_t kId = 0x40060200;
    static constexpr uint32_t kSelectorStride = 0x200;  // of the draw selector, by the current slot
    static constexpr uint8_t kMode = 1;
};

}  // namespace game
