// game/include/game/records/step_effect.h
// The step-animated effect sprites, one kind that goes off screen and one
// that turns to face the view: the data of their overlay (offsets in its
// image, whose contents come with it, and the pool in the storage past it).
#pragma once

#include <cstdint>

namespace game {

struct StepEffectOverlay {
    static constexpr uint32_t kCodeSize = 0x610;
    static constexpr uint32_t kGraphics = 0x63C;  // display descriptor of both kinds
    static constexpr uint32_t kMotions = 0x674;   // per sub-kind: address of its 44-byte motion descriptors
    static constexpr uint32_t kEntries = 0x67C;   // per sub-kind: address of its 20-byte step entries
    // 16 colours of 4 bytes (R, G, B, unused) by step index.
    static constexpr uint32_t kColours = 0x684;
    static constexpr uint32_t kColourCount = 16, kColourSize = 4;
    static constexpr uint32_t kStateTableScreen = 0x6C4;  // routine word at 8 x mode + 4 x sub-kind
    static constexpr uint32_t kStateTableFacing = 0x6D4;
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint32_t kYawScale = 0x6F0;    // f32 on the angle about y (radians to degrees)
    static constexpr uint32_t kPitchScale = 0x6F4;  // f32 on the angle about x
    static constexpr uint32_t kPool = 0x800;        // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x810;
    static constexpr uint32_t kPoolElementsScreen = 10, kPoolElementsFacing = 6;
    static constexpr uint32_t kServiceSlot = 6;
    static constexpr uint16_t kKindScreen = 0x400E;  // goes once off screen
    static constexpr uint16_t kKindFacing = 0x40EC;  // stays off screen, faces the view
    static constexpr uint8_t kModeRunning = 1, kSubKind = 1;
    static constexpr int32_t kEnded = 1;                      // r2 of a step routine whose sequence is over
    static constexpr uint32_t kFacingImageWord = 0x800A6418;  // main-segment data for the facing kind's image
};

}  // namespace game
