// game/include/game/records/anchored_holder.h
// The anchor that holds one child below it: its work record and the data
// of its overlay (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 8 bytes, in the object's inline work area; cleared, read by no one here.
struct AnchoredHolderWork {
    static constexpr uint32_t kSize = 8;
    static constexpr ArrayField<uint32_t, 2> words{0x0};
};

struct AnchoredHolderOverlay {
    static constexpr uint32_t kCodeSize = 0x120;
    static constexpr uint32_t kGraphics = 0x120;    // the kind's display data
    static constexpr uint32_t kStateTable = 0x128;  // one routine word per mode + sub-state
    static constexpr uint16_t kChildKind = 0x4681;
    static constexpr float kChildX = 0.0f, kChildY = -33.0f, kChildZ = 0.005f;
    static constexpr uint8_t kMode = 1;
};

}  // namespace game
