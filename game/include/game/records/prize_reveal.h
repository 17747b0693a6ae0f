// game/include/game/records/prize_reveal.h
// The prize reveal: the body (kind 0x4725) that picks a prize the player
// does not hold, shows its picture on its first part (kind 0x4726, which
// also hums while shown) with its second part (kind 0x4727) cycling three
// poses, and drifts growing across the screen until it leaves or is
// skipped. The body's work record and the data of the overlay (offsets in
// its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 36 bytes from the heap.
struct PrizeRevealWork {
    static constexpr uint32_t kSize = 36;
    static constexpr ArrayField<uint32_t, 2> parts{0x00};  // 0 = none
    static constexpr Field<int32_t> sequence_index{0x08};  // 0..22
    static constexpr Field<int32_t> frame{0x0C};           // the sequence's value: the parts' placement frame
    static constexpr Field<int32_t> frames_left{0x10};
    static constexpr Field<int32_t> delay{0x14};
    static constexpr Field<int32_t> grow_steps{0x18};  // 0..4
    static constexpr Field<float> grow_speed{0x1C};
    static constexpr Field<uint8_t> parts_hidden{0x20};  // the parts' hidden byte at every pose
};

struct PrizeRevealOverlay {
    static constexpr uint32_t kCodeSize = 0xEB0;
    static constexpr uint32_t kPlacements = 0xEB0;  // 48 bytes a frame: two PrizeRevealPlacement
    static constexpr uint32_t kPlacementSize = 24, kFrameSize = 48;
    static constexpr uint32_t kSequence = 0x1300;  // 23 {s32 value, s32 frames}
    static constexpr uint32_t kSequenceEntries = 23;
    static constexpr uint32_t kPrizeCodes = 0x13B8;                      // s32 by owned bit 0..5
    static constexpr uint32_t kPartKinds = 0x13D0, kPartPoses = 0x13D4;  // u16 / s16, one per part
    static constexpr uint32_t kPictures = 0x13D8;                        // s32 picture index per prize 0..7
    static constexpr uint32_t kPartDepths = 0x13F8;                      // f32 per part
    static constexpr uint32_t kTurns = 0x1400, kStepFrames = 0x1414;     // f32 / s32 for each of the five grow steps
    static constexpr uint32_t kBodyStateTable = 0x1428;                  // six routine words a mode
    static constexpr uint32_t kHummerGraphics = 0x1458, kHummerStateTable = 0x1460;  // two words a mode
    static constexpr uint32_t kCyclerGraphics = 0x1470, kCyclerStateTable = 0x1478;
    static constexpr uint32_t kStartScale = 0x14B0, kGrowLimit = 0x14B4, kGrowIncrement = 0x14B8;  // f32

    static constexpr uint16_t kBodyKind = 0x4725, kHummerKind = 0x4726, kCyclerKind = 0x4727;
    static constexpr uint16_t kFaderKind = 0x4014;
    static constexpr uint8_t kUncoverStep = 2;  // alpha levels a frame
    static constexpr uint16_t kFaderClass = 0x2000, kPartClass = 0x2400;
    static constexpr float kFaderZ = 500.06f, kPartZ = -0.001f;
    static constexpr uint8_t kMode = 1;
    enum SubState : uint8_t { kCoverGone = 1, kLeft = 2, kCoverBack = 3, kRevealing = 4, kEnding = 5 };
    static constexpr uint32_t kPrizeCount = 8, kOrdinaryPrizes = 6, kNoPrize = 8;
    static constexpr uint32_t kExtraA = 6, kExtraB = 7;
    static constexpr uint32_t kExtraAAvailable = 0x1000, kExtraBAvailable = 0x2000;
    static constexpr uint32_t kCounterShift = 14, kCounterMask = 7;
    static constexpr float kStartX = 220.0f, kStartY = 34.0f;
    static constexpr int32_t kSkipFrames = 180, kWorkDelay = 60;
    static constexpr int16_t kSize = 100;
    static constexpr uint16_t kSkipButtons = 0x8000 | 0x4000 | 0x1000;  // A, B, START
    static constexpr float kDriftSpeed = 4.0f;
    static constexpr int32_t kLastGrowStep = 4;
    static constexpr uint32_t kHumRow = 0x5D;
    static constexpr int16_t kNoColumn = 10;
    static constexpr int32_t kEndingWait = 3;
    static constexpr uint32_t kEndState = 6, kEndValue = 2;
    static constexpr int32_t kLastPose = 2;
};

// One part's placement in a frame.
struct PrizeRevealPlacement {
    static constexpr Field<int32_t> x{0x00}, y{0x04};
    static constexpr Field<float> scale_x{0x08}, scale_y{0x0C};
    static constexpr Field<uint32_t> angle{0x10}, pose{0x14};  // words copied as they are
};

}  // namespace game
