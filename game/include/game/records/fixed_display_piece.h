// game/include/game/records/fixed_display_piece.h
// The fixed display piece: the data of its overlay (offsets in its image,
// whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct FixedDisplayPieceOverlay {
    static constexpr uint32_t kCodeSize = 0xB0;
    static constexpr uint32_t kGraphics = 0xB0;    // the kind's display data
    static constexpr uint32_t kStateTable = 0xB8;  // one routine word per mode + sub-state
    static constexpr uint8_t kMode = 1;
};

}  // namespace game
