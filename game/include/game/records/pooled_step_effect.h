// game/include/game/records/pooled_step_effect.h
// The pooled step effect and the service that makes it: the data of its
// overlay (offsets in its image, whose contents come with it, and the pool
// in the storage past it).
#pragma once

#include <cstdint>

namespace game {

struct PooledStepEffectOverlay {
    static constexpr uint32_t kCodeSize = 0x4A0;
    static constexpr uint32_t kGraphics = 0x3B8;    // the kind's display data
    static constexpr uint32_t kMotions = 0x3E4;     // per sub-state: address of its 44-byte descriptors, by facing
    static constexpr uint32_t kEntries = 0x3EC;     // per sub-state: address of its 20-byte step entries
    static constexpr uint32_t kStateTable = 0x3F4;  // routine word at 8 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint32_t kPool = 0x4A0;  // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x4B0;
    static constexpr uint32_t kPoolElements = 10;
    static constexpr uint32_t kServiceSlot = 33;
    static constexpr uint16_t kKind = 0x40B2;
    static constexpr uint8_t kModeRunning = 1, kSubRunning = 1;
    static constexpr int32_t kEnded = 1;  // r2 of a step routine whose sequence is over
};

}  // namespace game
