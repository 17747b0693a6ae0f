// game/include/game/records/cycling_mesh.h
// The stationary mesh object that cycles two animations: the data of its
// overlay (offsets in its image, whose contents come with it) and its work
// record, which is also the mesh record its drawer reads (SpriteMesh).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct CyclingMeshOverlay {
    static constexpr uint32_t kCodeSize = 0x4A0;
    static constexpr uint32_t kTextureOffsets = 0x4320;  // four u16, copied into the work's block
    static constexpr uint32_t kFramesA = 0x4328;         // 12-byte frame records of animation A
    static constexpr uint32_t kFramesB = 0xE150;         // of animation B
    static constexpr uint32_t kGraphics = 0xE62C;        // the kind's display resource
    static constexpr uint32_t kPoseTables = 0xE654;      // per state: address of its 20-byte step entries
    static constexpr uint32_t kStateTable = 0xE660;      // routine word at 12 x mode + 4 x state
    static constexpr uint32_t kStateRow = 12;

    static constexpr uint32_t kFrameRecordSize = 12;
    static constexpr int32_t kFrameCountA = 40, kFrameCountB = 100, kLoopsA = 5;
    static constexpr uint8_t kStateA = 1, kStateB = 2;
    static constexpr uint32_t kWorkSize = 56;
    static constexpr int32_t kTriangles = 16;
    static constexpr uint32_t kVertexBytes = 16 * 48;  // 48 bytes per triangle
    static constexpr int32_t kTextureWidth = 64, kTextureRows = 32, kOffsetCount = 4;
};

// The words of the work beside the drawer's (SpriteMesh key, vertices,
// triangles, band_w, band_h, band_offsets).
struct CyclingMeshWork {
    static constexpr Field<uint32_t> first_frame{0x04};  // frame 0 of the running animation
    static constexpr Field<int32_t> counter{0x10};       // frames into the running animation
    static constexpr Field<int32_t> offset_count{0x20};
    static constexpr Field<int32_t> loops_left{0x34};  // of animation A
};

}  // namespace game
