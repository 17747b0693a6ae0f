// game/include/game/records/drop_shadow.h
// The data of the drop shadow's overlay: offsets in its image, whose
// contents come with the image.
#pragma once

#include <cstdint>

namespace game {

struct DropShadowOverlay {
    static constexpr uint32_t kCodeSize = 0x4F0;
    static constexpr uint32_t kGraphics = 0x4F0;      // the kind's display descriptor
    static constexpr uint32_t kStateTable = 0x4F8;    // one routine word at mode + variant
    static constexpr uint32_t kPoseEntries = 0x504;   // 20-byte step entries by GameObject +0x134
    static constexpr uint32_t kDepthOffset = 0x520;   // f32 added to the parent's world z
    static constexpr uint32_t kHeightFactor = 0x524;  // f32: the parent's height value to world units
    static constexpr uint32_t kCellShrink = 0x528;    // f32 scale factor per open cell
    static constexpr uint32_t kStepShrink = 0x52C;    // f32 scale factor per half-cell probe step
    static constexpr uint32_t kWorkSize = 8;
    static constexpr uint32_t kColumnCells = 5;   // map cells searched below the parent
    static constexpr uint8_t kFullOpacity = 140;  // on the ground; 28 less per open cell
};

}  // namespace game
