// game/include/game/records/ridden_walker.h
// The walker drawn as five segment objects that carries a rider: the
// offsets of its overlay's image, the records of its pose and animation
// tables and its work record.
#pragma once

#include "game/record.h"

namespace game {

// Offsets in the overlay's image.
struct RiddenWalkerOverlay {
    static constexpr uint32_t kSize = 0x38A0;
    static constexpr uint16_t kBodyKind = 0x45AA, kSegmentKind = 0x45AD;  // bodies 0x45AA-0x45AC by variant
    static constexpr uint32_t kSegmentId = 0x45AD2000;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kSegmentSubState = 5;  // also the segments' array of motions
    static constexpr uint8_t kWalk = 1, kTurn = 2;
    // 16 pointers to arrays of 44-byte motion descriptors: 5 * variant +
    // sub-state for a body, kSegmentSubState for a segment.
    static constexpr uint32_t kMotions = 0x13D8;
    static constexpr uint32_t kPoseSets = 0x1418;    // RiddenWalkerPoseSet each
    static constexpr uint32_t kAnimations = 0x34B8;  // RiddenWalkerAnimation, 5 a variant
    static constexpr uint32_t kVariantAnimations = 5 * 24;
    static constexpr uint32_t kGraphics = 0x3620;
    static constexpr uint32_t kStates = 0x3628;  // one routine word a sub-state
    static constexpr uint32_t kStunStepY = 0x3640, kSegmentDepth = 0x3644, kSegmentDepthStep = 0x3648;  // f32
    static constexpr uint32_t kWalkSound = 78, kLandSound = 562, kJumpOffSound = 598;
    static constexpr uint8_t kStrikeMode = 104;  // the player's and partner's striking mode
    static constexpr uint16_t kPusherKind = 0x400C;
    static constexpr uint8_t kRiderFreeMode = 2;
    static constexpr int32_t kStunFrames = 20;
    static constexpr int16_t kLandings = 4;
    static constexpr int32_t kRiderPoseOffset = 8;  // the rider's poses in a segment's place
    static constexpr uint32_t kContactProbe = 1;    // its push-out is a landing
    static constexpr uint8_t kRumbleStrength = 50, kRumbleHold = 10, kRumbleDecay = 9;
};

// One segment's place in a pose set (five of them a set).
struct RiddenWalkerSegmentPose {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<int16_t> x{0x0}, y{0x2};
    static constexpr Field<float> scale_x{0x4}, scale_y{0x8};
    static constexpr Field<int16_t> angle{0xC};
    static constexpr Field<uint8_t> selector{0xE};  // picks the segment's motion by the body's facing
    static constexpr Field<int16_t> pose{0x10};     // 1 hidden, above 1 the rider's place
};

struct RiddenWalkerPoseSet {
    static constexpr uint32_t kSize = 100;
    static constexpr uint32_t kSegments = 5;
};

// One sub-state's animation.
struct RiddenWalkerAnimation {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint32_t> durations{0x0};  // u8 ticks a frame
    static constexpr Field<uint8_t> frame_count{0x4};
    static constexpr Field<uint32_t> pose_sets{0x8};  // s16 pose-set number a frame
};

// The body's work record (inline).
struct RiddenWalkerWork {
    static constexpr uint32_t kSize = 44;
    static constexpr Field<int16_t> cleared{0x00};
    static constexpr Field<int32_t> frame{0x04}, ticks{0x08};
    static constexpr ArrayField<uint32_t, 5> segments{0x0C};
    static constexpr Field<uint32_t> rider{0x20};
    static constexpr Field<int16_t> landings{0x24};
    static constexpr Field<int16_t> variant{0x26};
    static constexpr Field<uint32_t> saved_state{0x28};  // while bouncing, else 0
};

}  // namespace game
