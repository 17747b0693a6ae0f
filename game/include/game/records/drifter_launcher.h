// The drifter launcher, the drifters it fires and the five part kinds
// both pose: their work records, a frame record's part entry and the data
// of their overlay (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 76 bytes, a heap block.
struct DrifterLauncherWork {
    static constexpr uint32_t kSize = 76;
    static constexpr uint32_t kParts = 4;
    static constexpr ArrayField<uint32_t, kParts> parts{0x00};  // 0x462B, 0x4629, 0x4629, 0x462C
    static constexpr Field<uint32_t> frame{0x10};               // the current frame record
    static constexpr Field<int32_t> step{0x14};                 // of the running sequence
    static constexpr Field<int32_t> ticks{0x18};                // frames spent in the step
    static constexpr Field<int32_t> fire_step{0x1C};            // 0..20
    static constexpr Field<int32_t> firing{0x20};               // 1 while a firing cycle runs
    static constexpr Field<float> turn_rate{0x24};              // degrees a frame
    static constexpr ArrayField<float, 2> push{0x28};           // added to the velocity every frame
    static constexpr Field<float> sine{0x30};                   // of minus the angle
    static constexpr Field<float> cosine{0x34};                 // of the angle
    static constexpr ArrayField<float, 2> to_player{0x38};
    static constexpr Field<float> player_cosine{0x40};  // between the velocity and the way to the player
    static constexpr Field<int32_t> jitter_countdown{0x44};
    static constexpr Field<float> jitter{0x48};
};

// 36 bytes, inline.
struct FiredDrifterWork {
    static constexpr uint32_t kSize = 36;
    static constexpr uint32_t kParts = 2;
    static constexpr ArrayField<uint32_t, kParts> parts{0x00};  // 0x462D, 0x462E
    static constexpr Field<uint32_t> frame{0x08};
    static constexpr Field<int32_t> step{0x0C};
    static constexpr Field<int32_t> ticks{0x10};
    static constexpr Field<float> part_scale{0x14};
    static constexpr Field<float> spin{0x18};
    static constexpr ArrayField<float, 2> pull{0x1C};  // set every frame from the tile under it
};

// 32 bytes: where a part stands in a frame record.
struct DrifterPartEntry {
    static constexpr uint32_t kSize = 32;
    static constexpr Field<float> x{0x00}, y{0x04}, scale_x{0x08}, scale_y{0x0C}, angle{0x10};
    static constexpr Field<int32_t> flip{0x14};  // non-zero: the part faces the other way
    static constexpr Field<int32_t> slot{0x18};  // the part word of the work record
    static constexpr Field<int32_t> pose{0x1C};  // negative: hidden
};

// A sequence step: the frame record shown and for how many frames.
struct DrifterSequenceStep {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<uint32_t> frame{0x0}, duration{0x4};
};

struct DrifterLauncherOverlay {
    static constexpr uint32_t kCodeSize = 0x2650;

    static constexpr uint16_t kLauncherKind = 0x4628, kArmKind = 0x4629, kDrifterKind = 0x462A, kHeadKind = 0x462B,
                              kTailKind = 0x462C, kDrifterFinKind = 0x462D, kDrifterTailKind = 0x462E;
    static constexpr uint16_t kPlayerKind = 0x4001, kBreakerKind = 0x45D9, kVanishKind = 0x400E;
    static constexpr uint16_t kOwnClass = 0x2000;

    // Frame records and sequences.
    static constexpr uint32_t kLauncherFrames = 0x2650, kLauncherFrameSize = 128;
    static constexpr uint32_t kDrifterFrames = 0x3150, kDrifterFrameSize = 64;
    static constexpr uint32_t kSequenceA = 0x3790, kSequenceASteps = 16;
    static constexpr uint32_t kSequenceB = 0x3810, kSequenceBSteps = 6;
    static constexpr uint32_t kDrifterSequence = 0x3840, kDrifterSequenceSteps = 25;
    static constexpr uint32_t kLauncherPartZ = 0x3908, kDrifterPartZ = 0x3918;

