// game/include/game/records/growing_holder.h
// The holder that keeps one growing child attached: the data of its
// overlay (offsets in its image, whose contents come with it) and the
// kinds it makes.
#pragma once

#include <cstdint>

namespace game {

struct GrowingHolderOverlay {
    static constexpr uint32_t kCodeSize = 0x1E0;
    static constexpr uint32_t kGraphics = 0x1E0;    // the kind's display descriptor
    static constexpr uint32_t kMotion = 0x1E8;      // the one motion descriptor
    static constexpr uint32_t kStateTable = 0x240;  // routine word per mode
    static constexpr uint8_t kMode = 1;             // the mode it lives in
    // A holder of kShortHolder makes children of kShortChild, every other
    // holder children of kLongChild (the growing kinds' two keyframe lists).
    static constexpr uint16_t kShortHolder = 0x41DC;
    static constexpr uint16_t kShortChild = 0x41DA, kLongChild = 0x41DB;
    // Where a child is made, relative to the holder.
    static constexpr float kChildX = 0.0f, kChildY = -10.0f, kChildZ = -0.001f;
};

}  // namespace game
