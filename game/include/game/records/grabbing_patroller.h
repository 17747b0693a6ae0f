// game/include/game/records/grabbing_patroller.h
// The patroller that reaches out with a grab part: the work records of the
// body and of the grab part, the entries of its placement and sequence
// tables, and the data of their overlay (offsets in its image, whose
// contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 68 bytes from the heap: the body's.
struct GrabbingPatrollerWork {
    static constexpr uint32_t kSize = 68;
    static constexpr uint32_t kChildren = 4;
    // Children 0-1 kind 0x4649, 2 kind 0x464A, 3 the grab part (0x4635).
    static constexpr uint32_t kGrabChild = 3;
    static constexpr ArrayField<uint32_t, kChildren> children{0x00};
    static constexpr Field<uint32_t> grab{0x0C};
    static constexpr Field<uint32_t> pose{0x10};  // the sequence value shown: a placement row
    static constexpr Field<int32_t> step{0x14};   // sequence index
    static constexpr Field<int32_t> hold{0x18};   // frames left of the current entry
    static constexpr Field<float> speed{0x1C};
    static constexpr Field<float> heading{0x24};  // the angle it turns toward, degrees
    static constexpr Field<float> min_y{0x28}, max_y{0x2C}, min_x{0x30}, max_x{0x34};
    static constexpr Field<float> home_x{0x38}, home_y{0x3C};
    static constexpr Field<int32_t> return_frames{0x40};  // countdown of the return
};

// 16 bytes, in the grab part's inline work area.
struct GrabPartWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<float> reach{0x0};
    // 0 rest, 1 extend, 2 retract.
    static constexpr Field<int32_t> sub_step{0x4};
    static constexpr Field<int32_t> caught{0x8};  // 1 once it has taken the player over
    static constexpr Field<int32_t> rest{0xC};    // frames before it may catch again
    static constexpr int32_t kRest = 0, kExtend = 1, kRetract = 2;
};

// One child's entry of a placement row (three a row, one per child 0-2).
struct GrabbingPatrollerPlacement {
    static constexpr uint32_t kSize = 24, kRowSize = 72;
    static constexpr Field<float> x{0x00}, y{0x04};              // of the body's unscaled, unturned frame
    static constexpr Field<float> scale_x{0x08}, scale_y{0x0C};  // factors of the body's scale
    static constexpr Field<float> angle{0x10};                   // added to the body's
    static constexpr Field<int32_t> facing{0x14};
};

// A sequence entry: the placement row shown, and for how many frames more.
struct GrabbingPatrollerStep {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<uint32_t> pose{0x0};
    static constexpr Field<int32_t> hold{0x4};
};

struct GrabbingPatrollerOverlay {
    static constexpr uint32_t kCodeSize = 0x1D70;
    static constexpr uint32_t kClawList = 0x1E20;  // called at the end of the grab part's draw
    static constexpr uint32_t kPlacements = 0x1E48;
    // Sequences: A and B go round (4 entries), C-F run once to their last.
    static constexpr uint32_t kSequenceA = 0x34C8, kSequenceB = 0x34E8, kSequenceC = 0x3508, kSequenceD = 0x36C0,
                              kSequenceE = 0x38C0, kSequenceF = 0x3970;
    static constexpr int32_t kCyclicLast = 3, kLastC = 54, kLastD = 63, kLastE = 21, kLastF = 20;
    static constexpr uint32_t kChildDepths = 0x3A18;  // f32 a child
    static constexpr uint32_t kChildGraphics = 0x3A28;
    static constexpr uint32_t kGrabSubSteps = 0x3A30;  // a routine word a sub-step value
    static constexpr uint32_t kStateTable = 0x3A3C, kStateRow = 48;
    // The grab part's six vertices: the template of all, the texture s of
    // each pair along it and the texture t of its two edges (s16 each).
    static constexpr uint32_t kVertexTemplate = 0x3AA0, kPairS = 0x3AB0, kEdgeT = 0x3ABC;
    static constexpr uint32_t kSmallestScale = 0x3AC4, kShrinkStep = 0x3AC8, kVanishDepth = 0x3ACC;

    static constexpr uint16_t kBodyKind = 0x4634, kGrabKind = 0x4635, kRingKind = 0x4649, kTailKind = 0x464A;
    static constexpr uint16_t kVanishKind = 0x400E;
    static constexpr uint32_t kVanishSlot = 6;
    static constexpr uint16_t kChildClass = 0x2000;
    static constexpr uint8_t kMode = 1;
    // Sub-states of mode 1.
    static constexpr uint32_t kRingState = 1, kTailState = 2, kGrabState = 3, kPatrolState = 4, kReachState = 5,
                              kRetractState = 6, kBackState = 7, kCarryState = 8, kReturnState = 9, kSettleState = 10,
                              kEndState = 11;
    static constexpr int32_t kRetractAtStep = 12;
    static constexpr uint8_t kThrownMode = 104;  // an object in flight: it strikes the body
    static constexpr uint32_t kLoopRow = 57;
    static constexpr int16_t kNoColumn = 10;  // sound_column while no loop plays
    static constexpr uint32_t kReachSound = 109, kCarrySound = 110, kSettleSound = 111, kEndSound = 141;
    static constexpr float kMinReach = 16.0f, kMaxReach = 96.0f, kMinReachStep = 1.0f, kMaxReachStep = 8.0f;
    static constexpr float kHalfHeight = 48.0f, kHalfWidth = 128.0f, kSpeed = -0.5f;
    static constexpr float kNear = 96.0f, kFacing = 10.0f, kTurn = 2.0f;
    static constexpr float kSettleTurn = 8.0f, kSettleFacing = 30.0f;
    static constexpr float kClawLength = 16.0f, kArmHalfWidth = 8.0f;
    static constexpr int32_t kReturnFrames = 180;
};

}  // namespace game
