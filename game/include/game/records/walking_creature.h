// game/include/game/records/walking_creature.h
// The four-variant walking creature: its work record and the data of its
// overlay (offsets in its image, whose contents come with it).
#pragma once

#include "game/record.h"

namespace game {

struct WalkingCreatureWork {
    static constexpr uint32_t kSize = 52;
    static constexpr Field<int32_t> turn_cooldown{0x00};  // frames before walls and ledges count again
    static constexpr Field<int32_t> hop_timer{0x04};
    static constexpr Field<int32_t> on_ground{0x0C};
    static constexpr Field<int32_t> step_index{0x14};  // of the table-driven idles
    static constexpr Field<int32_t> step_left{0x18};
    static constexpr Field<int32_t> emerge_phase{0x20};  // 0 no ground yet, 1 inside it, 2 out
    static constexpr Field<int32_t> kept_facing{0x28};
    static constexpr Field<float> ground_y{0x2C};            // the local y it was made at
    static constexpr Field<uint8_t> return_sub_state{0x30};  // after the toggle hop
    // Words the init clears: +0x00..+0x18 and +0x20..+0x28.
    static constexpr uint32_t kClearedA = 0x00, kClearedAEnd = 0x1C, kClearedB = 0x20, kClearedBEnd = 0x2C;
};

struct WalkingCreatureOverlay {
    static constexpr uint32_t kCodeSize = 0x1840;
    static constexpr uint32_t kMotions = 0x1BB0;        // word per sub-state: its descriptors, one per facing
    static constexpr uint32_t kFiveCodes = 0x1C10;      // u16 frame code per step of the five-step idle
    static constexpr uint32_t kFiveLengths = 0x1C1C;    // s32 frames per step
    static constexpr uint32_t kSixLengths = 0x1C30;     // of the six-step idle
    static constexpr uint32_t kSixCodes = 0x1C48;       // u8
    static constexpr uint32_t kThreeLengths = 0x1C50;   // of the three-step idle
    static constexpr uint32_t kThreeCodes = 0x1C5C;     // u8
    static constexpr uint32_t kEntries = 0x1C60;        // ObjStateEntry records
    static constexpr uint32_t kProbeHandlers = 0x1D28;  // routine word per probe 0..3
    static constexpr uint32_t kHandledProbes = 4;
    static constexpr uint32_t kDrawFlags = 0x1D48;     // word per facing
    static constexpr uint32_t kPuffX = 0x1D50;         // f32 per facing
    static constexpr uint32_t kNear = 0x1D58;          // f32: how near the player counts
    static constexpr uint32_t kEntryIndexes = 0x1D5C;  // s32 per sub-state
    static constexpr uint32_t kStateTable = 0x1D84;    // routine word at 40 * mode + 4 * sub-state
    static constexpr uint32_t kStateRow = 40;
    static constexpr uint32_t kPuffZ = 0x1DE0;      // f32: the puff this far in front
    static constexpr uint32_t kHopStep = 0x1DE4;    // f32: speed step of a hop
    static constexpr uint32_t kLanding = 0x1DE8;    // f32: a hop lands this far below the ground height
    static constexpr uint32_t kJumpDepth = 0x1DEC;  // f32: z while the jump falls
    static constexpr uint16_t kKindWalkTurned = 0x417E, kKindWalk = 0x417F, kKindIdleTurned = 0x4180,
                              kKindIdle = 0x4181;
    static constexpr int32_t kSoundRow = 53;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kPuffSlot = 4;
    static constexpr int32_t kTurnCooldown = 100;
    static constexpr uint32_t kLedgeProbe = 4;
    static constexpr uint8_t kMode = 1;
    // Sub-states the routines send it to (their routines are the table's).
    static constexpr uint8_t kStartWalk = 1, kAfterJump = 2, kWalking = 3, kAfterThreeStep = 4, kStartIdle = 4,
                             kTurnToPlayer = 5, kAfterSixStep = 6, kHopNear = 7, kJump = 8, kToggleHop = 9;
};

}  // namespace game
