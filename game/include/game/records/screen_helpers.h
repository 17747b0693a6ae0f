// game/include/game/records/screen_helpers.h
// Game data and placements of the small helpers around contacts and
// screen-fixed objects.
#pragma once

#include "game/record.h"

namespace game {

struct ScreenHelpers {
    static constexpr uint16_t kScreenFixedKind = 0x400D;
    static constexpr uint32_t kScreenFixedClassBits = 0x2000;
    static constexpr GlobalArray<uint32_t, 5> dispatch{0x800A6570};
    // The controller records as the game reads them each frame, and the
    // fixed record that replaces the first while the freeze flag is 1.
    static constexpr uint32_t kPadCopy = 0x800F9390;
    static constexpr uint32_t kPadCopySize = 96;
    static constexpr uint32_t kFixedPad = 0x800A6594;
    static constexpr uint32_t kPadRecordSize = 24;
};

}  // namespace game
