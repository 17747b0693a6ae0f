// Spawn points that the camera watchers turn into objects near the view,
// and the pop list of the object draw helpers.
#pragma once

#include "game/record.h"

namespace game {

struct SpawnPoint {
    static constexpr uint16_t kNoSpawn = 0xFFFF;
    static constexpr int16_t kAlwaysInside = 0x7FFF;  // leading s16 of an area record: no test
    static constexpr Field<uint16_t> kind{0x0};  // kind code; the words +0, +4, +8 are the creator's position
    static constexpr Field<float> x{0x4}, y{0x8};
};

// s16 count, then object slots (0 = empty).
struct PopList {
    static constexpr Field<int16_t> count{0x0};
    static constexpr uint32_t kSlots = 0x4;
};

struct SpawnGlobals {
    static constexpr Global<uint8_t> pop_blocked{0x800F8288};  // non-zero: no pops
    static constexpr uint32_t kOwnerPlayer = 0x264;            // owner record word that receives a popped player
    static constexpr uint32_t kSourceFile = 0x800B0B80;
    static constexpr int32_t kNoRoutineLine = 655;
};

}  // namespace game
