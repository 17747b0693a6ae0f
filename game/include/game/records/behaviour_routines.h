// game/include/game/records/behaviour_routines.h
// Behaviour routines that the behaviour code reaches through their console
// addresses while they have no translation yet: called with call_addr.
#pragma once

#include <cstdint>

namespace game {

struct BehaviourRoutines {
    static constexpr uint32_t kSlotValue = 0x8001D770;          // () -> the current slot's sound value
    static constexpr uint32_t kFacingSet = 0x8001D78C;
    static constexpr uint32_t kTurnForFacing = 0x8001D808;      // (object, old side) -> f0 turn angle
    static constexpr uint32_t kAnalogValue = 0x8001D840;        // () -> analog x, -127..127
    static constexpr uint32_t kProbesRestore = 0x8001DBEC;
    static constexpr uint32_t kFixedProbes = 0x8001DC38;
    static constexpr uint32_t kFormSet = 0x8001DC5C;            // (object, work, form, 0)
    static constexpr uint32_t kProbeShape = 0x8001DD60;         // (object, work, column)
    static constexpr uint32_t kTrailRecord = 0x8001EA24;
    static constexpr uint32_t kObjectStep = 0x80021958;
    static constexpr uint32_t kObjectStepVariant = 0x80021A44;  // (object)
    static constexpr uint32_t kObjectStepBounce = 0x80021B44;
    static constexpr uint32_t kLandingImpact = 0x80021E8C;      // (object), f12 a speed
    static constexpr uint32_t kContactStep = 0x80021F54;
    static constexpr uint32_t kHitBurst = 0x800227C4;
    static constexpr uint32_t kPlayerInput = 0x80022E4C;        // (): installs the stick input hook
    static constexpr uint32_t kPresetStop = 0x80022EB4;         // (object): speed, target and step 0
    static constexpr uint32_t kPresetFallRise = 0x8002301C;     // (object)
    static constexpr uint32_t kAimPreset = 0x800230DC;
    static constexpr uint32_t kGroundPreset = 0x8002310C;
    static constexpr uint32_t kSubStatePreset = 0x80023144;     // (object, facing)
    static constexpr uint32_t kFallPreset = 0x800231AC;
    static constexpr uint32_t kPresetKnockBack = 0x800231C8;    // (object, facing)
    static constexpr uint32_t kMediumFallPreset = 0x800232A4;
    static constexpr uint32_t kStandPreset = 0x800232C0;
    static constexpr uint32_t kMotionStandard = 0x800233B4;     // motion routine
    static constexpr uint32_t kMotionFree = 0x8002381C;         // motion routine
    static constexpr uint32_t kMotionCarried = 0x8002387C;      // motion routine
    static constexpr uint32_t kSpeedApproach = 0x80023EA0;
    static constexpr uint32_t kStepLift = 0x800243F8;
    static constexpr uint32_t kStepBackOnce = 0x80024748;
    static constexpr uint32_t kChainStart = 0x80027FBC;         // (object): the sub-state's chain pair
    static constexpr uint32_t kChainStartLight = 0x80028038;    // (object): the same, without the animation
    static constexpr uint32_t kChainStartOnBlock = 0x800280F4;
    static constexpr uint32_t kChainPairStart = 0x80028118;     // (object, normal chain, alternate chain)
    static constexpr uint32_t kStepReenter = 0x80028170;        // (object, step block, work) -> step result
    static constexpr uint32_t kStepRefresh = 0x80028220;
    static constexpr uint32_t kHoldTest = 0x800340DC;           // (object, work)
    static constexpr uint32_t kStickMove = 0x800345AC;          // (object)
    static constexpr uint32_t kCarrierMotion = 0x800348A4;
    static constexpr uint32_t kTurnStep = 0x8003635C;
    static constexpr uint32_t kDustRaise = 0x80036900;
    static constexpr uint32_t kDust = 0x80036924;
    static constexpr uint32_t kAimMarkerCreate = 0x80038E80;
    static constexpr uint32_t kAimMarkerRemove = 0x80038F98;
    static constexpr uint32_t kListEntered = 0x80039CD0;
    static constexpr uint32_t kPooledReset = 0x80039DB4;
    static constexpr uint32_t kTrailPuff = 0x8003A6F0;
    static constexpr uint32_t kCopySpawn = 0x8003B9D8;
    static constexpr uint32_t kModeRestore = 0x8003BF08;
    static constexpr uint32_t kAimingFrame = 0x8003BF88;
    static constexpr uint32_t kAimAlternativeFrame = 0x8003C0DC;
    static constexpr uint32_t kPlacementOffsets = 0x8003CC14;
    static constexpr uint32_t kHoldStartEmpty = 0x8003D6E4;
    static constexpr uint32_t kExtensionRest = 0x8003D76C;
    static constexpr uint32_t kExtensionCatch = 0x8003D840;
    static constexpr uint32_t kShowWithChildren = 0x8003D894;   // (object, 0)
    static constexpr uint32_t kPutDownDefault = 0x8003E240;
    static constexpr uint32_t kSpitOut = 0x8003E304;
    static constexpr uint32_t kFollowersDrop = 0x8003ECCC;      // (object)
    static constexpr uint32_t kFollowersDropSome = 0x8003EE80;
    static constexpr uint32_t kFollowersWindDown = 0x8003F03C;  // (object)
    static constexpr uint32_t kFollowerAdd = 0x80040860;
    static constexpr uint32_t kPlayEnd = 0x800409F0;
    static constexpr uint32_t kRestoreShown = 0x80040C0C;       // (object)
    static constexpr uint32_t kHeldRelease = 0x80040C48;        // (object, work)
    static constexpr uint32_t kTurnToSide = 0x800411AC;
    static constexpr uint32_t kFaceSide = 0x800411E8;
    static constexpr uint32_t kTurnToward = 0x80041214;
    static constexpr uint32_t kFootProbeReset = 0x80041338;
    static constexpr uint32_t kOscillation = 0x80041450;
    static constexpr uint32_t kFollowUpStarted = 0x800415D0;
    static constexpr uint32_t kFollowersStep = 0x80041D3C;
    static constexpr uint32_t kStateRunner = 0x80042148;
    static constexpr uint32_t kStateRunnerWithHits = 0x800421B4;
    static constexpr uint32_t kServiceReset = 0x800422CC;       // (0, work)
    static constexpr uint32_t kFrameServiceFirst = 0x80042880;
    static constexpr uint32_t kFrameServices = 0x800433D0;
    static constexpr uint32_t kFrameRestored = 0x80043450;      // the player's own per-frame routine
    static constexpr uint32_t kCarrierFrame = 0x800434EC;
    static constexpr uint32_t kSupportClassHandler = 0x80061170;  // (object): the support class's handler
    static constexpr uint32_t kScreenEffect = 0x80062DD4;
};

}  // namespace game
