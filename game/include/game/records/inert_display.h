// game/include/game/records/inert_display.h
// The inert display object: the data of its overlay (offsets in its image,
// whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct InertDisplayOverlay {
    static constexpr uint32_t kCodeSize = 0xA0;
    static constexpr uint32_t kGraphics = 0xA0;    // the kind's display descriptor
    static constexpr uint32_t kStateTable = 0xA8;  // routine word per mode
    static constexpr uint32_t kModes = 5;          // words in the state table
};

}  // namespace game
