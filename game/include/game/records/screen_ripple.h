// game/include/game/records/screen_ripple.h
// The screen ripple: its work record and the data of its overlay image.
#pragma once

#include "game/record.h"

namespace game {

// Work record of a ripple object (GameObject +0x1F4, in the inline area).
struct RippleWork {
    static constexpr uint32_t kSize = 40;
    static constexpr Field<float> phase{0x00};       // of the first row
    static constexpr Field<float> row_step{0x04};    // phase step from row to row
    static constexpr Field<float> amplitude{0x08};   // pixels
    static constexpr Field<float> frame_step{0x0C};  // phase step per frame
    // The window on the frame image, inclusive, placed every frame.
    static constexpr Field<int32_t> left{0x10}, top{0x14}, right{0x18}, bottom{0x1C};
    static constexpr Field<int16_t> flag{0x20};  // set at init, read by nobody here
};

// Offsets into the ripple overlay's image (contents from the ROM).
struct ScreenRippleOverlay {
    static constexpr uint32_t kCodeSize = 0x2C0;
    static constexpr uint32_t kStateTable = 0x2C0;  // routine words by mode + sub-state
    static constexpr uint32_t kGfxTable = 0x2C8;
    static constexpr uint32_t kPeriod = 0x2D0;     // f32
    static constexpr uint32_t kFrameStep = 0x2D4;  // f32
};

}  // namespace game
