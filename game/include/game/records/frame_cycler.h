// The frame-cycling kind of ovl_B8DE90: each object steps backwards through
// 64 pictures with a counter of its own in a table all of them share. Image
// offsets are from the start of the overlay, wherever the game loaded it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct FrameCyclerOverlay {
    static constexpr uint32_t kCodeSize = 0x3AC;
    static constexpr uint32_t kMotions = 0x3AC;  // per sub-state
    static constexpr uint32_t kGfxRecord = 0x3B4;
    static constexpr uint32_t kEntries = 0x3D0;    // per sub-state
    static constexpr uint32_t kLiveCount = 0x3D8;  // s32: objects of the kind alive
    static constexpr uint32_t kRoutines = 0x3DC, kRoutineRow = 8;
    static constexpr uint32_t kCounterTable = 0x4B0;  // the shared table while any object lives
    static constexpr int32_t kMaxLive = 20;
    static constexpr uint32_t kTableSize = 2 * kMaxLive;  // s16 per object
    static constexpr int16_t kFrameMask = 0x3F;
};

// Work of one object (GameObject::work, inline).
struct FrameCyclerWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<uint32_t> live_count{0x04};  // FrameCyclerOverlay::kLiveCount as loaded
    static constexpr Field<uint32_t> table{0x08};
    static constexpr Field<uint32_t> counter{0x0C};  // s16 of this object in the table
};

}  // namespace game
