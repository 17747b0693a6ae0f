// game/include/game/records/launched_drifter.h
// The launched drifter: its work record and the data of its overlay
// (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 8 bytes, in the object's inline work area.
struct LaunchedDrifterWork {
    static constexpr uint32_t kSize = 8;
    // Written by the creator after the init; 0 = not launched yet.
    static constexpr Field<uint32_t> launch_index{0x0};
    static constexpr Field<uint32_t> tag{0x4};  // 255 from the init, read by no one here
};

struct LaunchedDrifterOverlay {
    static constexpr uint32_t kCodeSize = 0x1B0;
    static constexpr uint32_t kGraphics = 0x1B0;    // the kind's display data
    static constexpr uint32_t kSpeedsX = 0x1B8;     // f32 by launch index: the starting x speed
    static constexpr uint32_t kSpeedsY = 0x1E4;     // f32 by launch index: the vertical speed it turns to
    static constexpr uint32_t kLaunches = 11;       // entries of each table
    static constexpr uint32_t kStateTable = 0x210;  // two routine words per mode row
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint32_t kStepY = 0x220;  // f32
    static constexpr uint32_t kStepX = 0x224;  // f32
    static constexpr uint8_t kMode = 1, kSubWait = 0, kSubFly = 1;
};

}  // namespace game
