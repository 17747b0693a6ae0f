// game/include/game/records/map_cell_block.h
// The blocks that make the map cells they cover solid and carry a rider
// (kind 0x4410): the player who lands on one is held and grows back, and a
// block let go from its parent counts down to the stage's handler. The
// block's work record and the data of its overlay (offsets in its image,
// whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 620 bytes from the heap, zeroed.
struct MapCellBlockWork {
    static constexpr uint32_t kSize = 620;
    // +0: the linked stage objects (s16 count, object words from +4).
    static constexpr Field<int16_t> instance{0x25C};  // the block's instance number
    static constexpr Field<uint32_t> trigger{0x260};  // the kind's trigger record; byte +0x15 the handler
    static constexpr Field<float> release_offset{0x264};
    static constexpr Field<float> player_scale{0x268};  // of the player's height, while held
};

struct MapCellBlockOverlay {
    static constexpr uint32_t kCodeSize = 0xC00;
    static constexpr uint32_t kBlockGraphics = 0xC00, kRiderGraphics = 0xC08;
    static constexpr uint32_t kPartVertices = 0xD98;   // three vertex addresses a variant, one per part
    static constexpr uint32_t kLayoutFrames = 0xDB0;   // s16 by bits 5-6 of the block's y
    static constexpr uint32_t kVariantShift = 0xDB8;   // f32 by variant: added to x
    static constexpr uint32_t kVariantBoxX = 0xDC0;    // s16 by variant: the probe box's centre x
    static constexpr uint32_t kSubStateTable = 0xDC4;  // one routine word per sub-state
    static constexpr uint32_t kRiderX = 0xDD0;         // f32 by variant
    static constexpr uint32_t kHeldDepth = 0xDE0;      // f32: added to the block's depth for the player
    static constexpr uint32_t kLeastScale = 0xDE4;     // f32
    static constexpr uint32_t kReleaseScale = 0xDE8, kReleaseDepth = 0xDEC, kReleaseStartScale = 0xDF0;
    static constexpr uint32_t kLetGoDepthLimit = 0xDF4, kLetGoNearDepth = 0xDF8, kLetGoFarDepth = 0xDFC;
    static constexpr uint32_t kRiderDepth = 0xE00;     // f32: the rider's depth less the block's
    static constexpr uint32_t kTriggerHandler = 0x15;  // byte of the trigger record

    static constexpr uint16_t kRiderKind = 0x4410;
    static constexpr uint16_t kFirstNarrowKind = 0x4395, kLastNarrowKind = 0x43AA;  // variant 0; others 1
    static constexpr uint16_t kRiderClass = 0x2000;
    static constexpr uint8_t kMode = 1;
    enum SubState : uint8_t { kWaiting = 0, kHolding = 1, kLetGo = 2 };
    static constexpr int32_t kHoldFrames = 64, kGrowFrames = 23;
    static constexpr float kGrowStep = 0.02f;
    static constexpr uint32_t kHoldTakeover = 8, kHoldTakeoverFacingLeft = 9;
    static constexpr uint32_t kHoldSound = 555;
    static constexpr uint32_t kCellBits = 0x701, kKeptCellBits = 0xF800;
    static constexpr float kCellStep = 16.0f, kCellsLeft = 24.0f, kCellsUp = 16.0f, kBlockDrop = 8.0f;
    static constexpr uint32_t kPaletteSize = 512, kPartImageSize = 640;
};

}  // namespace game
