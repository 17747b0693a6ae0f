// game/include/game/records/ribbon_platform.h
// The ribbon platforms (kinds 0x41CA-0x41CD): the offsets of their overlay's
// data (contents from the cartridge) and their work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct RibbonPlatformOverlay {
    static constexpr uint32_t kCodeSize = 0x22D0;
    static constexpr uint16_t kLeftKind = 0x41CA, kRightKind = 0x41CB, kUpKind = 0x41CC, kDownKind = 0x41CD;
    static constexpr uint32_t kLevelAngles = 0x22D0;  // two f32 degrees: kinds 0x41CA, 0x41CB
    static constexpr uint32_t kDownAngles = 0x22D8;   // kind 0x41CD
    static constexpr uint32_t kUpAngles = 0x22E0;     // kind 0x41CC
    static constexpr uint32_t kDisplay = 0x22E8;      // ObjGfx +0
    static constexpr uint32_t kStateRoutines = 0x22F0, kStateRow = 12;

    static constexpr int32_t kRing = 216, kPoints = 9, kSpacing = 24, kSections = 10;
    static constexpr float kHalfWidth = 12.0f, kTurnStep = 5.0f, kSpeed = 1.0f;
    static constexpr float kLandingWindow = 10.0f, kFootLift = 4.0f;
    static constexpr uint32_t kLandedBits = 0x700;  // into the player's work +0x34
    static constexpr uint32_t kFloorBits = 0xF00;   // the player's probe flags that rule out a landing
    static constexpr uint32_t kLevelRows[2] = {67, 68}, kSlopeRows[2] = {65, 66};  // moving -, +
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kSectionTexels = 32, kSecondTexture = 0x400;
};

// 0x880 bytes; the ring and the points are (f32 x, y) pairs.
struct RibbonPlatformWork {
    static constexpr uint32_t kSize = 0x880;
    static constexpr uint32_t kRingTable = 0x000, kPointTable = 0x6C0, kVertexTable = 0x738;
    static constexpr Field<int32_t> head{0x708};
    static constexpr Field<int32_t> target_index{0x70C};
    static constexpr Field<int32_t> landed{0x710}, landed_before{0x714};
    static constexpr Field<float> heading{0x718}, target_heading{0x71C};
    static constexpr Field<uint32_t> angles{0x720};
    static constexpr Field<float> speed{0x724};
    static constexpr Field<float> rider_x{0x728};  // the player's x less the platform's world x
    static constexpr Field<uint16_t> variant{0x72C};
    static constexpr Field<uint16_t> first_t{0x72E}, second_t{0x730};
    static constexpr Field<uint32_t> landing_routine{0x878};
    static constexpr Field<int32_t> sound_row{0x87C};
};

}  // namespace game
