// game/include/game/records/follow_ring.h
// The player's follow ring as its per-frame dispatcher sees it, the kinds
// that travel in it and the game data its routines read. The ring itself
// is ObjWork::followers (FollowerSlot); the contents of the tables come
// from the ROM.
#pragma once

#include "game/record.h"

namespace game {

// Kind codes of the objects the ring and the hold slot handle.
struct FollowKind {
    static constexpr uint16_t kCarrier = 0x4001;  // the player
    static constexpr uint16_t kPickup = 0x4002;   // collectable that becomes a follower
    static constexpr uint16_t kFollower = 0x4004;
    static constexpr uint16_t kHeld = 0x4005;
    static constexpr uint16_t kCompanionA = 0x401C, kCompanionB = 0x401D;
    static constexpr uint16_t kRider = 0x401F;
    static constexpr uint16_t kQueuedA = 0x406C, kQueuedB = 0x4144;
    static constexpr uint16_t kJoiner = 0x4301;
    static constexpr uint16_t kPuff = 0x400E;  // the effect of a vanishing object
};

// Built on the stack by the dispatcher, one per frame, and handed to each
// follower's state routine.
struct FollowerContext {
    static constexpr uint32_t kSize = 0x24;
    static constexpr Field<uint32_t> carrier{0x00};
    static constexpr Field<uint32_t> carrier_work{0x04};
    static constexpr Field<uint16_t> slot{0x08};
    // In: the delay this position wants; out: the delay the routine used.
    static constexpr Field<uint16_t> delay{0x0A};
    static constexpr Field<uint16_t> newest{0x0C};        // copy of ObjWork::trail_newest
    static constexpr Field<uint8_t> landings{0x0E};       // written by the placement step
    static constexpr Field<uint8_t> carrier_taken{0x0F};  // 1 while the carrier's mode is 10
    static constexpr Field<uint32_t> depth{0x10};         // address of this position's f32 depth offset
    static constexpr Field<float> lift{0x14};             // copy of ObjWork::follower_bob
    static constexpr Field<int32_t> pan_x{0x18}, pan_y{0x1C};
    static constexpr Field<float> carrier_scale{0x20};
};

struct FollowRingData {
    static constexpr uint32_t kCapacity = 8;  // slots of the ring
    static constexpr uint32_t kLine = 6;      // followers the ordinary paths keep
    static constexpr uint16_t kSettleFrames = 35;
    static constexpr uint16_t kFirstDelay = 15, kDelayStep = 12;
    // Four routine tables (u32 per slot state) by (trail_recorded, trail_moved).
    static constexpr uint32_t kStateTables = 0x8009F5AC;
    static constexpr uint32_t kDepthNormal = 0x8009F5BC;  // six f32
    static constexpr uint32_t kDepthPosed = 0x8009F5D4;   // six f32
    static constexpr Global<float> join_rate{0x800B0300};
    // Thrown-out routines: [follower row][0 = thrown out of a full line, 1 = other use].
    static constexpr uint32_t kThrowRoutines = 0x8009EF68;
    // By followers not yet handled (1..6): the launch speeds one word
    // earlier, so drop_speeds[r] is launch_speeds[r - 1].
    static constexpr GlobalArray<float, 7> drop_speeds{0x8009EF7C};
    static constexpr GlobalArray<float, 6> launch_speeds{0x8009EF80};  // by ring position
    // Replacement routines: [incoming class][follower is 0x4004][flag].
    static constexpr uint32_t kReplaceRoutines = 0x8009EF98;
    static constexpr Global<float> launch_factor{0x800B0248};
    static constexpr Global<float> launch_step_y{0x800B024C};
};

}  // namespace game
