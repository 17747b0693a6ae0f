// game/include/game/records/key_object.h
// The loose key the locked doors ask for: the data of its overlay (offsets
// in its image, whose contents come with it) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct KeyObjectOverlay {
    static constexpr uint32_t kCodeSize = 0x5B0;
    static constexpr uint32_t kGraphics = 0x5B0;     // the kind's display data
    static constexpr uint32_t kStateTable = 0x5B8;   // routine word per state 0-4
    static constexpr uint32_t kKnockSpeeds = 0x5CC;  // f32 by the contact's side index
    static constexpr uint32_t kKnockSpeedCount = 5;
    static constexpr uint32_t kBounce = 0x5E0;    // f32: the y speed kept, reversed, at a bounce
    static constexpr uint32_t kFallStep = 0x5E4;  // f32: gravity a frame

    static constexpr uint16_t kKind = 0x4301;
    static constexpr uint16_t kIdLow = 0x1800;  // the class bits of the keys the hook makes
    static constexpr uint16_t kKnockerKind = 0x400C;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kHeld = 0, kFalling = 1, kResting = 2, kKnocked = 3, kMoving = 4;
    static constexpr uint8_t kEventLetGo = 1, kEventMove = 105;
    static constexpr uint32_t kTouching = 0xF00;   // probe contact bits
    static constexpr uint8_t kBouncesToRest = 3;   // landings after which a touch stops it
    static constexpr uint8_t kLastTakingMode = 7;  // the player's modes up to it may take it
    static constexpr float kFallLimit = 6.0f;
    static constexpr float kKnockRise = -2.0f;
    static constexpr uint16_t kKnockedKindBits = 274, kLooseKindBits = 258;
    static constexpr uint32_t kTakenSound = 539;
};

struct KeyObjectWork {
    static constexpr uint32_t kSize = 1;
    static constexpr Field<uint8_t> countdown{0x0};  // frames before the player may take it
};

}  // namespace game
