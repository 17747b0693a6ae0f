// The object core's registry of loaded overlays, which the crash screen
// reads.
#pragma once

#include "game/record.h"

namespace game {

// An entry whose link_start is 0 holds no code.
struct OvlRegistryEntry {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<uint32_t> ram{0x0};  // where the overlay was loaded
    static constexpr Field<int16_t> kind_id{0x4};
    static constexpr Field<uint32_t> link_start{0x8}, link_end{0xC};
};

struct OvlRegistry {
    static constexpr uint32_t kMaxEntries = 165;
    static constexpr Global<int32_t> count{0x800DA83C};
    static constexpr GlobalArray<OvlRegistryEntry, kMaxEntries, OvlRegistryEntry::kSize> entries{0x800DA840};
};

}  // namespace game
