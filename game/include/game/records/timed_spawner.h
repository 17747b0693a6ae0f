// game/include/game/records/timed_spawner.h
// The timed spawners that ask a service slot for an object on a fixed
// period: the data of their overlay (offsets in its image, whose contents
// come with it) and their work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct TimedSpawnerOverlay {
    static constexpr uint32_t kCodeSize = 0x300;
    static constexpr uint32_t kStateTable = 0x300;  // routine word at 8 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint32_t kWarningDepth = 0x310;  // f32 taken off z for the warning effect
    static constexpr uint32_t kWarningLast = 0x314;   // f32, the effect request's last word
    static constexpr uint32_t kSpawnSlot = 15, kEffectSlot = 10;
    static constexpr uint16_t kShortKind = 0x4514, kLongKind = 0x45DC;
    static constexpr uint16_t kShortCode = 0x41C8, kLongCode = 0x45DD;  // what each asks for
    static constexpr int32_t kShortPeriod = 120, kLongPeriod = 240;     // frames between, less one
    static constexpr int32_t kWarningAt = 60;                           // the long kind's countdown at its warning
    static constexpr uint8_t kMode = 1, kSubState = 1;
    static constexpr uint32_t kWarningSound = 632;
};

struct TimedSpawnerWork {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<int32_t> countdown{0x0};  // to the next request
    static constexpr Field<uint16_t> code{0x4};      // of the object asked for
};

}  // namespace game
