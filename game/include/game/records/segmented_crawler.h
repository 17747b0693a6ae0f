// game/include/game/records/segmented_crawler.h
// The segmented crawler: the data of its overlay (offsets in its image)
// and the work record of a body segment.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SegmentedCrawlerOverlay {
    static constexpr uint32_t kCodeSize = 0x1A00;
    static constexpr uint16_t kHead = 0x406B, kSegment = 0x406C, kHitter = 0x400C;
    static constexpr uint32_t kSegmentClass = 6, kSegments = 4;
    static constexpr uint32_t kSoundRow = 81;
    static constexpr uint32_t kHeadStepSound = 0x224, kSegmentStepSound = 0x225;
    static constexpr uint16_t kHitContactCode = 0x0C12;

    static constexpr uint32_t kFacings = 0x1A00;       // two u32, [1] = the side of larger x
    static constexpr uint32_t kFacingSigns = 0x1A08;   // two f32
    static constexpr uint32_t kWalkSpeeds = 0x1A10;    // two f32, by facing
    static constexpr uint32_t kChaseAccel = 0x1A18;    // f32 x, y
    static constexpr uint32_t kChaseLimit = 0x1A20;    // f32 x, y
    static constexpr uint32_t kEffectAngles = 0x1A28;  // four f32 degrees
    static constexpr uint32_t kGfxRecord = 0x1A38;
    static constexpr uint32_t kTurnSteps = 0x1A40;    // two s32 pose increments, by turn phase
    static constexpr uint32_t kHeadEntries = 0x1AE8;  // ObjStateEntry pointers by state
    static constexpr uint32_t kSegmentEntries = 0x1AF8, kSegmentChaseEntries = 0x1B08;
    static constexpr uint32_t kHeadRoutines = 0x1B10, kHeadStarts = 0x1B20;
    static constexpr uint32_t kSegmentRoutines = 0x1B30, kSegmentAltRoutines = 0x1B40;
    static constexpr uint32_t kSegmentAltCodes = 0x1B48;      // two u16
    static constexpr uint32_t kSegmentAltResponses = 0x1B4C;  // two routine words
    static constexpr uint32_t kWalkStepX = 0x1B60, kWalkStepY = 0x1B64, kStandStepY = 0x1B68;
    static constexpr uint32_t kMovingAbove = 0x1B6C, kMovingBelow = 0x1B70;
    static constexpr uint32_t kStartFactor = 0x1B74, kStartStep = 0x1B78;
    static constexpr uint32_t kCatchUpDistance = 0x1B7C, kCatchUpFactor = 0x1B80;
    static constexpr uint32_t kFineFactor = 0x1B84, kBrakeStep = 0x1B88;
    static constexpr uint32_t kEffectZ = 0x1B8C;
    static constexpr uint32_t kSegmentStepY = 0x1B90;  // word stored into velocity_step[1]
    static constexpr uint32_t kSegmentDepth = 0x1B94;  // f32 behind the creator
};

struct SegmentWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<uint32_t> next{0x0};
    static constexpr Field<uint8_t> contact_block{0x4};  // frames the player contact waits
    static constexpr Field<uint8_t> chase_countdown{0x5};
    static constexpr Field<uint8_t> chase_axis{0x6};  // 0 = x, 1 = y
    static constexpr Field<uint16_t> trail_slot{0x8};
};

}  // namespace game
