// game/include/game/records/behaviour_routines.h
// Behaviour routines that the behaviour code reaches through their console
// addresses while they have no translation yet: called with call_addr.
#pragma once

#include <cstdint>

namespace game {

struct BehaviourRoutines {
    static constexpr uint32_t kSlotValue = 0x8001D770;          // () -> the current slot's sound value
    static constexpr uint32_t kTurnForFacing = 0x8001D808;      // (object, old side) -> f0 turn angle
    static constexpr uint32_t kAnalogValue = 0x8001D840;        // () -> analog x, -127..127
    static constexpr uint32_t kFormSet = 0x8001DC5C;            // (object, work, form, 0)
    static constexpr uint32_t kProbeShape = 0x8001DD60;         // (object, work, column)
    static constexpr uint32_t kObjectStepVariant = 0x80021A44;  // (object)
    static constexpr uint32_t kLandingImpact = 0x80021E8C;      // (object), f12 a speed
    static constexpr uint32_t kPlayerInput = 0x80022E4C;        // (): installs the stick input hook
    static constexpr uint32_t kPresetStop = 0x80022EB4;         // (object): speed, target and step 0
    static constexpr uint32_t kPresetFallRise = 0x8002301C;     // (object)
    static constexpr uint32_t kSubStatePreset = 0x80023144;     // (object, facing)
    static constexpr uint32_t kPresetKnockBack = 0x800231C8;    // (object, facing)
    static constexpr uint32_t kMotionStandard = 0x800233B4;     // motion routine
    static constexpr uint32_t kMotionFree = 0x8002381C;         // motion routine
    static constexpr uint32_t kMotionCarried = 0x8002387C;      // motion routine
    static constexpr uint32_t kChainStart = 0x80027FBC;         // (object): the sub-state's chain pair
    static constexpr uint32_t kChainStartLight = 0x80028038;    // (object): the same, without the animation
    static constexpr uint32_t kChainPairStart = 0x80028118;     // (object, normal chain, alternate chain)
    static constexpr uint32_t kStepReenter = 0x80028170;        // (object, step block, work) -> step result
    static constexpr uint32_t kDefeatRoute = 0x8002CCC4;        // shared-state handler
    static constexpr uint32_t kSceneEnd = 0x8002CCF4;           // shared-state handler
    static constexpr uint32_t kTimedExit = 0x8002F5F4;          // shared-state handler
    static constexpr uint32_t kFrameLift = 0x8003033C;          // per-frame routine of sub-state 17
    static constexpr uint32_t kFrameLiftGround = 0x800303FC;    // per-frame routine after the lift chain
    static constexpr uint32_t kFrameKnockBack = 0x8003048C;     // per-frame routine of sub-state 10
    static constexpr uint32_t kFrameFlyOff = 0x80030520;        // per-frame routine of sub-state 11
    static constexpr uint32_t kFrameStill = 0x8003085C;         // per-frame routine of sub-states 12, 16
    static constexpr uint32_t kFrameSquash = 0x800308D0;        // per-frame routine of sub-state 13
    static constexpr uint32_t kFrameCarried = 0x800312F0;       // per-frame routine of sub-state 5
    static constexpr uint32_t kFrameAim = 0x80031368;           // per-frame routine of sub-state 6
    static constexpr uint32_t kFrameLaunch = 0x800314B4;        // per-frame routine of the launch
    static constexpr uint32_t kFrameHeld = 0x80031778;          // per-frame routine of sub-state 31
    static constexpr uint32_t kFrameMode5 = 0x80031AE4;         // per-frame routine of mode 5
    static constexpr uint32_t kFrameCounted = 0x80031B38;       // per-frame routine of modes 6 and 7
    static constexpr uint32_t kFrameChainEnd = 0x80031BC8;      // per-frame routine of the closing chain
    static constexpr uint32_t kFrameRemoved = 0x80031FD8;       // per-frame routine of sub-state 34
    static constexpr uint32_t kActionEnd = 0x8003262C;          // (object, work)
    static constexpr uint32_t kCarryEnd = 0x80032564;           // (object, work)
    static constexpr uint32_t kAimReset = 0x80032E38;           // (work)
    static constexpr uint32_t kHoldTest = 0x800340DC;           // (object, work)
    static constexpr uint32_t kStickMove = 0x800345AC;          // (object)
    static constexpr uint32_t kShowWithChildren = 0x8003D894;   // (object, 0)
    static constexpr uint32_t kFollowersDrop = 0x8003ECCC;      // (object)
    static constexpr uint32_t kFollowersWindDown = 0x8003F03C;  // (object)
    static constexpr uint32_t kRestoreShown = 0x80040C0C;       // (object)
    static constexpr uint32_t kHeldRelease = 0x80040C48;        // (object, work)
    static constexpr uint32_t kServiceReset = 0x800422CC;       // (0, work)
    static constexpr uint32_t kFrameRestored = 0x80043450;      // the player's own per-frame routine
    static constexpr uint32_t kSupportClassHandler = 0x80061170;  // (object): the support class's handler
};

}  // namespace game
