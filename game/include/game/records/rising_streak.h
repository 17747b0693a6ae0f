// game/include/game/records/rising_streak.h
// The rising streak (kinds 0x41C8, 0x45DD): the offsets of its overlay's
// data and bss (contents from the cartridge) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct RisingStreakOverlay {
    static constexpr uint32_t kCodeSize = 0x1900;
    static constexpr uint16_t kFastKind = 0x41C8, kSlowKind = 0x45DD;
    static constexpr uint16_t kFastEffect = 0x4529, kSlowEffect = 0x45E9;
    static constexpr uint16_t kClass = 0x2000;

    static constexpr uint32_t kPartLists[3] = {0x1900, 0x1918, 0x1980};  // drawn after each image
    static constexpr uint32_t kDisplay = 0x1998;                         // ObjGfx +0
    static constexpr uint32_t kPoolReady = 0x19A0;                       // u32: 1 once the pool is set up
    static constexpr uint32_t kVertexTemplate = 0x19A8;                  // 16 bytes
    static constexpr uint32_t kStateRoutines = 0x19B8, kStateRow = 12;
    static constexpr uint32_t kFastStep = 0x19D0, kSlowStep = 0x19D4;
    static constexpr uint32_t kSlopeLow = 0x19D8, kSlopeHigh = 0x19DC;
    static constexpr uint32_t kContactDepth = 0x19E0;
    static constexpr uint32_t kAirLow = 0x19E4, kAirLowSpeed = 0x19E8, kAirHigh = 0x19EC, kAirHighSpeed = 0x19F0;
    static constexpr uint32_t kTrailDepth = 0x19F4;
    static constexpr uint32_t kPool = 0x1B30, kPoolStorage = 0x1B40, kPoolElements = 6;

    static constexpr uint32_t kServiceSlot = 15, kEffectSlot = 17;
    static constexpr uint32_t kFastRow = 12, kSlowRow = 59;
    static constexpr int16_t kNoColumn = 10;
    static constexpr float kFastRise = 4.0f, kSlowRise = 2.0f;
    static constexpr uint32_t kLandingSound = 32;
    static constexpr float kPush = 2.0f;  // the 0x41C8's shove of the player, a frame
};

// 0x558 bytes. History entries and samples are 12 bytes: f32 x, y and the
// x speed when recorded.
struct RisingStreakWork {
    static constexpr uint32_t kSize = 0x558;
    static constexpr int32_t kHistory = 60, kSamples = 10, kVertices = 32;
    static constexpr uint32_t kEntrySize = 12;
    static constexpr uint32_t kRing = 0x000, kSampleTable = 0x2D0, kVertexTable = 0x348;
    static constexpr Field<int32_t> newest{0x548};
    static constexpr Field<float> run_speed{0x54C};
    static constexpr Field<float> base_speed{0x550};
    static constexpr Field<uint32_t> sound_row{0x554};
};

}  // namespace game
