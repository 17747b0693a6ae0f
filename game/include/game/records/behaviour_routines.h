// game/include/game/records/behaviour_routines.h
// Behaviour routines that the behaviour code reaches through their console
// addresses while they have no translation yet: called with call_addr.
#pragma once

#include <cstdint>

namespace game {

struct BehaviourRoutines {
    static constexpr uint32_t kHoldCheck = 0x8003BEC8;          // (object)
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
    static constexpr uint32_t kGroundBand = 0x80040D78;         // (object): 1, 2 or 3
    static constexpr uint32_t kLowSpeedMove = 0x80040F5C;       // (object): 16, 17 or 18
    static constexpr uint32_t kFollowUpStarted = 0x800415D0;
    static constexpr uint32_t kFollowersStep = 0x80041D3C;
    static constexpr uint32_t kHeldPlace = 0x80041EC0;              // (object, work, pose code)
    static constexpr uint32_t kPlayerInitialiser = 0x800436E0;      // the player kind's initialiser, returned as data
};

}  // namespace game
