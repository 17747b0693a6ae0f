// game/include/game/records/behaviour_routines.h
// Behaviour routines that the behaviour code reaches through their console
// addresses while they have no translation yet: called with call_addr.
#pragma once

#include <cstdint>

namespace game {

struct BehaviourRoutines {
    static constexpr uint32_t kHoldTest = 0x800340DC;           // (object, work)
    static constexpr uint32_t kBumpPhase = 0x80034160;              // (object)
    static constexpr uint32_t kStickMove = 0x800345AC;          // (object)
    static constexpr uint32_t kCarrierMotion = 0x800348A4;
    static constexpr uint32_t kLookAhead = 0x800356E8;              // (LookAheadRecord, searcher, W)
    static constexpr uint32_t kTurnStep = 0x8003635C;
    static constexpr uint32_t kDustRaise = 0x80036900;              // (W, count, emitter)
    static constexpr uint32_t kDust = 0x80036924;
    static constexpr uint32_t kAimSetup = 0x80038E18;               // (player) the aim marker placed for holding
    static constexpr uint32_t kAimMarkerCreate = 0x80038E80;
    static constexpr uint32_t kAimDetach = 0x80038F38;              // (thrown) the aim marker left behind
    static constexpr uint32_t kAimMarkerRemove = 0x80038F98;
    static constexpr uint32_t kListEntered = 0x80039CD0;
    static constexpr uint32_t kPooledReset = 0x80039DB4;
    static constexpr uint32_t kFollowerMotion = 0x8003A5EC;
    static constexpr uint32_t kTrailPuff = 0x8003A6F0;
    static constexpr uint32_t kCarriedWork = 0x8003AE00;            // (object) a cleared 20-byte work record
    static constexpr uint32_t kCarriedFlight = 0x8003AE4C;          // (object, source)
    static constexpr uint32_t kPickupFrame = 0x8003B1BC;
    static constexpr uint32_t kThrownFrame = 0x8003B1F0;
    static constexpr uint32_t kFollowerFrame = 0x8003B2B0;
    static constexpr uint32_t kHeldFrame = 0x8003B2FC;
    static constexpr uint32_t kPickupCount = 0x8003B764;            // live kind-0x4002 objects of the current list
    static constexpr uint32_t kPickupCreate = 0x8003B8F0;           // (x, y, z, variant)
    static constexpr uint32_t kCopySpawn = 0x8003B9D8;
    static constexpr uint32_t kFollowerCreate = 0x8003BB20;         // (x, y, z, variant)
    static constexpr uint32_t kHeldCreate = 0x8003BB58;             // (variant)
    static constexpr uint32_t kCompanionCreate = 0x8003BB94;        // (x, y, z, pool, kind, variant)
    static constexpr uint32_t kModeRestore = 0x8003BF08;
    static constexpr uint32_t kAimingFrame = 0x8003BF88;
    static constexpr uint32_t kAimAlternativeFrame = 0x8003C0DC;
    static constexpr uint32_t kTurnToSide = 0x800411AC;
    static constexpr uint32_t kFaceSide = 0x800411E8;
    static constexpr uint32_t kTurnToward = 0x80041214;
    static constexpr uint32_t kFootProbeReset = 0x80041338;
    static constexpr uint32_t kBumpCountdown = 0x800413C8;          // (W, speed bits)
    static constexpr uint32_t kOscillation = 0x80041450;
    static constexpr uint32_t kStateRunner = 0x80042148;
    static constexpr uint32_t kStateRunnerWithHits = 0x800421B4;
    static constexpr uint32_t kServiceReset = 0x800422CC;       // (0, work)
    static constexpr uint32_t kFrameServiceFirst = 0x80042880;
    static constexpr uint32_t kFrameServices = 0x800433D0;
    static constexpr uint32_t kFrameRestored = 0x80043450;      // the player's own per-frame routine
    static constexpr uint32_t kCarrierFrame = 0x800434EC;
    static constexpr uint32_t kPlayerProbes = 0x800436A0;           // (player) its probe header and contact routines
};

}  // namespace game
