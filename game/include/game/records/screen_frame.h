// game/include/game/records/screen_frame.h
// The screen frame: an object that holds thirty screen-space quads (strips
// across the top and bottom, tiles down the sides) in its work record and
// draws them every frame with the kind's texture. The data of its overlay
// (offsets in its image, whose contents come with it) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ScreenFrameOverlay {
    static constexpr uint32_t kCodeSize = 0xAB0;
    static constexpr uint32_t kGraphics = 0xAB0;  // the kind's display data
    // Four 16-byte vertices each: the plain tiles', and the textured
    // strips' (their texture coordinates written before each strip).
    static constexpr uint32_t kTileVertices = 0xAB8, kStripVertices = 0xAF8;
    static constexpr uint32_t kStateTable = 0xB38;  // routine word per sub-state

    static constexpr uint8_t kMode = 1;
    // Every quad is 32 high, drawn upward; strips map 639 x 31 texels.
    static constexpr int32_t kQuadHeight = -32, kStripWidth = 640, kTileWidth = 64;
    static constexpr int32_t kStripTexelsS = 639, kStripTexelsT = 31;
    static constexpr int32_t kLeft = -320, kRight = 320;
    static constexpr int32_t kTextureShift = 5;  // texels to 10.5 texture coordinates
    // Vertices per G_VTX: the vertex buffer holds 32, eight quads.
    static constexpr uint32_t kQuadsPerLoad = 8;
};

// 1944 bytes from the heap.
struct ScreenFrameWork {
    static constexpr uint32_t kSize = 1944;
    static constexpr uint32_t kQuads = 30, kQuadSize = 64, kGroups = 5;
    static constexpr uint32_t quad(uint32_t w, uint32_t k) { return w + kQuadSize * k; }
    // The end index of each group of quads; each group has its own frame of
    // the kind's texture.
    static constexpr ArrayField<int32_t, kGroups> group_ends{0x780};
    static constexpr int32_t kGroupEnds[kGroups] = {4, 5, 7, 29, 30};
    static constexpr Field<int16_t> spare{0x794};  // cleared
};

}  // namespace game
