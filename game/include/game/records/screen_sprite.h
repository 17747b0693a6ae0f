// game/include/game/records/screen_sprite.h
// The screen-sprite kind's overlay (ovl_B77D50): the offsets of its data
// in the loaded image (contents from the cartridge), its work record and
// the draw context its draw routine is handed.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ScreenSpriteOverlay {
    static constexpr uint32_t kCodeSize = 0x4BC, kImageSize = 0x570;  // code, then the data from kModel
    static constexpr uint32_t kModel = 0x4BC;                         // stored at ObjGfx +0
    static constexpr uint32_t kMotionTable = 0x4D8;                   // one motion descriptor address a sub-state
    static constexpr uint32_t kEntryTables = 0x4E0;                   // one ObjStateEntry array a sub-state
    static constexpr uint32_t kStateTable = 0x4E8;                    // per-frame routine by state
};

struct ScreenSpriteWork {
    static constexpr uint32_t kSize = 4;
    static constexpr uint32_t kScreenWidth = 320;
    static constexpr Field<int32_t> width{0x00};
};

// What the draw routine reads of the record it is called with.
struct ScreenSpriteDrawContext {
    static constexpr Field<float> view_y{0x04};
    static constexpr Field<uint32_t> cursor{0x08};
};

}  // namespace game
