// game/include/game/records/full_screen_picture.h
// The full-screen picture drawn as one textured rectangle: the data of its
// overlay (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct FullScreenPictureOverlay {
    static constexpr uint32_t kCodeSize = 0x690;
    static constexpr uint32_t kGraphics = 0x690;    // facing flags
    static constexpr uint32_t kEntries = 0x6B0;     // per sub-state: its array of step entries
    static constexpr uint32_t kStateTable = 0x6B4;  // one column: the word of row mode + sub-state
    static constexpr uint8_t kMode = 1;
    static constexpr uint32_t kWorkSize = 4;
    static constexpr uint32_t kWidthKey = 0, kHeightKey = 1;  // the kind's table values of its picture
    static constexpr uint32_t kMaxBlockTexels = 2047;         // a block load's last texel pair at most
};

}  // namespace game
