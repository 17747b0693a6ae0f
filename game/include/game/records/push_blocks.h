// game/include/game/records/push_blocks.h
// The push blocks, their shards, the block slot and counter with the slot's
// two parts: the work records and the data of their overlay (offsets in its
// image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// A push block's work: 1 while a floor probe touches ground.
struct PushBlockWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<int32_t> on_ground{0x0};
};

// A shard's work: its spin, degrees a frame.
struct BlockShardWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<float> spin{0x0};
};

// The block counter's work: blocks swallowed and not yet paid out.
struct BlockCounterWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<int32_t> owed{0x0};
};

// A row of the parts' follow table, chosen by the pose.
struct SlotPartPlacement {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<float> dx{0x0}, dy{0x4}, scale_x{0x8}, scale_y{0xC}, angle{0x10};
};

struct PushBlocksOverlay {
    static constexpr uint32_t kCodeSize = 0x2440;

    // Image data.
    static constexpr uint32_t kBlockMotions = 0x244C;  // per sub-state: 44-byte motion descriptors
    static constexpr uint32_t kBlockGraphics = 0x2460, kShardGraphics = 0x2464;
    static constexpr uint32_t kShardStates = 0x2468;      // word at mode + sub-state
    static constexpr uint32_t kShardAngles = 0x2470;      // six f32, degrees, by shard
    static constexpr uint32_t kShardSpins = 0x2488;       // six f32
    static constexpr uint32_t kSwallowerStates = 0x24A0;  // two words a mode
    static constexpr uint32_t kPartPlacements = 0x24B0;   // SlotPartPlacement by pose
    static constexpr uint32_t kPartGraphics = 0x2500;
    static constexpr uint32_t kPartEntries = 0x250C;  // 20-byte step entries by entry index
    static constexpr uint32_t kPartStates = 0x2520;
    static constexpr uint32_t kMarkerGraphics = 0x2528;
    static constexpr uint32_t kMarkerStates = 0x252C;
    static constexpr uint32_t kBlockStates = 0x2534;  // five words a mode
    static constexpr uint32_t kBlockStateRow = 20;
    static constexpr uint32_t kShardFall = 0x25D8;  // f32 y acceleration
    static constexpr uint32_t kPartLift = 0x25DC;   // f32 added to the slot's depth
    // The counter's pay-out: f32 centres of the item's x speed (player to the
    // right, not, none), its spread, its y speed and the item's y step and x step.
    static constexpr uint32_t kPayRight = 0x25E0, kPayLeft = 0x25E4, kPayAlone = 0x25E8, kPaySpread = 0x25EC,
                              kPaySpeedY = 0x25F0, kPayStepY = 0x25F4, kPayStepX = 0x25F8;
    static constexpr uint32_t kMarkerScaleX = 0x2674, kMarkerScaleY = 0x2678;
    static constexpr uint32_t kGroundSpeedY = 0x267C;
    // f32 friction: the upper threshold, its step, the lower threshold (also its step).
    static constexpr uint32_t kFrictionHigh = 0x2694, kFrictionStep = 0x2698, kFrictionLow = 0x269C;
    static constexpr uint32_t kSlideSoundSpeed = 0x26A0;
    static constexpr uint32_t kSquashFactor = 0x26A4, kSquashBreak = 0x26A8, kBreakFactor = 0x26AC;
    static constexpr uint32_t kPushSpeedMax = 0x2728, kPushSpeedMin = 0x272C;
    static constexpr uint32_t kBounceSpeeds = 0x2730;  // four f32, by box side 1-4
    static constexpr uint32_t kPushRight = 0x2740, kPushLeft = 0x2744;

    // Kinds.
    static constexpr uint16_t kPlainBlock = 0x469B, kShard = 0x46AF, kSlot = 0x46B2, kCounter = 0x46B3;
    static constexpr uint16_t kItemBlock = 0x46B4, kHookBlock = 0x46B5, kBonusBlock = 0x46B6, kBadgeBlock = 0x46B7,
                              kCapacityBlock = 0x46B8, kTriggerBlock = 0x46E1, kBadgeBlockB = 0x471C,
                              kBadgeBlockC = 0x471D, kBadgeBlockD = 0x471E;
    static constexpr uint16_t kPart = 0x46D8, kMarker = 0x46D9;
    static constexpr uint16_t kMover = 0x4002;
    static constexpr uint16_t kItem = 0x4034, kBonusItem = 0x4035;
    static constexpr uint16_t kBadges[4] = {0x4507, 0x4508, 0x4509, 0x450A};
    static constexpr uint16_t kListedClass = 0x2000;  // class 8 in the id's low half

    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kIdle = 0, kSquash = 1, kBreak = 2, kHeld = 3, kDone = 4;
    static constexpr uint8_t kWaiting = 0, kPaying = 1;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kSlideRow = 73;
    static constexpr int32_t kReleaseSound = 593, kBreakSound = 639, kCatchSound = 92;
    // The release sound's level word by what came out.
    static constexpr uint32_t kItemLevel = 0, kHookLevel = 2, kBonusLevel = 5, kCapacityLevel = 6, kTriggerLevel = 9,
                              kBadgeLevel = 10;
    static constexpr int32_t kBreakFrames = 8, kHeldFrames = 30, kSwallowFrames = 120, kPayFrames = 16;
    static constexpr uint8_t kPlayerRideSubState = 15;
    static constexpr uint32_t kShards = 6;
    // Id class bytes: the content variants, the others.
    static constexpr uint8_t kContentClass = 0x18, kPlainClass = 0x44;
    // The player's modes in which touching a block bounces him off it.
    static constexpr uint8_t kBounceModeA = 8, kBounceModeB = 104;
    static constexpr float kPushStep = 0.11f;
    static constexpr float kCatchRange = 16.0f;     // slot: a block within this in x drops an item
    static constexpr float kDropAboveView = 30.0f;  // how far above the view's top the item starts
    static constexpr float kReleaseSpeedY = -6.0f;  // an item a block releases
    static constexpr float kTriggerLift = 16.0f;    // the trigger block's content starts above it
    static constexpr float kMarkerX = -18.0f, kMarkerY = 2.0f, kFollowY = -20.0f, kMarkerAngle = 12.0f;
    // Shards: speed, angle spread, speed limit, size.
    static constexpr float kShardSpeed = 3.5f, kShardSpeedSpread = 1.5f, kShardAngleSpread = 5.0f,
                           kShardFallLimit = 4.5f, kShardSize = 1.0f, kShardSizeSpread = 0.5f;
    // Dust: large (a block removed), small (a landing), 24 below the small one's centre.
    static constexpr float kLargeDustX = 7.0f, kLargeDustY = 4.0f, kSmallDustX = 4.0f, kSmallDustY = 2.0f,
                           kSmallDustDrop = 24.0f;
    // Slide: what it asks of the controller's rumble.
    static constexpr uint8_t kSlideRumble = 30, kSlideRumbleHold = 30, kSlideRumbleDecay = 5;
};

}  // namespace game
