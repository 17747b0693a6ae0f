// game/include/game/records/attached_flash.h
// The short-lived flash that other code hangs on an object through a hook:
// the data of its overlay (offsets in its image, whose contents come with
// it) and its id.
#pragma once

#include <cstdint>

namespace game {

struct AttachedFlashOverlay {
    static constexpr uint32_t kCodeSize = 0x160;
    static constexpr uint32_t kGraphics = 0x160;  // the kind's display data
    // A byte per stage colour selector, one table each for red, green, blue.
    static constexpr uint32_t kReds = 0x168, kGreens = 0x16C, kBlues = 0x170;
    static constexpr uint16_t kKind = 0x4026;
    static constexpr uint32_t kIdLow = 0x1C00;  // class 7
    static constexpr uint8_t kMode = 1;
    static constexpr int32_t kFrames = 8;  // the countdown: present for one frame more
};

}  // namespace game
