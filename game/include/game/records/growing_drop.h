// The growing drop and the spawner that makes one every 440-500 frames:
// the drop grows on its stem, hangs, falls spinning, splashes into water
// and sinks with bubbles. The data of their overlay (offsets in its image,
// whose contents come with it, and its zero-filled pool area behind it) and
// the drop's work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct GrowingDropOverlay {
    static constexpr uint32_t kCodeSize = 0xBE0;
    static constexpr uint32_t kPoolReady = 0xBE0;      // u32: 1 once the pool is made
    static constexpr uint32_t kSpawnerStates = 0xBE4;  // the word of row mode + sub-state
    static constexpr uint32_t kMotions = 0xC9C;        // a descriptor list per sub-state 0-5
    static constexpr uint32_t kGraphics = 0xCB4;
    static constexpr uint32_t kSplashScale = 0xCB8;      // 3 f32
    static constexpr uint32_t kSinkingBubbles = 0xCC4;   // 8 words
    static constexpr uint32_t kDriftingBubbles = 0xCE4;  // 10 words
    static constexpr uint32_t kDropStates = 0xD0C;       // 24 bytes a mode, a word a sub-state
    static constexpr uint32_t kSpawnDepth = 0xD40;       // f32: taken off the spawner's world z
    static constexpr uint32_t kMaxGrowth = 0xD44, kGrowthStep = 0xD48;
    static constexpr uint32_t kTouchableScale = 0xD4C;
    static constexpr uint32_t kFallSpinStep = 0xD50, kSplashSpeedFactor = 0xD54;
    static constexpr uint32_t kDragDown = 0xD58, kDragUp = 0xD5C;  // for positive and other y speeds
    static constexpr uint32_t kSinkSpinStep = 0xD60;
    static constexpr uint32_t kSinkBubbleSpread = 0xD64, kSinkBubbleDepth = 0xD68;
    static constexpr uint32_t kSinkEndSpeed = 0xD6C;  // sinking ends once this exceeds the y speed
    static constexpr uint32_t kDriftSpin = 0xD70, kDriftSpinDown = 0xD74, kDriftSpinUp = 0xD78;
    static constexpr uint32_t kDriftBubbleSpread = 0xD7C, kDriftBubbleDepth = 0xD80;
    static constexpr uint32_t kStartScale = 0xD84;
    static constexpr uint32_t kPool = 0xF50, kPoolStorage = 0xF60, kPoolElements = 12;

    static constexpr uint16_t kDropKind = 0x461C, kSpawnerKind = 0x461D;
    static constexpr uint32_t kSplashSlot = 19, kBubbleSlot = 28;
    static constexpr uint32_t kSplashStyle = 2;
    static constexpr uint32_t kDropStateRow = 24;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kSprouting = 0, kGrowing = 1, kHanging = 2, kFalling = 3, kSinking = 4, kDrifting = 5;
    static constexpr int32_t kFirstWait = 440, kLastWait = 500, kHangFrames = 24;
    static constexpr float kStartAngle = -42.0f, kFullScale = 1.0f, kMaxFallSpin = 1.0f, kMaxSinkSpin = 8.0f;
    // The stem's pivot lies this far from the drop's origin per unit of scale.
    static constexpr float kPivotX = 10.0f, kPivotY = 11.0f;
    static constexpr float kSinkBubbleReach = 33.0f, kDriftBubbleReach = 11.0f, kBubbleRise = 10.0f;
    static constexpr float kBubbleSpeed = -1.0f;
    static constexpr uint32_t kSinkingBubbleWords = 8, kDriftingBubbleWords = 10;
    static constexpr int32_t kDriftBubblePeriod = 48;                     // frames of the game's frame counter
    static constexpr uint16_t kWaterClass = 0x10, kTileClassMask = 0xF8;  // high byte of the tile word
    static constexpr int32_t kGrowSound = 558, kDropSound = 577, kSplashSound = 45;
};

// 16 bytes, in the object's inline work area.
struct DropWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<float> pivot_x{0x0}, pivot_y{0x4};
    static constexpr Field<float> growth{0x8};  // scale added per frame
    static constexpr Field<float> spin{0xC};    // degrees added to the angle per frame
};

}  // namespace game
