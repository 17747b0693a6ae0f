// game/include/game/records/group_spawner.h
// The group spawner: the data of its overlay (offsets in its image) and the
// spawn list its kind's descriptor points at.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct GroupSpawnerOverlay {
    static constexpr uint32_t kCodeSize = 0x1B0;
    static constexpr uint32_t kStateRoutines = 0x1B0;  // routine word at 4 x (mode + sub-kind)
};

// Reached through the kind descriptor's second header block.
struct GroupSpawnList {
    static constexpr Field<int32_t> count{0x0};
    static constexpr uint32_t kEntries = 0x4, kEntrySize = 16;
};

struct GroupSpawnEntry {
    static constexpr Field<uint16_t> kind{0x0};
    static constexpr Field<int32_t> x{0x4}, y{0x8};  // offsets from the spawner
    static constexpr Field<int32_t> angle{0xC};      // degrees
};

}  // namespace game
