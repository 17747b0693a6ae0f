// The descending carrier (kind 0x4019), made through its service record,
// and its companion (kind 0x401A) that it makes and attaches to itself: it
// comes down with the object it carries, swings, settles and lets it go.
// The data of their overlay (offsets in its image, whose contents come with
// it, and its zero-filled pool area behind it) and the carrier's work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct DescendingCarrierOverlay {
    static constexpr uint32_t kCodeSize = 0xC60;
    static constexpr uint32_t kPlacements = 0xC60;    // 48 bytes per placement index: carried, then companion
    static constexpr uint32_t kSequenceA = 0x1320;    // 21 steps of (u32 placement index, u32 hold)
    static constexpr uint32_t kSequenceB = 0x13C8;    // 35 steps, the same form
    static constexpr uint32_t kPoolsReady = 0x14E8;   // u32: 1 once both pools are made
    static constexpr uint32_t kCompanionAt = 0x14EC;  // the companion's three creation words
    static constexpr uint32_t kCompanionGraphics = 0x14F8;
    static constexpr uint32_t kCompanionStates = 0x1500;
    static constexpr uint32_t kCarrierStates = 0x1510;  // 16 bytes a mode, a word a set
    static constexpr uint32_t kFallTarget = 0x1530;     // f32: the target y speed it starts with
    static constexpr uint32_t kSplashDepth = 0x1534;    // f32: taken off the world z of the splash record
    static constexpr uint32_t kCarrierPool = 0x1680, kCarrierStorage = 0x168C;
    static constexpr uint32_t kCompanionPool = 0x258C, kCompanionStorage = 0x2598;
    static constexpr uint32_t kServiceRecord = 0x3498;  // a BonusSpawnRecord
    static constexpr uint32_t kPoolElements = 6;

    static constexpr uint16_t kCarrierKind = 0x4019, kCompanionKind = 0x401A;
    static constexpr uint32_t kIdLow = 0x2000;
    static constexpr uint16_t kBombKind = 0x4144, kBonusKind = 0x4035;
    static constexpr uint32_t kBombSlot = 9, kPickupSlot = 21, kSplashSlot = 10;
    static constexpr uint32_t kCarrierStateRow = 16;
    static constexpr uint8_t kMode = 1, kDescending = 1, kSwinging = 2, kSettling = 3;

    static constexpr uint32_t kPlacementSize = 48, kCompanionPlacement = 24, kStepSize = 8;
    static constexpr int32_t kLastStepA = 20, kLastStepB = 34, kSwingStep = 10;
    static constexpr float kSwingSpeed = 3.0f, kSwingPull = 0.15f, kSettleStep = 3.0f;
    static constexpr float kSlowTarget = 0.25f, kSlowStep = 0.5f;
    // Target x and the x and y steps of a new carrier (its x speed is kept).
    static constexpr float kStartTargetX = 0.0f, kStartStepX = 0.0f, kStartStepY = 0.5f;
    static constexpr float kSplashScale = 4.0f;
    static constexpr uint32_t kSplashStyle = 2;
    static constexpr uint16_t kWaterClass = 0x60, kTileClassMask = 0xF8;  // high byte of the tile word
    static constexpr uint32_t kVerticalContact = 0xF00;
    static constexpr uint32_t kTileProbe = 1;
};

// One placement of the table: where the carried object or the companion
// sits, turned with the carrier and scaled by its scale.
struct CarrierPlacement {
    static constexpr Field<float> x{0x00}, y{0x04}, scale_x{0x08}, scale_y{0x0C}, angle{0x10};
    static constexpr Field<int32_t> pose{0x14};
};

// 32 bytes.
struct DescendingCarrierWork {
    static constexpr uint32_t kSize = 32;
    static constexpr Field<uint32_t> carried{0x00}, companion{0x04};
    static constexpr Field<int32_t> placement{0x08};
    static constexpr Field<int32_t> step{0x0C};  // shared by both sequences, never reset between them
    static constexpr Field<int32_t> hold{0x10};  // frames left of the step, less one
    static constexpr Field<float> swing_speed{0x14}, swing_target{0x18};
    static constexpr Field<uint32_t> swing_back{0x1C};  // 1 while the target is the negative speed
};

}  // namespace game