    // The parts' display data and state tables (one word a mode + sub-state).
    static constexpr uint32_t kHeadGraphics = 0x3920, kHeadStates = 0x3928;
    static constexpr uint32_t kArmGraphics = 0x3930, kArmStates = 0x3938;
    static constexpr uint32_t kTailGraphics = 0x3940, kTailStates = 0x3948;
    static constexpr uint32_t kFinGraphics = 0x39AC, kFinStates = 0x39B4;
    static constexpr uint32_t kDrifterTailGraphics = 0x39BC, kDrifterTailStates = 0x39C4;

    static constexpr uint32_t kDrifterMotions = 0x397C;  // a descriptor array a sub-state
    static constexpr uint32_t kVanishSize = 0x3988;      // 3 words for the vanish effect
    static constexpr uint32_t kDrifterStates = 0x3994, kDrifterStateRow = 12;
    static constexpr uint32_t kLauncherMotions = 0x3A24;
    static constexpr uint32_t kFireScales = 0x3A2C;      // {scale x, scale y}
    static constexpr uint32_t kFireScaleIndex = 0x3A74;  // u32 by firing step
    static constexpr uint32_t kLaunchOffsets = 0x3AC8;   // {x, y} by facing
    static constexpr uint32_t kLauncherStates = 0x3AD8, kLauncherStateRow = 8;

    // f32 constants.
    static constexpr uint32_t kEffectDrop = 0x3B0C, kEffectFall = 0x3B10, kOpenPull = 0x3B14;
    static constexpr uint32_t kSpinDecay = 0x3B18, kDriftPush = 0x3B1C, kDriftDragSquare = 0x3B20, kDriftDrag = 0x3B24,
                              kDriftLow = 0x3B28, kDriftHigh = 0x3B2C;
    static constexpr uint32_t kDriftEmitDrop = 0x3B30;
    static constexpr uint32_t kChaseHigh = 0x3B34, kChaseLow = 0x3B38, kChaseThrust = 0x3B3C;
    static constexpr uint32_t kChaseDragSquare = 0x3B40, kChaseDrag = 0x3B44, kPulseEmitDrop = 0x3B48;
    static constexpr uint32_t kPartScale = 0x3B4C, kLauncherEmitDrop = 0x3B50, kJitterSpread = 0x3B54;
    static constexpr uint32_t kLaunchHigh = 0x3B58, kLaunchLow = 0x3B5C, kLaunchSpeed = 0x3B60;
    static constexpr uint32_t kLaunchAngle = 0x3B64, kLaunchAngleFacing = 0x3B68;
    static constexpr uint32_t kSteerGain = 0x3B6C;
    static constexpr uint32_t kSteerDecaySquare = 0x3B70, kSteerDecay = 0x3B74;
    static constexpr uint32_t kSteerBackSquare = 0x3B78, kSteerBack = 0x3B7C;
    static constexpr uint32_t kThrust = 0x3B80, kThrustFacing = 0x3B84;
    static constexpr uint32_t kSpeedLow = 0x3B88, kSpeedHigh = 0x3B8C;
    static constexpr uint32_t kSwimDragSquare = 0x3B90, kSwimDrag = 0x3B94;
    static constexpr uint32_t kAimHigh = 0x3B98, kAimLow = 0x3B9C, kRangeCosine = 0x3BA0;

    // The looping engine sound and the one-shots.
    static constexpr uint32_t kEngineRow = 97;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kLaunchSound = 113, kDefeatSound = 114;

    // Service slots: the effect request, the vanish effect, the emitter.
    static constexpr uint32_t kEffectSlot = 4, kVanishSlot = 6, kEmitSlot = 28;

    static constexpr int32_t kFireCountdown = 300, kFireSteps = 20, kLaunchStep = 5;
    static constexpr int32_t kJitterFrames = 180;
    static constexpr int32_t kLauncherEmitPeriod = 48, kDriftEmitPeriod = 60, kPulseEmitPeriod = 20;
    static constexpr int32_t kDrifterStartFrames = 3;
    static constexpr int32_t kPulseFirstStep = 12, kPulseLastStep = 15;
    static constexpr float kRangeSquared = 25600.0f;
};

}  // namespace game
