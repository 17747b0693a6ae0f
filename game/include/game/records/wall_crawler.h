// game/include/game/records/wall_crawler.h
// The wall crawler (kinds 0x41C6, 0x470F) and its weak points (0x46F9):
// the offsets of its overlay's data (contents from the cartridge) and the
// crawler's work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct WallCrawlerOverlay {
    static constexpr uint32_t kCodeSize = 0x3FF0;
    static constexpr uint16_t kKind = 0x41C6, kOtherKind = 0x470F, kWeakPointKind = 0x46F9;
    static constexpr uint32_t kWeakPointClass = 0x2000;

    static constexpr uint32_t kPartTwoFrames = 0x3FF0;     // u32 texture offsets by frame: the strip's second part
    static constexpr uint32_t kPartFourFrames = 0x4004;    // the same for its fourth part
    static constexpr uint32_t kWeakPointOffsets = 0x4020;  // 2 x (f32 x, y)
    static constexpr uint32_t kDisplay = 0x4078;           // ObjGfx +0 of crawler and weak points
    static constexpr uint32_t kWeakPointRecords[2] = {0x4080, 0x408C};  // 3 words: creation arguments
    static constexpr uint32_t kWallRoutines = 0x40A8;                   // by direction
    static constexpr uint32_t kAnimationFrames = 0x40B8;                // 6 x u32
    static constexpr uint32_t kSecondRest = 0x40D0;         // u32: the fourth part's frame after the second animation
    static constexpr uint32_t kSecondFrames = 0x40DC;       // 6 x u32: its frames during it
    static constexpr uint32_t kDirectionRoutines = 0x411C;  // by direction: the speed setters
    static constexpr uint32_t kStateRoutines = 0x412C, kStateRow = 12;
    static constexpr uint32_t kWeakPointStates = 0x4144, kWeakPointStateRow = 8;
    static constexpr uint32_t kTurnSteps = 0x4164;      // 4 x f32, by direction
    static constexpr uint32_t kRunningFlash = 0x4174;   // f32 upper, lower, floor, fade step
    static constexpr uint32_t kCollapseFlash = 0x4184;  // the same for the collapse
    static constexpr uint32_t kShrinkStep = 0x4194, kEndScale = 0x4198;
    static constexpr uint32_t kSparkleDepth = 0x419C, kSparkleValue = 0x41A0;

    static constexpr uint32_t kWorkSize = 0x1000;
    static constexpr int32_t kRing = 288, kShortest = 24, kStartLength = 168, kHitPoints = 3;
    static constexpr int32_t kSamples = 9, kVertices = 32, kParts = 4;
    static constexpr float kRunSpeed = 4.0f, kTurnSpeed = 4.0f, kAnchorDistance = 8.0f;
    static constexpr float kContactReach = 16.0f, kHurtDistance = 11.0f, kProbeClearance = 2.0f;
    static constexpr int32_t kGrowthPause = 120, kSparkleFrames = 9, kTicks = 4, kSteps = 6;
    static constexpr int32_t kBodyHurtDelay = 60, kWeakPointHurtDelay = 180, kBlinkFrames = 50, kGuardFrames = 120;
    static constexpr uint8_t kAttacking = 104;  // the mode of an object that hits
    static constexpr uint16_t kHolder = 0x4002, kAttacker = 0x4018;
    static constexpr uint32_t kHurtSound = 511, kHitSound = 512, kFullSound = 510, kBounceSound = 36;
    static constexpr uint32_t kWeakPointSound = 633, kSparkleSound = 113, kGoneSound = 32;
    static constexpr uint32_t kEffectSlot = 10;      // the sparkle service: word +0x28 of the registry's slots
    static constexpr uint32_t kTextureSize = 0x200;  // the second palette follows the first
};

// 0x1000 bytes; the ring and the samples are (f32 x, y) pairs.
struct WallCrawlerWork {
    static constexpr ArrayField<uint32_t, 2> weak_points{0x000};
    static constexpr uint32_t kRing = 0x008, kSamples = 0x908, kContactPoints = 0x918, kVertices = 0x950;
    static constexpr Field<int32_t> newest{0xD50};
    static constexpr Field<int32_t> timer{0xD54};  // growth pause; sparkle timer while collapsing
    static constexpr Field<int32_t> length{0xD58};
    static constexpr Field<float> heading{0xD5C}, wanted_heading{0xD60};
    static constexpr ArrayField<uint32_t, 4, 0x14> textures{0xD64};  // offsets from the kind's texture base
    static constexpr Field<uint32_t> frame{0xD7C}, step{0xD80}, frames{0xD84}, ticks{0xD88};
    static constexpr Field<uint32_t> fourth_frame{0xDA4}, fourth_frames{0xDAC};
    static constexpr Field<int32_t> direction{0xDB4};  // 0 +y, 1 -x, 2 -y, 3 +x
    static constexpr Field<float> run_speed{0xDB8};
    static constexpr Field<int32_t> hurt{0xDCC}, hurt_delay{0xDD0}, was_hit{0xDD4};
    static constexpr Field<int32_t> second_running{0xDD8}, second_ticks{0xDDC}, second_step{0xDE0};
    static constexpr Field<int32_t> blink{0xDE4};
    static constexpr Field<int32_t> hit_points{0xDE8};
    static constexpr Field<float> anchor_x{0xDF0}, anchor_y{0xDF4};
    static constexpr Field<int32_t> guard{0xDF8};
    static constexpr uint32_t kPalette = 0xDFC;  // 256 colours blended for the flash
    static constexpr Field<float> flash{0xFFC};
};

// The record handed to the sparkle service.
struct WallCrawlerSparkle {
    static constexpr uint32_t kSize = 28;
    static constexpr ArrayField<float, 3> position{0x00};
    static constexpr ArrayField<float, 2> scale{0x0C};
    static constexpr Field<float> value{0x14}, last{0x18};
};

}  // namespace game
