// game/include/game/records/tracking_box.h
// The player-tracking block, a box drawn with its own display list: the data
// of its overlay (offsets in its image, whose contents come with it) and
// the frame memory its draw takes.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct TrackingBoxOverlay {
    static constexpr uint32_t kCodeSize = 0x4E0;
    static constexpr uint32_t kGraphics = 0x4E0;  // the kind's display data
    // Eight 16-byte vertices: 0-3 the front face, 4-7 the back.
    static constexpr uint32_t kVertices = 0x4E8;
    static constexpr uint32_t kVertexCount = 8, kVertexBytes = 16 * kVertexCount;
    static constexpr uint32_t kNear = 0x570, kFar = 0x574;  // f32 planes of the projection
    // Frame memory a draw takes: the projection, then the translation and
    // scale matrices, then the vertices' copy.
    static constexpr uint32_t kMatrixBytes = 64;
    static constexpr uint32_t kFrameBytes = kMatrixBytes + 2 * kMatrixBytes + kVertexBytes;
    // Its place: 240 above the player's screen y.
    static constexpr float kRaise = 240.0f;
};

// The record the renderer calls the block's draw with (a0).
struct TrackingBoxDraw {
    static constexpr Field<uint32_t> object{0xC};
};

}  // namespace game
