// Spawn points that the camera watchers turn into objects near the view,
// and the pop list of the object draw helpers.
#pragma once

#include "game/record.h"

namespace game {

struct SpawnPoint {
    static constexpr uint16_t kNoSpawn = 0xFFFF;
    static constexpr int16_t kAlwaysInside = 0x7FFF;  // leading s16 of an area record: no test
    static constexpr Field<uint16_t> kind{0x0};       // kind code; the words +0, +4, +8 are the creator's position
    static constexpr Field<float> x{0x4}, y{0x8};
    static constexpr ArrayField<uint32_t, 3> creator_words{0x0};  // handed to the creator as they stand
};

// The two records of a spawn-area test: the projected point, whose leading
// s16 is kAlwaysInside while it is unset, and the box.
struct SpawnAreaPoint {
    static constexpr Field<int16_t> lead{0x0};
    static constexpr ArrayField<uint32_t, 2> words{0x0};  // the box test's first two arguments
};
struct SpawnAreaBox {
    static constexpr Field<int16_t> extent{0x2};  // the box test's third argument
};

// s16 count, then object slots (0 = empty).
struct PopList {
    static constexpr Field<int16_t> count{0x0};
    static constexpr uint32_t kSlots = 0x4;
    // The record a pop list starts keeps the popped player here.
    static constexpr Field<uint32_t> popped_player{0x264};
    // The passage's record: frames until it hands over the next object or,
    // counted down by halves, closes.
    static constexpr Field<uint32_t> wait_counter{0x268};
};

struct SpawnGlobals {
    static constexpr uint32_t kSourceFile = 0x800B0B80;
    static constexpr int32_t kNoRoutineLine = 655;
};

}  // namespace game
