// game/include/game/records/behaviour_routines.h
// Behaviour routines that the behaviour code reaches through their console
// addresses while they have no translation yet: called with call_addr.
#pragma once

#include <cstdint>

namespace game {

struct BehaviourRoutines {
    static constexpr uint32_t kListEntered = 0x80039CD0;
    static constexpr uint32_t kPooledReset = 0x80039DB4;
    static constexpr uint32_t kTrailPuff = 0x8003A6F0;
    static constexpr uint32_t kCopySpawn = 0x8003B9D8;
    static constexpr uint32_t kHoldCheck = 0x8003BEC8;          // (object)
    static constexpr uint32_t kModeRestore = 0x8003BF08;
    static constexpr uint32_t kAimingFrame = 0x8003BF88;
    static constexpr uint32_t kAimAlternativeFrame = 0x8003C0DC;
    static constexpr uint32_t kPlacementOffsets = 0x8003CC14;
    static constexpr uint32_t kHoldStartEmpty = 0x8003D6E4;
    static constexpr uint32_t kExtensionRest = 0x8003D76C;
    static constexpr uint32_t kExtensionCatch = 0x8003D840;
    static constexpr uint32_t kShowWithChildren = 0x8003D894;   // (object, 0)
    static constexpr uint32_t kPlainDefeat = 0x8003DBB4;            // (object, defeater)
    static constexpr uint32_t kStompDefeat = 0x8003DD70;            // (defeated, defeater)
    static constexpr uint32_t kPutDownDefault = 0x8003E240;
    static constexpr uint32_t kSpitOut = 0x8003E304;
    static constexpr uint32_t kLandedOn = 0x8003E478;               // (object landed on, object that landed)
    static constexpr uint32_t kFollowersDrop = 0x8003ECCC;      // (object)
    static constexpr uint32_t kFollowersDropSome = 0x8003EE80;
    static constexpr uint32_t kFollowersWindDown = 0x8003F03C;  // (object)
    static constexpr uint32_t kCollectFollower = 0x8004012C;        // (follower, carrier)
    static constexpr uint32_t kFollowerAdd = 0x80040860;
    static constexpr uint32_t kPlayEnd = 0x800409F0;
    static constexpr uint32_t kRestoreShown = 0x80040C0C;       // (object)
    static constexpr uint32_t kHeldRelease = 0x80040C48;        // (object, work)
    static constexpr uint32_t kStickBand = 0x80040C9C;          // (object): 1, 2 or 3
    static constexpr uint32_t kBandMove = 0x80040CE0;           // (object): 1, 2 or 3
    static constexpr uint32_t kGroundBand = 0x80040D78;         // (object): 1, 2 or 3
    static constexpr uint32_t kModifiedMove = 0x80040E24;       // (object, base)
    static constexpr uint32_t kLowSpeedMove = 0x80040F5C;       // (object): 16, 17 or 18
    static constexpr uint32_t kStandingMove = 0x80040FD4;       // (object)
    static constexpr uint32_t kGroupMove = 0x8004115C;          // (object, move, group)
    static constexpr uint32_t kTurnToSide = 0x800411AC;
    static constexpr uint32_t kFaceSide = 0x800411E8;
    static constexpr uint32_t kTurnToward = 0x80041214;
    static constexpr uint32_t kFootProbeReset = 0x80041338;
    static constexpr uint32_t kBumpCountdown = 0x800413C8;          // (W, speed bits)
    static constexpr uint32_t kOscillation = 0x80041450;
    static constexpr uint32_t kFollowUpStarted = 0x800415D0;
    static constexpr uint32_t kFollowersStep = 0x80041D3C;
    static constexpr uint32_t kCarriedByPose = 0x80041F58;     // (object)
    static constexpr uint32_t kPlayerCounters = 0x80041FE8;    // (object)
    static constexpr uint32_t kStateRunner = 0x80042148;
    static constexpr uint32_t kStateRunnerWithHits = 0x800421B4;
    static constexpr uint32_t kServiceReset = 0x800422CC;       // (0, work)
    static constexpr uint32_t kFrameServiceFirst = 0x80042880;
    static constexpr uint32_t kFrameServices = 0x800433D0;
    static constexpr uint32_t kFrameRestored = 0x80043450;      // the player's own per-frame routine
    static constexpr uint32_t kCarrierFrame = 0x800434EC;
    static constexpr uint32_t kPlayerInitialiser = 0x800436E0;      // the player kind's initialiser, returned as data
};

}  // namespace game
