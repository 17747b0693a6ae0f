// game/include/game/records/motion_only_object.h
// The object without per-frame logic: the data of its overlay (offsets in
// its image, whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct MotionOnlyObjectOverlay {
    static constexpr uint32_t kCodeSize = 0xA0;
    static constexpr uint32_t kGraphics = 0xA0;    // facing flags, one word per facing
    static constexpr uint32_t kStateTable = 0xA8;  // one routine word per mode + sub-state
    static constexpr uint8_t kMode = 1;
};

}  // namespace game
