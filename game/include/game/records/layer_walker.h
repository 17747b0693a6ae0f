// game/include/game/records/layer_walker.h
// The layer walker: a hidden body that walks with five attached parts it
// poses every frame, follows the player between the stage's depth layers,
// blocks it like a wall and stops to play a long pose sequence when the
// player comes close. The data of its overlay (offsets in its image, whose
// contents come with it) and the body's work record.
#pragma once

#include "game/record.h"

namespace game {

struct LayerWalkerOverlay {
    static constexpr uint32_t kCodeSize = 0x1280;
    static constexpr uint32_t kPoses = 0x1280;  // five LayerWalkerPart per pose
    static constexpr uint32_t kPoseSize = 120;
    static constexpr uint32_t kWalkFrames = 0x2270;  // 8 bytes a frame, word 0 the pose
    static constexpr uint32_t kStopFrames = 0x2350;
    static constexpr uint32_t kFrameSize = 8;
    static constexpr int32_t kWalkLast = 27, kStopLast = 36;
    static constexpr uint32_t kBodyGraphics = 0x2478;
    static constexpr uint32_t kPartKinds = 0x2488;     // five u16
    static constexpr uint32_t kPartRoutines = 0x2494;  // five routine words, run on the new part
    static constexpr uint32_t kPartDepths = 0x24A8;    // five words: the part's initial z
    // Display and state tables of the part kinds (two rows of two words).
    static constexpr uint32_t kKnockableGraphics = 0x24BC, kKnockableStates = 0x24CC;
    static constexpr uint32_t kPartAGraphics = 0x24DC, kPartAStates = 0x24EC;
    static constexpr uint32_t kPartBGraphics = 0x24FC, kPartBStates = 0x250C;
    static constexpr uint32_t kPartCGraphics = 0x251C, kPartCStates = 0x252C;
    static constexpr uint32_t kPartStateRow = 8;
    static constexpr uint32_t kBodyStates = 0x253C;  // two rows of five words
    static constexpr uint32_t kBodyStateRow = 20;
    static constexpr uint32_t kBodyFallStep = 0x2570, kKnockableFallStep = 0x2574;  // f32
    static constexpr uint32_t kNearDepth = 0x2578, kFarDepth = 0x257C;              // f32: z on layer 1, else

    static constexpr uint16_t kBodyKind = 0x4536, kPartAKind = 0x4537, kKnockableKind = 0x453B, kPartBKind = 0x4565,
                              kPartCKind = 0x4590;
    static constexpr uint16_t kPartIdLow = 0x2400;
    static constexpr uint32_t kParts = 5;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kWalk = 1, kStopping = 2, kWaiting = 3, kResuming = 4;
    static constexpr uint8_t kThrownMode = 104;
    static constexpr float kReach = 128.0f;
    static constexpr int32_t kWaitFrames = 300, kResumeFrames = 20, kStepSoundFrames = 16;
    static constexpr int32_t kStepSound = 56, kStopSound = 57, kResumeSound = 58, kKnockSound = 36;
    static constexpr uint32_t kKnockEffectSlot = 6;
    static constexpr uint32_t kKnockEffectKind = 0x400E;
    static constexpr uint8_t kKnockStrength = 50, kKnockHold = 10, kKnockDecay = 9;
};

// One part's place in a pose.
struct LayerWalkerPart {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<int32_t> x{0x00}, y{0x04};
    static constexpr Field<float> scale_x{0x08}, scale_y{0x0C}, angle{0x10};
};

struct LayerWalkerWork {
    static constexpr uint32_t kSize = 56;
    static constexpr ArrayField<uint32_t, 5> parts{0x00};
    static constexpr Field<int32_t> pose{0x14};
    static constexpr Field<int32_t> frame{0x18};  // in the walk or the stop sequence
    static constexpr Field<int32_t> hold{0x1C};   // frames the current one is held
    static constexpr Field<uint8_t> layer{0x20};
    static constexpr Field<int16_t> active{0x22};  // 0: no contact, push or trigger
    static constexpr Field<int32_t> wait{0x24};
    static constexpr Field<float> start_y{0x30};
    static constexpr int32_t kStartHold = 3;
    static constexpr uint8_t kStartLayer = 2;
};

}  // namespace game
