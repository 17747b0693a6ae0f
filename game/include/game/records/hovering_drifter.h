// game/include/game/records/hovering_drifter.h
// The hovering drifter: the data of its overlay (offsets in its image,
// whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct HoveringDrifterOverlay {
    static constexpr uint32_t kCodeSize = 0x250;
    static constexpr uint32_t kGraphics = 0x250;     // the kind's display descriptor
    static constexpr uint32_t kEntries = 0x26C;      // 20-byte step entries by the descriptor's word 0
    static constexpr uint32_t kMotion = 0x280;       // the one motion descriptor
    static constexpr uint32_t kStateTable = 0x2D8;   // routine word per mode
    static constexpr uint32_t kStartSpeedY = 0x2E0;  // f32: vertical speed at a mode change
    static constexpr uint8_t kMode = 1;              // the mode it lives in
    static constexpr int32_t kReverseFrames = 200;   // frames between reversals
};

}  // namespace game
