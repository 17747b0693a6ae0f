// game/include/game/records/shared_states.h
// Game data of the mode and sub-state setter, the shared states, the slot
// counter and the pick-up tally: tables indexed by sub-state, by request
// index or by pick-up value, the chains the state handlers start and the
// constants they read.
#pragma once

#include "game/record.h"

namespace game {

// Per-sub-state tables (sub-states 0..79).
struct SubStateTables {
    static constexpr uint32_t kCount = 80;
    static constexpr uint8_t kSpecialClass = 2;                         // stored as 0 in a few situations
    static constexpr GlobalArray<uint32_t, kCount> blocks{0x8009E3F4};  // 24-byte parameter block
    static constexpr GlobalArray<uint8_t, kCount> classes{0x8009E534};
    static constexpr GlobalArray<uint8_t, kCount> sounding{0x8009E584};
    static constexpr GlobalArray<uint8_t, kCount> sub_bytes{0x8009E5D4};
    static constexpr GlobalArray<uint8_t, kCount> flags{0x8009E624};
    static constexpr GlobalArray<uint8_t, kCount> probe_shapes{0x8009E674};
};

// Tables of the shared-state setters and of the table-driven takeover.
struct SharedStateTables {
    static constexpr GlobalArray<uint32_t, 2> contact_handlers{0x8009E818};  // by request index
    static constexpr GlobalArray<uint32_t, 16> takeover_priorities{0x8009E820};
    // By takeover entry: the sub-state, the per-frame routine and the entry
    // routine.
    static constexpr GlobalArray<uint8_t, 16> entry_sub_states{0x8009E6CC};
    static constexpr GlobalArray<uint32_t, 14> entry_frames{0x8009E6DC};
    static constexpr GlobalArray<uint32_t, 14> entry_routines{0x8009E714};
    static constexpr uint32_t kEntryFixedCamera = 10, kEntryFlagHold = 13;
    // Spawn arguments by the top two bits of the stage flags.
    static constexpr GlobalArray<uint32_t, 4> spawn_args{0x8009DF18};
    static constexpr uint32_t kSpawnKind = 0x400F;
    static constexpr Global<float> launch_step_y{0x800AFF9C}, release_step_y{0x800AFFA0};
    static constexpr Global<float> knock_up_speed{0x800AFFBC};
    static constexpr Global<float> return_depth_limit{0x800AFFB0}, return_z_near{0x800AFFB4}, return_z_far{0x800AFFB8};
};

// The chains the shared-state handlers start (both members of each pair).
struct SharedStateChains {
    static constexpr uint32_t kWindDown = 0x8009C620;
    static constexpr uint32_t kCarried = 0x8009D128;
    static constexpr uint32_t kAim = 0x8009D150;
    static constexpr uint32_t kTakeover = 0x8009D304;
    static constexpr uint32_t kLiftGround = 0x8009D46C;
    static constexpr uint32_t kLaunchA = 0x8009D50C;
    static constexpr uint32_t kLaunchB = 0x8009D560;
    static constexpr uint32_t kKnockBack = 0x8009D578;
    static constexpr uint32_t kMode6End = 0x8009D648;
    static constexpr uint32_t kMode7End = 0x8009D6A8;
    static constexpr uint32_t kFlyOff = 0x8009D788;
};

// Game data of the pick-up tally, by pick-up value 0..7 or by slot.
struct PickupTables {
    static constexpr uint32_t kValueFavoured = 6, kValueBoost = 7;
    static constexpr uint32_t kCategoryOther = 5;
    static constexpr GlobalArray<uint32_t, 8> masks{0x8009DF44}, shifts{0x8009DF64};  // by slot
    static constexpr GlobalArray<int32_t, 8> gains{0x8009DF84}, points{0x8009DF24};   // by value
    static constexpr Global<float> bonus_depth{0x800AFE84};
    static constexpr uint16_t kBonusKind = 0x4035;
    static constexpr int32_t kBoostFrames = 1200;
    static constexpr int32_t kQueueLength = 30;
    static constexpr int32_t kMaxStreak = 99;
};

// The record GameGlobals::bonus_spawn points to: what the streak bonus
// drops, and the routine that drops it.
struct BonusSpawnRecord {
    static constexpr Field<uint16_t> kind{0x0};
    static constexpr Field<float> offset_x{0x4}, offset_y{0x8};
    static constexpr Field<uint32_t> routine{0xC};  // (three-float position, 0)
};

}  // namespace game
