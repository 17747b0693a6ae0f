// game/include/game/records/still_pose_prop.h
// The still pose prop: the offsets of its overlay's image and its work
// record.
#pragma once

#include "game/record.h"

namespace game {

struct StillPosePropOverlay {
    static constexpr uint32_t kSize = 0x160;
    static constexpr uint32_t kGraphics = 0x110;
    static constexpr uint32_t kStates = 0x118;  // one routine word by mode + sub-state
    static constexpr uint8_t kMode = 1;
};

// The prop's work record (inline).
struct StillPosePropWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<int32_t> shown{0x0};  // 1 once its first frame showed it
};

}  // namespace game
