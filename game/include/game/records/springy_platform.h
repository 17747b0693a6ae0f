// The springy platform: the data of its overlay (offsets in its image,
// whose contents come with it), its keyframes and path steps, and its work
// record.
#pragma once

#include "game/record.h"

namespace game {

struct SpringyPlatformOverlay {
    static constexpr uint32_t kCodeSize = 0x710;
    static constexpr uint32_t kGraphics = 0x710;    // ObjGfx word +0
    static constexpr uint32_t kKeyframes = 0x718;   // PathKeyframe each
    static constexpr uint32_t kPaths = 0xA60;       // two addresses of PathStep arrays
    static constexpr uint32_t kStepCounts = 0xA68;  // two u32
    static constexpr uint32_t kModePaths = 0xA70;   // path number of each mode, four words
    static constexpr uint32_t kStateTable = 0xA80;  // routine of each mode, four words
    // f32 thresholds: the x speeds past which a side pushes the player out,
    // the y speed below which a landing lifts him, and the motion's y step.
    static constexpr uint32_t kSide1Speed = 0xA90, kSide2Speed = 0xA94, kLandingSpeed = 0xA98;
    static constexpr uint32_t kVelocityStep = 0xA9C;

    static constexpr uint8_t kRiding = 1, kSquashing = 2;
    static constexpr int32_t kWrapSound = 159;
    static constexpr uint32_t kSpawnSlot = 8;
    static constexpr uint8_t kNoSpawnModes[2] = {8, 104};  // the player's modes that get no spawn
    static constexpr int32_t kSquashFrames = 10, kStretchStart = 20, kSquashEnd = 30;
    static constexpr float kLandingSpeedY = -8.0f, kTargetSpeedY = 8.0f, kBounce = 0.5f, kRiderLift = 2.0f;
    static constexpr float kSpawnAbove = 10.0f, kSpawnNearer = 20.0f;
};

struct PathKeyframe {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<int32_t> dx{0x00}, dy{0x04};
    static constexpr Field<float> scale_x{0x08}, scale_y{0x0C}, angle{0x10};
    static constexpr Field<int16_t> frame{0x14};
};

struct PathStep {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<uint32_t> keyframe{0x0}, duration{0x4};
};

struct SpringyPlatformWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<int32_t> landed{0x0};  // set by the contact, cleared when taken
    static constexpr ArrayField<float, 2> home{0x4};
};

}  // namespace game
