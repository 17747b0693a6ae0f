// game/include/game/records/timed_emitters.h
// The pooled timed objects made through a service slot, an emitter of
// rising effects and a burst: the data of their overlay (offsets in its
// image, whose contents come with it, the pool past it) and their work.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct TimedEmittersOverlay {
    static constexpr uint32_t kCodeSize = 0x3E0;
    static constexpr uint32_t kPoolReady = 0x3E0;   // word: 1 once the entry has set the pool up
    static constexpr uint32_t kStateTable = 0x3E4;  // routine word at 12 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 12;
    static constexpr uint32_t kBurstDepth = 0x400;  // f32 taken off z for the burst's effect
    static constexpr uint32_t kBurstLast = 0x404;   // f32, the effect request's last word
    static constexpr uint32_t kPool = 0x4A0;        // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x4B0;
    static constexpr uint32_t kPoolElements = 16;
    static constexpr uint32_t kServiceSlot = 17;
    static constexpr uint32_t kRisingEffectSlot = 19, kEffectSlot = 10;
    static constexpr uint16_t kEmitterKind = 0x4529, kBurstKind = 0x45E9;
    static constexpr uint8_t kMode = 1, kEmitterSubState = 1, kBurstSubState = 2;
    static constexpr int32_t kFirstEmission = 8, kEmissionPeriod = 16;
    static constexpr uint32_t kEmittedVariant = 2;
    static constexpr uint32_t kBurstSound = 632;
};

struct TimedEmitterWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<int32_t> countdown{0x0};  // to the next emission
};

}  // namespace game
