// game/include/game/records/trail_crawler.h
// The trail crawler (kinds 0x414C head, 0x414D body, 0x414E tail): the
// offsets of its overlay's data (contents from the cartridge), the head's
// work record and the body's.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct TrailCrawlerOverlay {
    static constexpr uint32_t kCodeSize = 0x16B0;
    static constexpr uint16_t kHeadKind = 0x414C, kBodyKind = 0x414D, kTailKind = 0x414E;
    static constexpr uint32_t kHeadDisplay = 0x16B0, kBodyDisplay = 0x16B8, kTailDisplay = 0x16CC;  // ObjGfx +0
    // Two routine words per mode: mode 1 sub-state 1 is word +0xC.
    static constexpr uint32_t kBodyStates = 0x16BC, kTailStates = 0x16D0, kHeadStates = 0x1700, kStateRow = 8;
    static constexpr uint32_t kWalkFrames = 0x16E0;       // s16 by step
    static constexpr uint32_t kTurnaboutFrames = 0x16E8;  // s16 by step
    static constexpr uint32_t kCycles = 0x16F8;           // routine word by cycle mode

    static constexpr int32_t kRing = 480, kStartIndex = 464, kSpacing = 16, kPoints = 25;
    static constexpr float kTrailOffset = -24.0f, kSpeed = -1.0f, kTurnStep = 0.625f;
    static constexpr float kBodyZ = 0.002f, kTailZ = 0.001f;
    static constexpr uint32_t kSoundRow = 20;
    static constexpr int16_t kNoColumn = 10;
    static constexpr int32_t kHold = 4, kLastWalkStep = 2, kLastTurnaboutStep = 6, kFacingStep = 4;
    static constexpr float kContactReach = 8.0f, kContactShrink = 0.25f;
    static constexpr float kHalfWidth = 16.0f;
    static constexpr uint32_t kBatch = 32;  // vertices one load holds
};

// 3884 bytes, cleared at init; the ring holds (f32 x, y) pairs.
struct TrailCrawlerWork {
    static constexpr uint32_t kSize = 3884;
    static constexpr uint32_t kRingTable = 0x000;
    static constexpr Field<int32_t> newest{0xF00};  // ring index of the newest entry
    static constexpr Field<uint32_t> body{0xF04}, tail{0xF08};
    static constexpr Field<float> turn_step{0xF0C}, target_heading{0xF10}, speed{0xF14};
    static constexpr Field<int32_t> hold{0xF18};
    static constexpr Field<float> previous_vx{0xF1C};
    static constexpr Field<int32_t> cycle_mode{0xF20}, cycle_step{0xF24};  // mode 0 walk, 1 turnabout
    static constexpr Field<int16_t> sound_column{0xF28};
};

// 1000 bytes: the 25 points (f32 x, y, from the head's local position),
// then the strip's 50 vertices.
struct TrailCrawlerBodyWork {
    static constexpr uint32_t kSize = 1000;
    static constexpr uint32_t kPointTable = 0x000, kVertexTable = 0x0C8;
};

}  // namespace game
