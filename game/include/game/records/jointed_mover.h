// game/include/game/records/jointed_mover.h
// The jointed mover of six part objects posed from keyframes: the offsets
// of its overlay's image, its work record and the records of its pose and
// animation tables.
#pragma once

#include "game/record.h"

namespace game {

// Offsets in the overlay's image.
struct JointedMoverOverlay {
    static constexpr uint32_t kCodeSize = 0x2960;
    static constexpr uint16_t kUpDownKind = 0x4520, kWalkingKind = 0x4521, kBobbingKind = 0x4522, kPatrolKind = 0x4523;
    static constexpr uint16_t kPartKind = 0x4556, kExtraKind = 0x455F;
    static constexpr uint16_t kChildIdLow = 0x2000;
    static constexpr uint32_t kParts = 6;
    // 10 pointers, one per sub-state, to arrays of 44-byte motion descriptors.
    static constexpr uint32_t kMotions = 0xFF8;
    static constexpr uint32_t kPoses = 0x1020, kPoseBlockSize = 120;
    static constexpr uint32_t kAnimations = 0x25A0;  // one JointedAnimation per sub-state
    static constexpr uint32_t kGraphics = 0x2690;
    static constexpr uint32_t kStates = 0x2698, kStateRow = 40;
    // f32: the hover's limit and step below the start height, then at or above it.
    static constexpr uint32_t kHoverLimitBelow = 0x26F0, kHoverStepBelow = 0x26F4;
    static constexpr uint32_t kHoverLimitAbove = 0x26F8, kHoverStepAbove = 0x26FC;
    static constexpr uint32_t kPartDepth = 0x2700, kPartDepthStep = 0x2704;
    static constexpr uint32_t kWalkStartSpeedY = 0x2708;
    static constexpr uint32_t kPartSubState = 9;
    static constexpr uint32_t kStepSound = 116;
    static constexpr int32_t kSoundFrame = 8;
    static constexpr uint32_t kWalkProbe = 2;
};

// One sub-state's animation.
struct JointedAnimation {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint32_t> durations{0x0};  // u8 frames per frame
    static constexpr Field<uint8_t> frame_count{0x4};
    static constexpr Field<uint32_t> poses{0x8};  // u16 pose index per frame
};

// One part's place in a pose block.
struct JointedPose {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<int16_t> x{0x0}, y{0x2};
    static constexpr Field<float> scale_x{0x4}, scale_y{0x8};
    static constexpr Field<int16_t> angle{0xC};
    static constexpr Field<uint8_t> flip{0xE};  // descriptor 0 or 1 of the part, unmirrored
    static constexpr Field<int16_t> display_frame{0x10};
};

// The body's work record.
struct JointedMoverWork {
    static constexpr uint32_t kSize = 84;
    static constexpr Field<float> start_x{0x0}, start_y{0x4};
    static constexpr Field<uint8_t> return_sub_state{0x8};  // after the turn
    static constexpr Field<int16_t> cleared{0xA};
    static constexpr Field<int32_t> frame{0xC}, timer{0x10};
    static constexpr ArrayField<uint32_t, 6> parts{0x14};  // 0 where creation failed
    static constexpr ArrayField<uint32_t, 10> spare{0x2C};
};

}  // namespace game
