// ovl_C6C3C0: the layer gates, which move the player between the map's
// collision layers and rewrite their map tiles as it passes, and the side
// platform two of them carry. Image offsets are from the start of the
// overlay, wherever the game loaded it; the contents come from the
// cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct LayerGateOverlay {
    static constexpr uint32_t kCodeSize = 0x870;
    static constexpr uint32_t kTurnedFacing = 0x870;  // 2 words: the facing a turned-back object takes, by facing
    static constexpr uint32_t kLayers = 0x878;        // 2 bytes: the player's layer by open flag
    static constexpr uint32_t kTiles = 0x87C;         // by variant 8 bytes: by open flag two u16 tiles
    static constexpr uint32_t kSecondTileX = 0x89C;   // f32 by variant: x of the second tile from the gate
    // f32 by variant: the zone's bounds in the player's distance from the gate.
    static constexpr uint32_t kZone1 = 0x8AC, kZone2 = 0x8BC, kZone3 = 0x8CC, kZone4 = 0x8DC;
    static constexpr uint32_t kBoxWords = 0x8EC;      // u16 by variant: the box word of the probe header
    static constexpr uint32_t kPlatformDrag = 0x8F4;  // 2 f32 by side: the player's x speed to the platform's lift
    static constexpr uint32_t kPlatformX = 0x8FC;     // 2 f32 by side

    static constexpr uint16_t kFirstGateKind = 0x41E7, kLastGateKind = 0x41EA, kPlatformKind = 0x45D7;
    static constexpr uint32_t kPlatformIdLow = 0x4400;
    static constexpr uint32_t kWorkSize = 12;
    static constexpr uint8_t kMode = 1;
    static constexpr int16_t kStickUp = -5, kStickHold = 4;      // the stick's vertical axis: up, below centre
    static constexpr uint8_t kFollowOpen = 1, kFollowClose = 2;  // player layers the follow routine reads
    static constexpr uint8_t kModeAttacker = 104;                // such objects pass the gate
    static constexpr uint32_t kGroundContacts = 0xF00;           // of the contact word: on the ground
    static constexpr float kRiderLift = 2.0f;
};

// The gate's work record (12 bytes, inline).
struct LayerGateWork {
    static constexpr Field<int32_t> variant{0x0};  // 0-3
    static constexpr Field<int32_t> open{0x4};
    static constexpr Field<int32_t> exited{0x8};  // 1 when the exit ran this frame
};

}  // namespace game
