// game/include/game/records/attached_flicker.h
// The attached flicker and the service that makes one as another object's
// child: the data of its overlay (offsets in its image, whose contents come
// with it).
#pragma once

#include <cstdint>

namespace game {

struct AttachedFlickerOverlay {
    static constexpr uint32_t kCodeSize = 0x1D0;
    static constexpr uint32_t kGraphics = 0x170;  // the kind's display data
    static constexpr uint32_t kDepth = 0x180;     // f32 local depth of a new flicker
    static constexpr uint32_t kServiceSlot = 31;
    static constexpr uint16_t kKind = 0x45BA;
    static constexpr uint32_t kClassBits = 0x1C00;  // in the id's low half beside the instance number
    static constexpr uint8_t kMode = 1, kSubState = 0;
    static constexpr int32_t kFramesPerPose = 3, kPoses = 3;
    // Its place beside the parent, per unit of the parent's scale.
    static constexpr float kOffsetX = 4.0f, kOffsetY = -24.0f;
};

}  // namespace game
