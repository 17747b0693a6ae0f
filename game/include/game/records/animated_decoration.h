// game/include/game/records/animated_decoration.h
// The stationary animated decoration: the data of its overlay (offsets in
// its image, whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct AnimatedDecorationOverlay {
    static constexpr uint32_t kCodeSize = 0x1E0;
    static constexpr uint32_t kGraphics = 0x1E0;     // the kind's display descriptor
    static constexpr uint32_t kMotionTable = 0x23C;  // per mode: address of its descriptors, one per facing
    static constexpr uint32_t kEntryWord = 0x278;    // address of the one step entry
    static constexpr uint32_t kStateTable = 0x27C;   // routine word per mode
    static constexpr uint8_t kMode = 1;              // the mode it lives in
    static constexpr uint32_t kFacing = 1;           // the descriptor every mode change takes
};

}  // namespace game
