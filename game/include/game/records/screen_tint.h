// game/include/game/records/screen_tint.h
// The screen tint layer and the still kinds of its overlay: the data of the
// overlay (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct ScreenTintOverlay {
    static constexpr uint32_t kCodeSize = 0x4E0;
    static constexpr uint32_t kGraphics = 0x4E0;  // the draw-flag table
    static constexpr uint32_t kDepth = 0x4F0;     // f32: the layer's local z
    static constexpr uint16_t kLayerKind = 0x4014;
};

}  // namespace game
