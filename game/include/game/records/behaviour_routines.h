// game/include/game/records/behaviour_routines.h
// Behaviour routines that the behaviour code reaches through their console
// addresses while they have no translation yet: called with call_addr.
#pragma once

#include <cstdint>

namespace game {

struct BehaviourRoutines {
    static constexpr uint32_t kTakeoverTrigger = 0x8002D34C;        // (object)
    static constexpr uint32_t kSubStateReset = 0x8002DB78;          // (object)
    static constexpr uint32_t kBumpReset = 0x8002DBA8;              // (object)
    static constexpr uint32_t kHoldRelease = 0x8002DFF8;            // (object)
    static constexpr uint32_t kGroundFollowUp = 0x8002E290;         // (object)
    static constexpr uint32_t kLandingSubState = 0x8002E428;        // (object)
    static constexpr uint32_t kHitTrigger = 0x8002E5E4;             // (object, W, trigger number)
    static constexpr uint32_t kPushPose = 0x8002ED3C;               // (object)
    static constexpr uint32_t kKindTileEntry = 0x8002F1D4;          // (object)
    static constexpr uint32_t kTileLeftCounted = 0x8002F3FC;        // (object)
    static constexpr uint32_t kTileLeftStanding = 0x8002F47C;       // (object)
    static constexpr uint32_t kSharedStateByVector = 0x8002F6E4;    // (object, other, vector, table entry)
    static constexpr uint32_t kPushSet = 0x8002F9D4;                // (object, other, A, B)
    static constexpr uint32_t kBounceSet = 0x8002FABC;              // (object, speed bits)
    static constexpr uint32_t kModeEightSet = 0x8002FB90;           // (object)
    static constexpr uint32_t kActionEnd = 0x8003262C;              // (object, W)
    static constexpr uint32_t kBumpPhase = 0x80034160;              // (object)
    static constexpr uint32_t kLookAhead = 0x800356E8;              // (LookAheadRecord, searcher, W)
    static constexpr uint32_t kDustRaise = 0x80036900;              // (W, count, emitter)
    static constexpr uint32_t kPlainDefeat = 0x8003DBB4;            // (object, defeater)
    static constexpr uint32_t kStompDefeat = 0x8003DD70;            // (defeated, defeater)
    static constexpr uint32_t kLandedOn = 0x8003E478;               // (object landed on, object that landed)
    static constexpr uint32_t kPlayerInitialiser = 0x800436E0;      // the player kind's initialiser, returned as data
    static constexpr uint32_t kCollectFollower = 0x8004012C;        // (follower, carrier)
    static constexpr uint32_t kBumpCountdown = 0x800413C8;          // (W, speed bits)
    static constexpr uint32_t kPageLoad = 0x800520E0;               // (slot, page table, page, bank base)
    static constexpr uint32_t kSupportReaction = 0x80061170;        // (object): the support object's class handler
};

}  // namespace game
