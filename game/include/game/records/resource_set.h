// game/include/game/records/resource_set.h
// The object kinds whose code and data are in memory for the scene, and the
// load list of kind ids a build gathers.
#pragma once

#include "game/record.h"

namespace game {

// 664 bytes per play index (GameGlobals::resource_sets).
struct ResourceSet {
    static constexpr uint32_t kSize = 664;
    static constexpr uint32_t kSlotCount = 165;
    static constexpr uint32_t kMaxNewKinds = 164;  // a build takes at most these
    static constexpr Field<uint8_t> count{0x0};
    // ObjKindDesc addresses; after a build the first `count` are sorted by
    // ascending kind id and the rest are 0.
    static constexpr ArrayField<uint32_t, kSlotCount> slots{0x4};
};

// The builder's list of kind ids, in its frame; valid only during a build.
struct LoadList {
    static constexpr uint32_t kEntries = 2178;
    static constexpr uint16_t kNoId = 0xFFFF;
    static constexpr Global<int32_t> count{0x800DA830};
    static constexpr Global<uint32_t> base{0x800DA834};
    static constexpr Global<uint32_t> cursor{0x800DA838};
};

}  // namespace game
