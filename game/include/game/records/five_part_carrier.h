// game/include/game/records/five_part_carrier.h
// The carrier body with its five parts and the spawner that sends new
// bodies in: the body's work record, the pose records it places its parts
// from, and the data of their overlay (offsets in its image, whose
// contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 32 bytes, in the body's inline work area.
struct FivePartCarrierWork {
    static constexpr uint32_t kSize = 32;
    static constexpr uint32_t kParts = 5;
    // The parts by their number 0-4: 0x4643, 0x4642, 0x4644, 0x4641 (the
    // load) and 0x4648 (hung from the load, not from the body); 0 = none.
    static constexpr uint32_t kLoadPart = 3, kHangerPart = 4;
    static constexpr ArrayField<uint32_t, kParts> parts{0x00};
    static constexpr Field<uint32_t> load{0x0C};
    static constexpr Field<uint32_t> hanger{0x10};
    static constexpr Field<uint32_t> pose_record{0x14};  // of the current pose entry
    static constexpr Field<int32_t> pose_index{0x18};
    static constexpr Field<int32_t> pose_frames{0x1C};  // frames shown of the current entry
};

// One part's placement in a pose record (28 bytes a part, parts in their
// number order).
struct FivePartCarrierPlacement {
    static constexpr uint32_t kSize = 28;
    static constexpr Field<float> x{0x00}, y{0x04};              // of the body's unscaled frame
    static constexpr Field<float> scale_x{0x08}, scale_y{0x0C};  // factors of the body's scale
    static constexpr Field<float> angle{0x10};
    static constexpr Field<uint32_t> frame{0x14};  // the part's pose number
};

// A pose sequence entry: the pose record shown and for how many frames.
struct FivePartCarrierPoseStep {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<uint32_t> pose{0x0};
    static constexpr Field<int32_t> frames{0x4};
};

struct FivePartCarrierOverlay {
    static constexpr uint32_t kCodeSize = 0x1650;
    // Pose records of the body without its load (three parts) and with it
    // (all five), and their sequences.
    static constexpr uint32_t kEmptyPoses = 0x1650, kEmptyPoseSize = 84;
    static constexpr uint32_t kLoadedPoses = 0x18F0, kLoadedPoseSize = 140;
    static constexpr uint32_t kLoadedSequence = 0x223C;
    static constexpr int32_t kLoadedLastStep = 16;
    static constexpr uint32_t kEmptySequence = 0x22C4;
    static constexpr int32_t kEmptyLastStep = 7;
    static constexpr uint32_t kPartDepths = 0x2304;    // f32 a part number: its depth on the body
    static constexpr uint32_t kLoadGraphics = 0x2318;  // parts 0x4641 and 0x4648
    static constexpr uint32_t kPartMotions = 0x234C;   // a word a sub-state: an array of motion descriptors
    static constexpr uint32_t kBreakArgs = 0x2354;     // handed on with the broken load's replacement
    static constexpr uint32_t kLoadStates = 0x235C;    // two words a mode
    static constexpr uint32_t kPartAGraphics = 0x236C, kPartAStates = 0x2374;  // 0x4643
    static constexpr uint32_t kPartBGraphics = 0x237C, kPartBStates = 0x2384;  // 0x4642
    static constexpr uint32_t kPartCGraphics = 0x238C, kPartCStates = 0x2394;  // 0x4644
    static constexpr uint32_t kSpawnerStates = 0x239C;
    static constexpr uint32_t kBodyMotions = 0x23FC;
    static constexpr uint32_t kBodyStates = 0x2404;  // two words a mode

    static constexpr uint16_t kBodyKind = 0x4640, kSpawnedBodyKind = 0x4707, kSpawnerKind = 0x4706;
    static constexpr uint16_t kLoadKind = 0x4641, kPartBKind = 0x4642, kPartAKind = 0x4643, kPartCKind = 0x4644;
    static constexpr uint16_t kHangerKind = 0x4648;
    static constexpr uint16_t kBrokenLoadKind = 0x4008;  // what the stage puts in a broken load's place
    static constexpr uint16_t kFadingPairKind = 0x4018;
    static constexpr uint16_t kPartClass = 0x2000, kSpawnedClass = 0x0400;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kLoadedSubState = 0, kEmptySubState = 1;
    static constexpr int32_t kSpawnWait = 500, kRetryWait = 60;
    static constexpr float kSpawnX = 32.0f, kSpawnY = 42.0f;
    static constexpr float kReachHeight = 32.0f, kReachWidth = 64.0f;
    static constexpr int32_t kNearEdge = 0, kFarEdge = 320;
    static constexpr int16_t kSurfaceShift = 5;
    static constexpr uint32_t kWingSound = 77, kBreakSound = 81;
};

}  // namespace game
