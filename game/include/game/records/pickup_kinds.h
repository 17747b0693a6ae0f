// game/include/game/records/pickup_kinds.h
// The stage's pick-ups: the data of their overlay (offsets in its image,
// whose contents come with it, and its zero-filled pool area behind it) and
// the request other kinds hand its spawn service.
#pragma once

#include "game/record.h"

namespace game {

struct PickupOverlay {
    static constexpr uint32_t kCodeSize = 0xE50;
    static constexpr uint32_t kPoolReady = 0xE50;     // u32: 1 once the pool and the service are set up
    static constexpr uint32_t kGraphics = 0xE54;      // the kinds' display data
    static constexpr uint32_t kStateTable = 0xE5C;    // routine word per mode 0-7
    static constexpr uint32_t kProbeSizes = 0xE7C;    // (s16, s16) per kind index 0-6
    static constexpr uint32_t kSplashDepth = 0xEE0;   // f32: taken off the world z of the sink splash
    static constexpr uint32_t kSplashLast = 0xEE4;    // f32: the splash request's last word
    static constexpr uint32_t kFreeBounce = 0xEE8;    // f32: the y speed's factor on landing, mode 1
    static constexpr uint32_t kSparkleDepth = 0xEEC;  // f32: taken off the local z of the reveal sparkle
    static constexpr uint32_t kRevealWidth = 0xEF0;   // f32: the on-screen half-width's factor on the reveal
    static constexpr uint32_t kSwitchBounce = 0xEF4;  // f32: the y speed's factor on landing, mode 7
    static constexpr uint32_t kPool = 0x10A0;         // ObjPool
    static constexpr uint32_t kPoolStorage = 0x10B0;  // kPoolElements elements of 640 bytes
    static constexpr uint32_t kPoolElements = 30;
    static constexpr uint32_t kServiceSlot = 21;
    static constexpr uint32_t kEffectSlot = 10;  // sparkle and splash (a ColourParticleRequest)
    static constexpr uint32_t kProbeSizeEntry = 4;

    // Modes (the state table's index).
    static constexpr uint8_t kModeFree = 1, kModeHeld = 2, kModeHeldTouchable = 3, kModeCountReveal = 4,
                             kModeOpponentReveal = 5, kModeSwitchWait = 6, kModeSwitchShown = 7;

    // Kind codes: six plain pick-ups, then the hidden rewards.
    static constexpr uint16_t kFirstPlain = 0x4030, kLastPlain = 0x4035;
    static constexpr uint16_t kCountReward = 0x45BC, kOpponentReward = 0x45BF, kSwitchReward = 0x45F3,
                              kOpponentRewardLarge = 0x468C;
    static constexpr uint16_t kPoseBase = 0x402D;  // a plain pick-up's pose is its kind code less this
    static constexpr uint16_t kRewardPose = 7, kLargeRewardPose = 8;
    static constexpr uint16_t kBouncePose = 7;  // only this pose sounds its bounce
    static constexpr uint32_t kRewardType = 4;  // the history type of the rewards that are recorded
    // Probe-size rows: the rewards take those of the plain ones they look like.
    static constexpr uint32_t kRewardIndex = 4, kLargeRewardIndex = 5, kOtherKindIndex = 6;

    // Instances 512-561 handed out by the spawn service stay held untouchable.
    static constexpr uint16_t kHandedOutBit = 0x200, kLastHeldInstance = 561;
    static constexpr uint16_t kPooledIdLow = 0x1800;  // class 6, instance 0
    static constexpr uint32_t kInstanceShift = 50;    // placements 0 and 2 number past the free one

    static constexpr uint32_t kTouchCode = 0x66;                             // the player's pick-up step
    static constexpr uint16_t kHazardClass = 0x60, kHazardClassMask = 0xF8;  // tile high byte
    static constexpr uint16_t kNoTile = 0xFFFF;
    static constexpr uint32_t kFloorContact = 0xF00;
    static constexpr uint8_t kBounceLandings = 1;  // a bounce while the landing counter is at most this
    static constexpr uint32_t kSparkleStyle = 0, kSplashStyle = 2;

    static constexpr int32_t kBounceSound = 172, kSinkSound = 632, kRevealSound = 593, kStreakSound = 217;
    static constexpr int32_t kLargeRevealLevel = 5;  // sound level of the reveal of 0x4035 and 0x468C
    // Stage codes (the play index's descriptor code) that keep the history
    // from the triggers and the shared state.
    static constexpr uint8_t kQuietStage = 0x4E, kFirstQuietBonusStage = 0xA2, kLastQuietBonusStage = 0xA5;
    // The shared state a full history asks of the player, by the last stage.
    static constexpr uint32_t kFullTakeover = 10, kFullTakeoverBonus = 11;
};

// What a kind hands the pick-up spawn service.
struct PickupSpawnRequest {
    static constexpr uint32_t kSize = 0x20;
    static constexpr Field<uint32_t> parent{0x00};  // placements 2 and 3
    static constexpr Field<uint16_t> kind{0x04};
    static constexpr ArrayField<float, 3> position{0x08};
    static constexpr ArrayField<float, 2> speed{0x14};
    static constexpr Field<int32_t> placement{0x1C};
    // Placements: listed or attached, with the free instance number or 50 past it.
    static constexpr int32_t kListedShifted = 0, kListed = 1, kAttachedShifted = 2, kAttached = 3;
};

}  // namespace game
