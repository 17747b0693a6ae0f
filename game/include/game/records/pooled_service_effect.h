// game/include/game/records/pooled_service_effect.h
// The pooled effect that other code makes through a service slot rather
// than by kind: the data of its overlay (offsets in its image, whose
// contents come with it, and its pool behind them) and the request the
// service reads.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct PooledServiceEffectOverlay {
    static constexpr uint32_t kCodeSize = 0x170;
    static constexpr uint32_t kSetUpDone = 0x170;   // u32: the pool and the service are made while 0
    static constexpr uint32_t kGraphics = 0x174;    // the kind's display data
    static constexpr uint32_t kStateTable = 0x17C;  // routine word per (mode, sub-state)
    static constexpr uint32_t kStateModeStride = 8;
    static constexpr uint32_t kDepth = 0x190;  // f32 bits: the depth of new effects
    static constexpr uint32_t kPool = 0x220;   // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x230;
    static constexpr uint32_t kPoolElements = 24;
    static constexpr uint32_t kServiceSlot = 41;
    static constexpr uint32_t kIdLow = 0x1A00;  // class 6, instance 0
    static constexpr uint8_t kMode = 1;
};

// What a caller hands the service: the kind and where.
struct PooledServiceEffectRequest {
    static constexpr Field<uint16_t> kind{0x0};
    static constexpr Field<uint32_t> x{0x4}, y{0x8};  // f32 bits
};

}  // namespace game
