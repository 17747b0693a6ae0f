// game/include/game/records/pooled_movers.h
// The movers that carry the player (lines of three sizes, trampolines and
// hidden platforms): the data of their overlay (offsets in its image, whose
// contents come with it, and the eight pools behind it), their work record
// and the request of the pooled-kind spawn service.
#pragma once

#include "game/record.h"

namespace game {

struct PooledMoverOverlay {
    static constexpr uint32_t kCodeSize = 0x1FC0;
    static constexpr uint32_t kGraphics = 0x1FC0;    // per-facing draw-flag words
    static constexpr uint32_t kEntries = 0x1FCC;     // the kinds' one ObjStateEntry
    static constexpr uint32_t kStateTable = 0x1FE0;  // routine word per mode 0-15
    // f32 values of the contact routine: the player's x speed past which a
    // side push applies (right, left), its y speed past which a bounce
    // applies (from below, from above) and the bounce factors.
    static constexpr uint32_t kRightPushSpeed = 0x216C, kLeftPushSpeed = 0x2170, kBelowBounceSpeed = 0x2174,
                              kBelowBounceFactor = 0x2178, kAboveBounceSpeed = 0x217C, kAboveBounceFactor = 0x2180;
    static constexpr uint32_t kPuffDepth = 0x2184, kPuffScale = 0x2188;      // f32
    static constexpr uint32_t kAppearStepY = 0x218C, kAppearStepX = 0x2190;  // f32
    static constexpr uint32_t kAppearDistance = 0x2194;                      // f32: world x of the player's approach
    static constexpr uint32_t kGrowStep = 0x2198, kShrinkStep = 0x219C;      // f32 of the size update
    static constexpr uint32_t kWaitStepX = 0x21A0, kWaitStepY = 0x21A4;      // f32 speed steps as a ride starts
    static constexpr uint32_t kFallStep = 0x21B0;
    static constexpr uint32_t kPulseGrow = 0x21B4, kPulseShrink = 0x21B8;
    static constexpr uint32_t kRiseCountdown = 0x21BC, kRiseGrow = 0x21C0;
    static constexpr uint32_t kVanishScale = 0x21C4, kVanishStep = 0x21C8;
    // The inits' values: the middle size's scale x of each line, then the
    // lines' speed steps and work values.
    static constexpr uint32_t kMiddleScales = 0x21CC;  // f32 per line 0-11
    static constexpr uint32_t kLineStepX0 = 0x21FC, kLineStepX1 = 0x2200, kLineStepY2 = 0x2204, kLineStepY3 = 0x2208;
    static constexpr uint32_t kRisingStep = 0x220C, kRisingCap = 0x2210;    // line 9
    static constexpr uint32_t kSinkingStep = 0x2214, kSinkingCap = 0x2218;  // line 10
    static constexpr uint32_t kRisePulse = 0x221C;                          // lines 9 and 10: work pulse amount
    static constexpr uint32_t kTrampolineSpeedY = 0x2220, kTrampolineStepY = 0x2224;
    static constexpr uint32_t kPools = 0x2880;  // eight ObjPool headers, each before its eight elements
    static constexpr uint32_t kPoolSize = 12 + 640 * 8;
    static constexpr uint32_t kPoolElements = 8;
    static constexpr uint32_t kServiceSlot = 11;
    static constexpr uint32_t kEffectSlot = 4;
    static constexpr uint16_t kIdLow = 0x400;  // class 1

    static constexpr uint16_t kFirstLineKind = 0x4150, kLineKinds = 36, kLines = 12;
    static constexpr uint16_t kTrampolineUp = 0x417C, kTrampolineDown = 0x417D;
    static constexpr uint16_t kHiddenY = 0x4668, kHiddenX = 0x4669, kHiddenNear = 0x468A;
    static constexpr uint16_t kSharedNumberKind = 0x4159;  // the emitted lines number their objects as one kind
    // Lines by their place in the row of twelve.
    static constexpr uint32_t kRightLine = 0, kLeftLine = 1, kUpLine = 2, kDownLine = 3, kWaitXOnLine = 4,
                              kWaitXLine = 5, kWaitYOnLine = 6, kWaitYLine = 7, kRestLine = 8, kRisingLine = 9,
                              kSinkingLine = 10, kStillLine = 11;
    static constexpr uint32_t kSizedLines = 9;  // lines 0-8 start at scale 0 and keep their size in work

    static constexpr float kLargeScale = 1.5f, kLargeCap = 2.0f;
    static constexpr float kRange = 48.0f;
    static constexpr int32_t kRideFrames = 20, kFallCountdown = 100;
    static constexpr int32_t kBigSlotCount = 7, kVanishFastSlotCount = 8;
    static constexpr float kRideOffset = 2.0f;
    static constexpr int32_t kAppearSound = 593, kAppearLevel = 8;
    static constexpr uint8_t kApproachMode = 1, kApproachSubState = 15;  // the player's special state
    static constexpr uint8_t kPlayerLaunchedMode = 9;
    static constexpr uint8_t kShownClass = 4;
    static constexpr uint32_t kFloorContact = 0xF00, kCeilingContact = 0xF000;
    static constexpr uint32_t kRightSideBits = 0xF0000, kLeftSideBits = 0xF00000;
    static constexpr uint8_t kBelowBits = 7, kAboveBits = 0x30;  // of byte 1 of the player's contact word

    static constexpr uint8_t kModeHiddenWait = 1, kModeNearWait = 2, kModeWaitY = 3, kModeWaitX = 4, kModeMoveX = 5,
                             kModeMoveY = 6, kModeFall = 7, kModeRest = 8, kModeRise = 9, kModePulseShrink = 10,
                             kModePulseGrow = 11, kModeVanish = 12, kModeTrampoline = 13, kModeLaunched = 14,
                             kModeStill = 15;
};

// 40 bytes of work (inline) of every mover.
struct MoverWork {
    static constexpr uint32_t kSize = 40;
    static constexpr ArrayField<float, 2> start{0x00};  // x, y of the hidden platforms
    static constexpr Field<float> size{0x08};           // the kind's size value
    static constexpr Field<float> pulse{0x0C};          // pulse amount
    static constexpr Field<float> cap_size{0x10};       // 1.5 allows the size update up to 2.0
    static constexpr Field<int32_t> countdown{0x14};    // frames to a fall, 0 = none
    static constexpr Field<int32_t> turned{0x18};       // 1 after a reversal at the range limit
    static constexpr Field<int32_t> direction{0x1C};    // 1: the waiting platforms move right or up
    static constexpr Field<int32_t> caught{0x20};       // set by a receiver that this one touched
    static constexpr Field<int32_t> launch{0x24};       // set by the trampoline's contact
};

// The request of the pooled-kind spawn service.
struct PoolSpawnRecord {
    static constexpr uint32_t kSize = 40;
    static constexpr Field<uint16_t> kind{0x00};
    static constexpr ArrayField<float, 3> position{0x04};
    static constexpr ArrayField<float, 2> scale{0x10};
    static constexpr ArrayField<float, 2> speed{0x18};
    static constexpr ArrayField<float, 2> steps{0x20};
};

}  // namespace game
