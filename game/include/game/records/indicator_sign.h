// game/include/game/records/indicator_sign.h
// The still sign whose pose shows a game counter: the data of its overlay
// (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct IndicatorSignOverlay {
    static constexpr uint32_t kCodeSize = 0xA0;
    static constexpr uint32_t kGraphics = 0xA0;  // the kind's display data
    static constexpr uint32_t kPoses = 0xA4;     // s16 pose by the current slot
    static constexpr uint32_t kPoseCount = 6;
    static constexpr uint32_t kCounterSign = 512;  // the instance number of the sign showing the counter
    static constexpr int32_t kCounterPoseBase = 3;
};

}  // namespace game
