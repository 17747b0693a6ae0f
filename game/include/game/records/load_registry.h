// game/include/game/records/load_registry.h
// The registry of shared resource loads: 1800 bytes cleared at a stage
// start, with a pointer list over its 150 slots.
#pragma once

#include <cstdint>

namespace game {

struct LoadRegistry {
    static constexpr uint32_t kAddress = 0x800D9EB0;
    static constexpr uint32_t kSize = 1800;
    static constexpr uint32_t kList = 0x800DA5B8;   // the pointer list's header
    static constexpr uint32_t kSlots = 0x800DA5D0;  // its slots
    static constexpr int32_t kCapacity = 150;
};

}  // namespace game
