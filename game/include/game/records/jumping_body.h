// game/include/game/records/jumping_body.h
// The jumping body that carries a ring of pieces and two passive parts:
// the offsets of its overlay's image and the work records of the body and
// of the ring.
#pragma once

#include "game/record.h"

namespace game {

// Offsets in the overlay's image.
struct JumpingBodyOverlay {
    static constexpr uint32_t kCodeSize = 0x3000;
    static constexpr uint16_t kRingKind = 0x454F, kPartKind = 0x4551, kBodyKind = 0x455A;
    static constexpr uint16_t kChildIdLow = 0x2400;

    // The ring's draw data: texture, palette and mesh list.
    static constexpr uint32_t kRingTexture = 0x2500, kRingPalette = 0x2700, kRingMesh = 0x2740;
    static constexpr uint32_t kRingGraphics = 0x2758;
    // Child poses: three 24-byte entries (ring, part, part) per pose index.
    static constexpr uint32_t kChildPoses = 0x2768, kChildPoseSetSize = 72;
    // s32 pose index per frame of each animation.
    static constexpr uint32_t kAnimations[4] = {0x2B10, 0x2B44, 0x2B58, 0x2B90};
    static constexpr int32_t kLastFrame[4] = {12, 4, 9, 15};
    // f32 by remaining pieces 0-12.
    static constexpr uint32_t kLaunchSpeedY = 0x2BD0, kLaunchStepY = 0x2C04, kLaunchSpeedX = 0x2C6C;
    // s32 first frame of the landing animation by the pose at touchdown.
    static constexpr uint32_t kLandingFrames = 0x2CA0;
    // Step routine of each animation id, fighting and falling.
    static constexpr uint32_t kFightSteps = 0x2CB8, kFallSteps = 0x2CC8;
    static constexpr uint32_t kBodyStates = 0x2CD8, kBodyStateRow = 36;
    static constexpr uint32_t kPartGraphics = 0x2D20;
    static constexpr uint32_t kPartStates = 0x2D30, kPartStateRow = 8;
    static constexpr uint32_t kPieceArgs = 0x2D40, kPieceScaleArgs = 0x2D4C;  // 3 words each
    static constexpr uint32_t kRingStates = 0x2D58, kRingStateRow = 8;
    static constexpr uint32_t kStartStepY = 0x2D70, kEffectDepth = 0x2D74;
    static constexpr uint32_t kDrawTurnIn = 0x2D78, kDrawTurnOut = 0x2D7C;
    static constexpr uint32_t kHitWobbleSpeed = 0x2D80;
    static constexpr uint32_t kScalePerPiece = 0x2D84, kBaseScale = 0x2D88;
    static constexpr uint32_t kRestWobbleSpeed = 0x2D8C, kWobbleDecay = 0x2D90;
    static constexpr uint32_t kScaleStepUp = 0x2D94, kScaleStepDown = 0x2D98;

    static constexpr uint32_t kPieceServiceSlot = 23;  // (3-float position, 3-float scale) -> piece or 0
    static constexpr uint8_t kPieceTakenMode = 100;
    static constexpr int32_t kMaxPieces = 12;
    static constexpr uint32_t kBodySound = 102, kLaunchSound = 521, kPieceSound = 522;
};

// One child's place in a pose.
struct ChildPose {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<int32_t> x{0x00}, y{0x04};
    static constexpr Field<float> scale_x{0x08}, scale_y{0x0C}, angle{0x10};
    static constexpr Field<uint32_t> facing_xor{0x14};
};

// The body's work record.
struct JumpingBodyWork {
    static constexpr uint32_t kSize = 36;
    static constexpr ArrayField<uint32_t, 3> children{0x00};  // ring, part, part; 0 when missing
    static constexpr Field<uint32_t> ring{0x00};
    static constexpr Field<int32_t> pose{0x0C};         // child-pose set
    static constexpr Field<int32_t> frame{0x10};        // in the current animation
    static constexpr Field<int32_t> frames_left{0x14};  // on the current frame
    static constexpr Field<int32_t> repeats{0x18};      // of the airborne loop; never tested
    static constexpr Field<int32_t> animation{0x1C};    // 0-3
    static constexpr Field<int32_t> ring_empty{0x20};   // raised by the ring
};

// The ring's work record.
struct PieceRingWork {
    static constexpr uint32_t kSize = 152;
    static constexpr Field<float> wobble_angle{0x40};  // degrees
    static constexpr Field<float> stretch{0x44}, squash{0x48}, rest{0x4C};
    static constexpr Field<float> stretch_speed{0x50};
    static constexpr ArrayField<uint32_t, 12> pieces{0x54};  // 0 for an empty slot
    static constexpr Field<int32_t> count{0x84};
    static constexpr Field<float> target_scale{0x90};
};

}  // namespace game
