// game/include/game/records/static_display.h
// The static display kind: the data of its overlay (offsets in its image,
// whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct StaticDisplayOverlay {
    static constexpr uint32_t kCodeSize = 0x80;
    static constexpr uint32_t kDrawFlags = 0x80;   // word per facing
    static constexpr uint32_t kStateTable = 0x88;  // routine word per mode 0 and 1
    static constexpr uint8_t kMode = 1;
};

}  // namespace game
