// Sprite meshes: textured triangle meshes whose vertices move between keys.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "zadove/translated.h"

namespace game::sprite_mesh {

// SpriteMesh fields.
constexpr uint32_t kKey = 0x00, kVertices = 0x08, kTriangles = 0x0C, kSegment = 0x10, kSegments = 0x14;
constexpr uint32_t kBandW = 0x18, kBandH = 0x1C, kBandOffsets = 0x24, kWork = 0x28;
constexpr uint32_t kFactorA = 0x2C, kFactorB = 0x30;
// MeshKey: 12 bytes.
constexpr uint32_t kKeySize = 12, kKeySource = 0x0, kKeyBands = 0x4, kKeyBandCount = 0x8;
// Source element {x, y, s, t}, vertex (16 bytes), band {offset index, triangles}.
constexpr uint32_t kSourceSize = 8, kVertexSize = 16, kBandSize = 4;

// Display-list command words.
constexpr uint32_t kG_VTX = 0x04000000, kG_VTX30 = 0x040079DF, kG_TRI1 = 0xBF000000;
constexpr uint32_t kG_RDPLOADSYNC = 0xE6000000, kG_RDPPIPESYNC = 0xE7000000;
constexpr uint32_t kG_LOADBLOCK = 0xF3000000, kG_SETTILESIZE = 0xF2000000;
constexpr uint32_t kLoadTile = 0x07000000;
constexpr int kBatchVertices = 30;

// Neighbours of the 2D frame builder, called at their console addresses.
constexpr uint32_t kRenderState2D = 0x80077338;  // (list pointer address, flags, entry)
constexpr uint32_t kPaletteLoad = 0x8007711C;    // (list pointer address, tile, count, palette)

}  // namespace game::sprite_mesh

