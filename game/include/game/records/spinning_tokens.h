// The spinning tokens of a timed run: the course tokens the player passes in
// order and the row of tokens shown by the camera that counts the run down;
// the data of their overlay (offsets in its image, whose contents come with
// it) and the token's work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SpinningTokensOverlay {
    static constexpr uint32_t kCodeSize = 0x1650;
    static constexpr uint32_t kDisplay = 0x1650;
    // 12-byte effect parameter blocks.
    static constexpr uint32_t kHopEffect = 0x1658, kLandEffect = 0x1664, kCourseSpinEffect = 0x1670;
    static constexpr uint32_t kCourseEndEffect = 0x167C, kTimeUpEffect = 0x1688, kRowHopEffect = 0x1694;
    static constexpr uint32_t kRowDropEffect = 0x16A0, kRowSpinEffect = 0x16AC, kRowEndEffect = 0x16B8;
    static constexpr uint32_t kStateTable = 0x16C4;  // word at 36 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 36;
    // f32 constants.
    static constexpr uint32_t kCollectDepth = 0x1710;
    static constexpr uint32_t kCourseShrink = 0x1714, kCourseGrow = 0x1718;
    static constexpr uint32_t kFallStep = 0x171C;
    static constexpr uint32_t kCourseWidthGrowth = 0x1720;
    static constexpr uint32_t kRowOffset = 0x1724;
    static constexpr uint32_t kTurnDepth = 0x1728;
    static constexpr uint32_t kRowShrink = 0x172C, kRowGrow = 0x1730;
    static constexpr uint32_t kWaitingRowOffset = 0x1734;
    static constexpr uint32_t kRowWidthGrowth = 0x1738;
    static constexpr uint32_t kRowScale = 0x173C;

    static constexpr uint16_t kCourseBase = 0x45F6, kRowBase = 0x465E, kLayerKind = 0x45A9;
    static constexpr uint32_t kLayerClass = 0x2000;
    static constexpr int32_t kGroupSplit = 10;  // kind code - kCourseBase above it: the row group
    static constexpr int32_t kLastIndex = 6;
    static constexpr uint8_t kMode = 1;
    enum SubState : uint8_t {
        kCourseWait = 0,
        kCourseHop = 1,
        kCourseFade = 2,
        kCourseCollected = 3,
        kCourseEnd = 4,
        kRowCount = 5,
        kRowWait = 6,
        kRowTurn = 7,
        kRowEnd = 8,
    };
    static constexpr uint32_t kEffectSlot = 6;
    static constexpr uint16_t kEffectKind = 0x400E;
    static constexpr uint32_t kPassSound = 168, kTurnSound = 621, kCollectSound = 622, kTimeUpSound = 623;
    static constexpr uint32_t kRunEndEvent = 18, kSmallRewardEvent = 10, kLargeRewardEvent = 19;
    static constexpr int32_t kLargeReward = 7;
    static constexpr uint8_t kPlayerHeldMode = 10;
    static constexpr int32_t kRunTime = 2200, kRunTimePerIndex = 100, kFadeDelayPerIndex = 15;
    static constexpr int32_t kTurnTimer = 50, kFadePerDelay = 30;
};

// 52 bytes from the heap.
struct SpinningTokenWork {
    static constexpr uint32_t kSize = 52;
    static constexpr Field<uint32_t> layer{0x00};  // the second layer, kind 0x45A9
    static constexpr Field<float> rest_y{0x04};
    static constexpr Field<float> width{0x08};
    static constexpr Field<int32_t> growing{0x0C};
    static constexpr Field<int32_t> delay{0x10};
    static constexpr Field<float> spare{0x14};  // set at init, read nowhere here
    static constexpr Field<int32_t> brightness{0x18}, alpha{0x1C};
    static constexpr Field<int32_t> timer{0x20};
    static constexpr Field<int32_t> index{0x24};
    static constexpr Field<int32_t> time_left{0x28};
    static constexpr Field<int32_t> fade_delay{0x2C};
    static constexpr Field<int32_t> frozen{0x30};
};

}  // namespace game
