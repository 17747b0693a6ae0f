// game/include/game/records/colour_fade_effect.h
// The colour-fading effect sprites: the data of their overlay (offsets in
// its image, whose contents come with it, and the pool in the storage past
// it) and the blending kind's work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ColourFadeOverlay {
    static constexpr uint32_t kCodeSize = 0x790;
    static constexpr uint32_t kGraphics = 0x7BC;       // display descriptor of both kinds
    static constexpr uint32_t kMotions = 0x7E4;        // per sub-kind: address of its 44-byte motion descriptors
    static constexpr uint32_t kEntries = 0x7F0;        // per sub-kind: address of its 20-byte step entries
    static constexpr uint32_t kTargetColours = 0x7FC;  // the two colours (8 bytes) the blend heads for
    static constexpr uint32_t kStateTable = 0x804;     // routine word at 12 x mode + 4 x sub-kind
    static constexpr uint32_t kStateRow = 12;
    static constexpr uint32_t kBlendStep = 0x820;   // f32 added to the blend parameter a frame
    static constexpr uint32_t kBlendLimit = 0x824;  // f32: a parameter above it becomes 1.0
    static constexpr uint32_t kPool = 0x910;        // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x920;
    static constexpr uint32_t kPoolElements = 30;
    static constexpr uint32_t kServiceSlot = 7;
    static constexpr uint16_t kKindSteady = 0x44DE, kKindBlending = 0x44DF;
    static constexpr uint8_t kSubKindSteady = 1, kSubKindBlending = 2;
    static constexpr uint8_t kModeRunning = 1;
    static constexpr int32_t kEnded = 1;  // r2 of a step routine whose sequence is over
    static constexpr uint32_t kColourBytes = 8;
};

// 44 bytes (inline work).
struct ColourFadeWork {
    static constexpr uint32_t kSize = 44;
    static constexpr ArrayField<uint8_t, 8> start{0x00};       // the display colours at init
    static constexpr ArrayField<int32_t, 8> difference{0x08};  // target less start, per byte
    static constexpr Field<float> parameter{0x28};             // 0.0 to 1.0 of the way
};

}  // namespace game
