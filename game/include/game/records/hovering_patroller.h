// game/include/game/records/hovering_patroller.h
// The hovering patroller: the data of its overlay (offsets in its image,
// whose contents come with it) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct HoveringPatrollerOverlay {
    static constexpr uint32_t kCodeSize = 0x910;
    static constexpr uint32_t kGraphics = 0x910;         // the kind's display data
    static constexpr uint32_t kSequences = 0xBF4;        // 20-byte step entries by sequence index
    static constexpr uint32_t kStepTables = 0xC44;       // by sequence: address of its 12-byte steps
    static constexpr uint32_t kDropParams = 0xC54;       // handed with the dropped kind to the drop service
    static constexpr uint32_t kMotionTables = 0xC78;     // by sub-mode: address of 12-byte motions by facing
    static constexpr uint32_t kSubModeSequence = 0xC88;  // by sub-mode: s32 sequence index
    static constexpr uint32_t kStateTable = 0xC98;       // routine word at 16 x mode + 4 x sub-mode
    static constexpr uint32_t kStateRow = 16;
    static constexpr uint32_t kBurstSpeed = 0xCD0;  // f32, negated facing left
    static constexpr uint32_t kBurstDepth = 0xCD4;  // f32, taken from z

    static constexpr uint32_t kStepSize = 12;    // f32 scale x, scale y, angle
    static constexpr uint32_t kMotionSize = 12;  // f32 target x speed, x step, y step

    static constexpr uint8_t kModePlay = 1;
    static constexpr uint8_t kPatrol = 0, kTurnFirst = 1, kTurnSecond = 2, kFire = 3;
    static constexpr int32_t kStopCycle = 8, kTurnCycle = 10;
    static constexpr int32_t kFireStep = 21;
    static constexpr uint32_t kTableSound = 24;
    static constexpr uint32_t kShotSound = 55;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kNoFreeColumn = 10;
    static constexpr float kBob = 3.0f;
    static constexpr float kMuzzleX = 41.0f, kMuzzleY = 7.0f;
    static constexpr float kBurstSize = 2.0f;
    static constexpr uint32_t kBurstSlot = 4, kDropSlot = 6, kShotSlot = 14;
    static constexpr uint32_t kDroppedKind = 0x400E;
};

struct HoveringPatrollerWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<uint32_t> mesh{0x0};   // grid mesh block, 0 = none
    static constexpr Field<int32_t> shots{0x4};   // fired in this leg
    static constexpr Field<uint32_t> steps{0x8};  // the playing sequence's step table
};

}  // namespace game
