// game/include/game/records/rotating_thrower.h
// The rotating thrower: the offsets of its overlay's image, its pose
// record and its work record.
#pragma once

#include "game/record.h"

namespace game {

// Offsets in the overlay's image.
struct RotatingThrowerOverlay {
    static constexpr uint32_t kSize = 0x1D10;
    static constexpr uint32_t kOwnPoses = 0xEB0, kCarriedPoses = 0x1480;  // ThrowerPose each
    // s32 tables by animation step: pose codes, and pose records of the
    // thrower's own and of the carried object's.
    static constexpr uint32_t kWalkCodes = 0x18E4;
    static constexpr uint32_t kTurnPoses = 0x18F8, kTurnCodes = 0x1910;
    static constexpr uint32_t kLiftPoses = 0x1940, kLiftCarriedPoses = 0x19AC, kLiftCodes = 0x1A18;
    static constexpr uint32_t kThrowPoses = 0x1A84, kThrowCarriedPoses = 0x1AAC, kThrowCodes = 0x1AD4;
    // f32 pairs by facing.
    static constexpr uint32_t kWalkSpeeds = 0x1AFC, kRetreatSpeeds = 0x1B04, kCarriedOffsetFactors = 0x1B14;
    static constexpr uint32_t kGraphics = 0x1B0C;
    static constexpr uint32_t kStates = 0x1B1C, kStateRow = 28;
    static constexpr uint32_t kThrowCarriedScale = 0x1B60;  // f32
    // f32 speed steps.
    static constexpr uint32_t kApproachStep = 0x1B64, kRetreatStep = 0x1B68, kTurnedStep = 0x1B6C,
                              kStunnedStep = 0x1B70, kStartStep = 0x1B74;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kPatrol = 0, kStand = 1, kChase = 2, kTurn = 3, kLift = 4, kThrow = 5, kStunned = 6;
    static constexpr uint16_t kCarriedKind = 0x45B8;
    static constexpr uint32_t kCarriedDepth = 0xBC23D70A;  // f32 -0.01: just in front
    static constexpr uint32_t kNoticeSlot = 16, kNoticeKind = 12;
    static constexpr float kNoticeX = -2.0f, kNoticeY = -12.0f;
    static constexpr uint32_t kNoticeSound = 89, kThrowSound = 90;
    static constexpr int32_t kWalkTicks = 4, kLiftTicks = 6, kNoticeWait = 30, kStunFrames = 10;
    static constexpr int32_t kLastWalkStep = 4, kLastTurnStep = 5, kLastLiftStep = 26, kLastThrowStep = 9;
    static constexpr int32_t kLetGoStep = 5;  // of the throw; the carried object is posed before it
    static constexpr float kRange = 100.0f;   // of its home to patrol, of the player to notice
    static constexpr float kNear = 60.0f, kFar = 120.0f, kLeash = 160.0f;
    static constexpr int32_t kScreenRight = 320, kScreenLeft = 0;
};

// One pose of the thrower or of what it carries.
struct ThrowerPose {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<int32_t> x{0x00}, y{0x04};
    static constexpr Field<float> scale_x{0x08}, scale_y{0x0C}, angle{0x10};
    static constexpr Field<uint32_t> facing_flip{0x14};
};

// The thrower's work record (inline).
struct RotatingThrowerWork {
    static constexpr uint32_t kSize = 36;
    static constexpr Field<uint32_t> carried{0x00};
    static constexpr Field<int32_t> cleared{0x04};
    static constexpr Field<int32_t> countdown{0x08}, step{0x0C};
    static constexpr Field<int32_t> just_turned{0x10}, player_seen{0x14};
    static constexpr Field<int32_t> stun{0x18};
    static constexpr Field<float> home_x{0x1C}, home_y{0x20};
};

// What the thrower writes into its carried object's work word 0.
struct ThrownState {
    static constexpr uint32_t kThrown = 1, kThrownDown = 2;  // the latter also when dropped by a stun
};

}  // namespace game
