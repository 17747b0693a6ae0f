// game/include/game/records/parent_linked_marker.h
// The marker whose display follows its parent's: the data of its overlay
// (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct ParentLinkedMarkerOverlay {
    static constexpr uint32_t kCodeSize = 0xB0;
    static constexpr uint32_t kGraphics = 0xB0;    // the kind's display data
    static constexpr uint32_t kStateTable = 0xB8;  // routine word per mode
    static constexpr uint8_t kMode = 1;
};

}  // namespace game
