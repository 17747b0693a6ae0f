// game/include/game/records/behaviour_routines.h
// Behaviour routines that the behaviour code reaches through their console
// addresses while they have no translation yet: called with call_addr.
#pragma once

#include <cstdint>

namespace game {

struct BehaviourRoutines {
    static constexpr uint32_t kSlotValue = 0x8001D770;
    static constexpr uint32_t kFacingSet = 0x8001D78C;
    static constexpr uint32_t kProbesRestore = 0x8001DBEC;
    static constexpr uint32_t kFixedProbes = 0x8001DC38;
    static constexpr uint32_t kFormSet = 0x8001DC5C;
    static constexpr uint32_t kTrailRecord = 0x8001EA24;
    static constexpr uint32_t kObjectStep = 0x80021958;
    static constexpr uint32_t kObjectStepVariant = 0x80021A44;
    static constexpr uint32_t kObjectStepBounce = 0x80021B44;
    static constexpr uint32_t kContactStep = 0x80021F54;
    static constexpr uint32_t kHitBurst = 0x800227C4;
    static constexpr uint32_t kAimPreset = 0x800230DC;
    static constexpr uint32_t kGroundPreset = 0x8002310C;
    static constexpr uint32_t kFallPreset = 0x800231AC;
    static constexpr uint32_t kPresetKnockBack = 0x800231C8;
    static constexpr uint32_t kMediumFallPreset = 0x800232A4;
    static constexpr uint32_t kStandPreset = 0x800232C0;
    static constexpr uint32_t kMotionStandard = 0x800233B4;
    static constexpr uint32_t kMotionFree = 0x8002381C;
    static constexpr uint32_t kSpeedApproach = 0x80023EA0;
    static constexpr uint32_t kStepLift = 0x800243F8;
    static constexpr uint32_t kStepBackOnce = 0x80024748;
    static constexpr uint32_t kChainStart = 0x80027FBC;
    static constexpr uint32_t kChainStartOnBlock = 0x800280F4;
    static constexpr uint32_t kChainPairStart = 0x80028118;
    static constexpr uint32_t kStepRefresh = 0x80028220;
    static constexpr uint32_t kSecondStepRun = 0x80028320;
    static constexpr uint32_t kPlayerCamera = 0x8002ADE4;
    static constexpr uint32_t kFixedCamera = 0x8002AE54;
    static constexpr uint32_t kSupportLeave = 0x8002AE90;
    static constexpr uint32_t kCameraHold = 0x8002AEE4;
    static constexpr uint32_t kCameraHoldOnce = 0x8002AF54;
    static constexpr uint32_t kFreezeEnd = 0x8002AF8C;
    static constexpr uint32_t kCameraRestore = 0x8002AFA0;
    static constexpr uint32_t kActionEnd = 0x8002AFDC;
    static constexpr uint32_t kActionEndAndSit = 0x8002B00C;
    static constexpr uint32_t kPickUpTally = 0x8002B470;
    static constexpr uint32_t kCounterHit = 0x8002B798;
    static constexpr uint32_t kModeSet = 0x8002B9E4;
    static constexpr uint32_t kWindDown = 0x8002BB90;
    static constexpr uint32_t kHoldReleaseA = 0x8002BCA4;
    static constexpr uint32_t kHoldReleaseEnd = 0x8002BCE8;
    static constexpr uint32_t kHoldReleaseB = 0x8002BE1C;
    static constexpr uint32_t kReleaseToFrame = 0x8002CA68;
    static constexpr uint32_t kReleaseScaled = 0x8002CB84;
    static constexpr uint32_t kReleaseLanded = 0x8002CBF0;
    static constexpr uint32_t kFallTakeover = 0x8002D208;
    static constexpr uint32_t kFallRest = 0x8002D2F0;
    static constexpr uint32_t kTakeoverTrigger = 0x8002D34C;
    static constexpr uint32_t kUsedAtOnceState = 0x8002D5EC;
    static constexpr uint32_t kAimEnd = 0x8002D76C;
    static constexpr uint32_t kCameraFlagRaise = 0x8002DAF0;
    static constexpr uint32_t kReposeLanded = 0x8002DB14;
    static constexpr uint32_t kSubStateReset = 0x8002DB78;
    static constexpr uint32_t kBumpReset = 0x8002DBA8;
    static constexpr uint32_t kReposeOnGround = 0x8002DBE4;
    static constexpr uint32_t kSubStateBySupport = 0x8002E110;
    static constexpr uint32_t kLandedInAction = 0x8002E22C;
    static constexpr uint32_t kCameraFlagClear = 0x8002E274;
    static constexpr uint32_t kLiftTakeover = 0x8002E7C8;
    static constexpr uint32_t kBlockCountdown = 0x80030104;
    static constexpr uint32_t kSharedStateRunner = 0x80030194;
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
    static constexpr uint32_t kShowWithChildren = 0x8003D894;
    static constexpr uint32_t kPutDownDefault = 0x8003E240;
    static constexpr uint32_t kSpitOut = 0x8003E304;
    static constexpr uint32_t kFollowersDrop = 0x8003EE80;
    static constexpr uint32_t kFollowerAdd = 0x80040860;
    static constexpr uint32_t kPlayEnd = 0x800409F0;
    static constexpr uint32_t kHeldRelease = 0x80040C48;
    static constexpr uint32_t kTurnToSide = 0x800411AC;
    static constexpr uint32_t kFaceSide = 0x800411E8;
    static constexpr uint32_t kTurnToward = 0x80041214;
    static constexpr uint32_t kFootProbeReset = 0x80041338;
    static constexpr uint32_t kOscillation = 0x80041450;
    static constexpr uint32_t kFollowUpStarted = 0x800415D0;
    static constexpr uint32_t kFollowersStep = 0x80041D3C;
    static constexpr uint32_t kStateRunner = 0x80042148;
    static constexpr uint32_t kStateRunnerWithHits = 0x800421B4;
    static constexpr uint32_t kFrameServiceFirst = 0x80042880;
    static constexpr uint32_t kFrameServices = 0x800433D0;
    static constexpr uint32_t kFrameRestored = 0x80043450;
    static constexpr uint32_t kCarrierFrame = 0x800434EC;
    static constexpr uint32_t kScreenEffect = 0x80062DD4;
};

}  // namespace game
