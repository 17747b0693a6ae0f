// game/include/game/records/meshes.h
// The F3DEX vertex and the meshes built from it: textured sprite meshes
// that move between keys, the grid mesh, the tile quad mesh, and the
// quad-grid block of the masked screen quads.
#pragma once

#include "game/record.h"

namespace game {

// The 16-byte vertex of the F3DEX family.
struct Vtx {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<int16_t> x{0x0}, y{0x2}, z{0x4};
    static constexpr Field<uint16_t> flag{0x6};
    static constexpr Field<int16_t> s{0x8}, t{0xA};
    static constexpr ArrayField<uint8_t, 4> colour{0xC};  // R, G, B, A
    static constexpr Field<uint32_t> rgba{0xC};           // the colour as one word
};

struct SpriteMesh {
    static constexpr Field<uint32_t> key{0x00};       // current MeshKey; keys are 12 bytes apart
    static constexpr Field<uint32_t> vertices{0x08};  // 3n Vtx
    static constexpr Field<int32_t> triangles{0x0C};  // n
    static constexpr Field<int32_t> segment{0x10};    // between key k and key k+1
    static constexpr Field<int32_t> segments{0x14};   // 1 or less: linear interpolation
    static constexpr Field<int32_t> band_w{0x18}, band_h{0x1C};
    static constexpr Field<uint32_t> band_offsets{0x24};  // u16 byte offsets into the image
    static constexpr Field<uint32_t> work{0x28};          // 3n (x, y) s16 pairs
    static constexpr Field<float> factor_a{0x2C}, factor_b{0x30};
    static constexpr int kBatchVertices = 30;
    static constexpr Field<uint32_t> keys{0x04};       // the first MeshKey
    static constexpr Field<int32_t> work_ready{0x20};  // 1 once `work` is had
};

struct MeshKey {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<uint32_t> source{0x0};  // 3n MeshSource
    static constexpr Field<uint32_t> bands{0x4};   // MeshBand array
    static constexpr Field<int16_t> band_count{0x8};
};

// A vertex source element of a key.
struct MeshSource {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<int16_t> x{0x0}, y{0x2}, s{0x4}, t{0x6};
};

struct MeshBand {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<int16_t> offset_index{0x0}, triangles{0x2};
};

struct GridMesh {
    static constexpr uint32_t kSize = 0x240;
    // Two vertex buffers of `verts` Vtx each, from +0.
    static constexpr uint32_t kVertexStorage = 0x1B0;
    static constexpr Field<int32_t> drawn{0x1B0};    // buffer drawn (the previous one)
    static constexpr Field<int32_t> writing{0x1B4};  // buffer written this frame
    static constexpr Field<int32_t> nx{0x1B8}, ny{0x1BC};
    static constexpr Field<int32_t> width{0x1C0}, height{0x1C4};  // of a panel, in texels
    static constexpr Field<int32_t> panels{0x1C8};
    static constexpr Field<int32_t> verts{0x1CC};  // per buffer
    static constexpr uint32_t kColours = 0x1D0;    // RGBA per vertex, to the end of the record
    static constexpr int kColourEntries = (kSize - kColours) / 4;
};

// The grid mesh of an object kind that draws one: its word in the object's
// work record (GameObject::work), one kind's at +0, the other's at +0x268.
struct GridMeshOwner {
    static constexpr Field<uint32_t> mesh{0x0}, alt_mesh{0x268};
};

struct TileQuadMesh {
    static constexpr uint32_t kSize = 36;
    static constexpr Field<uint32_t> vertices{0x00};  // four Vtx per cell
    static constexpr Field<int32_t> tile_w{0x04}, tile_h{0x08};
    static constexpr Field<int32_t> columns{0x0C}, rows{0x10};
    static constexpr Field<uint32_t> highest{0x14};  // highest tile index of any cell
    static constexpr Field<uint32_t> counts{0x18};   // cells per tile index
    static constexpr Field<uint32_t> palette{0x1C};  // 256 colours
    static constexpr Field<uint32_t> tiles{0x20};    // tile k at + k w h
};

// A quad-grid block: cells of four Vtx (top-left, top-right, bottom-left,
// bottom-right).
struct QuadGridBlock {
    static constexpr Field<uint32_t> count{0x0};
    static constexpr uint32_t kCells = 0x8;
    static constexpr uint32_t kCellSize = 64;
    static constexpr uint32_t kSmall = 0x108, kLarge = 0x308;  // room for 4 and 12 cells
};

}  // namespace game
