// game/include/game/records/gathering_items.h
// The gathering items: the data of their overlay (offsets in its image,
// whose contents come with it) and the pool in the storage behind it.
#pragma once

#include <cstdint>

namespace game {

struct GatheringItemOverlay {
    static constexpr uint32_t kCodeSize = 0xE90;
    static constexpr uint32_t kDrawFlags = 0xE90;      // word per facing
    static constexpr uint32_t kFacingSigns = 0xE98;    // f32 per facing word: mirrors x offsets
    static constexpr uint32_t kSequences = 0xF38;      // StepChain address per state number
    static constexpr uint32_t kSlotX = 0xF70;          // f32 per item: slot x, times the target's x scale
    static constexpr uint32_t kSlotY = 0xF80;          // f32 per item: slot y, times the target's y scale
    static constexpr uint32_t kStateRoutines = 0xF90;  // routine word per state number
    static constexpr uint32_t kStartX = 0xFC8;         // f32 per item: x from the target at the start
    static constexpr uint32_t kDepthOffset = 0xFD8;    // f32 per item: z from the target
    static constexpr uint32_t kFirstRoutines = 0xFE8;  // routine word per item
    static constexpr uint32_t kFacings = 0xFF8;        // facing word per item
    static constexpr uint32_t kFallStep = 0x1010;      // f32: vertical speed step while falling
    static constexpr uint32_t kSpeedFactor = 0x1014;   // f32: of the sideways start speed
    static constexpr uint32_t kPool = 0x1220;          // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x1230;
    static constexpr uint32_t kStates = 14;
    static constexpr uint32_t kItems = 4;  // pool elements, and items a target is given
    static constexpr uint32_t kServiceSlot = 12;
    static constexpr uint16_t kKind = 0x4015;
    static constexpr uint32_t kId = 0x40150200;
    static constexpr int32_t kSoundRow = 87;
    static constexpr int16_t kNoColumn = 10;
    // States the routines name by number.
    static constexpr uint8_t kPlacedA = 6, kPlacedB = 7, kGatheredB = 9, kGatheredA = 10, kPerformed = 11;
    static constexpr int32_t kAllPlaced = 4;  // GameGlobals::sequence_level once every item is at its slot
};

}  // namespace game
