// The per-controller rumble bytes and the camera-shake table.
#pragma once

#include "game/record.h"

namespace game {

struct Rumble {
    static constexpr uint8_t kFull = 100;
    static constexpr GlobalArray<uint8_t, 4> strength{0x800FAAF8}, hold{0x800FAB1C}, decay{0x800FAB20};
    static constexpr GlobalArray<uint8_t, 4> accumulator{0x800F95A4}, motor{0x800F95A8};
};

// Rows of eight offsets in game data; column = frame count & 7.
struct CameraShake {
    static constexpr uint32_t kRowSize = 32;
    static constexpr uint32_t kTable = 0x800A6ED0;
};

}  // namespace game
