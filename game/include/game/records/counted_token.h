// game/include/game/records/counted_token.h
// The struck container that leaves an object in its place and the counted
// token: the data of their overlay (offsets in its image, whose contents
// come with it) and their work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct CountedTokenOverlay {
    static constexpr uint32_t kCodeSize = 0x430;
    static constexpr uint32_t kStateTable = 0x3B0;  // routine word per mode
    static constexpr uint32_t kLeftDepth = 0x3C0;   // f32 added to the depth of the object left behind
    static constexpr uint16_t kContainerKind = 0x45BB, kTokenKind = 0x45BD;
    static constexpr uint16_t kStrikerKind = 0x4002;  // breaks a container ...
    static constexpr uint8_t kStrikingMode = 104;     // ... in this mode only
    static constexpr uint16_t kLeftKind = 0x4034;     // what a broken container leaves
    static constexpr uint8_t kModeIntact = 1, kModeBroken = 2, kModeToken = 3;
    static constexpr uint32_t kPuffSlot = 10, kLeaveSlot = 21;
    static constexpr float kPuffSize = 3.0f;
    static constexpr uint32_t kBreakSound = 593;
};

struct CountedTokenWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<uint32_t> flags{0x0};
    static constexpr uint32_t kTouched = 1;  // struck (container) or touched (token)
};

}  // namespace game
