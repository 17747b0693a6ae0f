// ovl_DCC710: the lifter, an object the player picks up and carries and
// that, asked through its service, lifts the player, who hangs below it.
// Offsets are from the start of the overlay, wherever the game loaded it;
// the contents come from the cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct LifterOverlay {
    static constexpr uint32_t kCodeSize = 0x16D0;
    static constexpr uint32_t kGfx = 0x16D0;
    // f32 values.
    static constexpr uint32_t kDecayPlus = 0x16D8, kDecayMinus = 0x16DC;     // by the sign of the speed or angle
    static constexpr uint32_t kLeanFarUp = 0x16E0, kLeanFarDown = 0x16E4;    // without stick, error above 12
    static constexpr uint32_t kLeanNearUp = 0x16E8, kLeanNearDown = 0x16EC;  // error of at most 12
    static constexpr uint32_t kCarriedAngle = 0x16F0;                        // f32 [player facing]
    static constexpr uint32_t kHopSpeedLeft = 0x16F8, kHopSpeedRight = 0x16FC;
    static constexpr uint32_t kLeanAgainstUp = 0x1700, kLeanAgainstDown = 0x1704;
    static constexpr uint32_t kLeanWithDown = 0x1708, kLeanWithUp = 0x170C;
    static constexpr uint32_t kArmSmoothing = 0x1710;
    static constexpr uint32_t kThrustWithMinus = 0x1714, kThrustWithPlus = 0x1718;
    static constexpr uint32_t kThrustAgainstMinus = 0x171C, kThrustAgainstPlus = 0x1720;
    static constexpr uint32_t kThrustFromTilt = 0x1724, kThrustDecay = 0x1728, kThrustLift = 0x172C;
    static constexpr uint32_t kStickHigh = 0x1730, kStickLow = 0x1734;
    static constexpr uint32_t kActiveSideLow = 0x1738, kActiveSideHigh = 0x173C;
    static constexpr uint32_t kReleaseStickLow = 0x1740;
    static constexpr uint32_t kReleaseSideLow = 0x1744, kReleaseSideHigh = 0x1748;
    static constexpr uint32_t kReleaseRateSide1 = 0x174C, kReleaseRateSide0 = 0x1750;
    static constexpr uint32_t kTiltPerRate = 0x1754;
    static constexpr uint32_t kRiseGrowth = 0x1758;
    static constexpr uint32_t kRiseLiftUp = 0x175C, kRiseLiftDown = 0x1760;  // by the sign of speed y
    static constexpr uint32_t kHoverStepX = 0x1764, kHoverStepY = 0x1768;
    static constexpr uint32_t kCarriedScaleFloor = 0x176C, kCarriedShrink = 0x1770;
    static constexpr uint32_t kDropGravity = 0x1774, kCarriedDepth = 0x1778, kCarriedScale = 0x177C;
    static constexpr uint32_t kHopGravity = 0x1780, kRideDepth = 0x1784;

    static constexpr uint32_t kServiceSlot = 30;
    static constexpr uint32_t kStartRiding = 0, kDrop = 1;  // service requests
    static constexpr uint16_t kPusherKind = 0x400C;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kFalling = 0, kHopping = 1, kCarried = 2, kRising = 3, kHovering = 4;
    static constexpr uint8_t kRiderState = 33, kRiderLastMode = 7;
    static constexpr uint32_t kTouchSound = 540, kLeanSound = 165;
    static constexpr float kArm = 17.0f;
    // Contact bits of the rider's work: on the floor, blocked in +x, in -x,
    // and moving up.
    static constexpr uint32_t kFloorBits = 0x700, kBlockedPlusX = 0xF0000, kBlockedMinusX = 0xF00000,
                              kBlockedUp = 0x3000;
};

// 20 bytes, cleared at the set-up.
struct LifterWork {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<float> thrust{0x0};
    static constexpr Field<int32_t> side{0x4};
    static constexpr Field<float> tilt_rate{0x8};
    static constexpr Field<int32_t> stick_active{0xC};
    static constexpr Field<float> lean_speed{0x10};
};

}  // namespace game
