// game/include/game/records/posed_prop.h
// The still prop whose kinds differ only in how it is turned and where it
// sits: the data of its overlay (offsets in its image, whose contents come
// with it) and the set-up of each kind.
#pragma once

#include <cstdint>

namespace game {

struct PosedPropOverlay {
    static constexpr uint32_t kCodeSize = 0x1D0;
    static constexpr uint32_t kGraphics = 0x1D0;    // the kind's display data
    static constexpr uint32_t kStateTable = 0x1E0;  // routine word at mode + variant
    static constexpr uint8_t kMode = 1;
    // Kinds lowered by kDrop, or by kShortDrop in the stage slots that
    // have less room below.
    static constexpr float kDrop = -8.0f, kShortDrop = -5.0f;
    static constexpr uint8_t kShortDropSlot = 5, kShortDropBaseSlot = 0, kShortDropSubSlot = 3;
    struct Pose {
        uint16_t kind;
        bool drop;
        int32_t facing;  // -1: as created
        float angle;     // < 0: as created
    };
    static constexpr Pose kPoses[] = {
        {0x46FB, true, -1, -1.0f},  {0x46FE, true, 1, -1.0f},   {0x46FF, false, 2, -1.0f}, {0x4700, false, 3, -1.0f},
        {0x4701, false, -1, 90.0f}, {0x4702, false, 1, 270.0f}, {0x4703, false, 1, 90.0f}, {0x4704, false, -1, 270.0f},
    };
};

}  // namespace game
