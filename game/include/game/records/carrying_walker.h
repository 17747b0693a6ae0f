// game/include/game/records/carrying_walker.h
// The five-part walker that produces, holds and releases an object: the
// offsets of its overlay's image and its work record. Its pose and
// placement entries have the layout of ChildPose (jumping_body.h).
#pragma once

#include "game/record.h"

namespace game {

// Offsets in the overlay's image.
struct CarryingWalkerOverlay {
    static constexpr uint32_t kCodeSize = 0x2CC0;
    static constexpr uint16_t kBodyKind = 0x4557, kLegKind = 0x4558, kMiddleKind = 0x46EB, kHeldKind = 0x4559;
    static constexpr uint16_t kGrabberKind = 0x400C;  // its touch makes the walker let go
    static constexpr uint32_t kReactions = 0xF70;     // routine per probe 0-3
    static constexpr uint32_t kReactingProbes = 4;
    static constexpr uint32_t kFloorEdgeProbe = 4;
    static constexpr uint32_t kMotions = 0x1034;  // pointer per sub-state 0-4
    static constexpr uint32_t kPoses = 0x1048, kPoseSetSize = 120;
    static constexpr uint32_t kPlacements = 0x26C8;    // the held object's, by action step
    static constexpr uint32_t kMiddleFrames = 0x27D0;  // u32 per pose set
    static constexpr uint32_t kWalkPoses = 0x2890;     // u32 pose set per step 0-13
    static constexpr uint32_t kTurnPoses = 0x28D0;     // u32 pose set per step, 0 ends
    static constexpr uint32_t kTurnFrames = 0x2910, kTurnFramesRow = 32;
    static constexpr uint32_t kActionPoses = 0x2950, kActionFrames = 0x2A54;  // u32 per step 0-63
    static constexpr uint32_t kGraphics = 0x2B58;
    static constexpr uint32_t kStates = 0x2B60, kStateRow = 20;
    static constexpr int32_t kWalkSteps = 14, kActionSteps = 64, kCoolDown = 200;
    static constexpr int32_t kProduceStep = 2, kLastPlacedStep = 11, kReleaseStep = 15;
    static constexpr uint32_t kStepSound = 571, kProduceSound = 597, kReleaseSound = 572;
    static constexpr uint8_t kLetGoEvent = 255;
};

// The body's work record.
struct CarryingWalkerWork {
    static constexpr uint32_t kSize = 44;
    static constexpr ArrayField<uint32_t, 5> parts{0x00};
    static constexpr Field<uint32_t> held{0x14};  // the produced object while held
    static constexpr Field<int32_t> cool_down{0x18};
    static constexpr Field<int32_t> step_frames{0x1C};
    static constexpr Field<int32_t> step{0x20};
    static constexpr Field<int32_t> landed{0x24};
    static constexpr Field<int32_t> pose_set{0x28};
};

// The held object's work record as the walker sees it.
struct CarriedObjectWork {
    static constexpr Field<int32_t> let_go{0x0};  // 1 once the walker let go of it
};

}  // namespace game
