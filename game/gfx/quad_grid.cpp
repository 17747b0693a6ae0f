// Vertices of a flat grid of textured quads centred on the origin, and the
// allocator of the 68-byte resource records.
#include "game/function.h"
#include "game/records/meshes.h"
#include "game/records/probes.h"
#include "gfx/display_list.h"
#include "gfx/mesh_writing.h"

using namespace game;
using namespace game::gfx;

namespace game::gfx {
namespace {
constexpr uint16_t kFirstVertexFlag = 6;
constexpr int32_t kTexel = 64;  // s and t carry 6 fraction bits
constexpr uint32_t kRecordBytes = 68;
constexpr int32_t kNoRecordLine = 128;

void vertex(uint8_t* rdram, uint32_t v, int32_t x, int32_t y, uint16_t flag, int32_t s, int32_t t, uint32_t colour) {
    put_vertex(rdram, v, static_cast<int16_t>(x), static_cast<int16_t>(y), flag, static_cast<int16_t>(s * kTexel),
               static_cast<int16_t>(t * kTexel), colour);
}
}  // namespace
}  // namespace game::gfx

// quad_grid_vertices_fill(vertices, w, columns, h, rows, &colour, slots): four vertices
// per cell, each cell at the vertex block its slot names.
GAME_FUNC(0x80053A20, 0x22C, quad_grid_vertices_fill) {
    Frame f(rdram, ctx);
    const uint32_t verts = f.arg_u32(0);
    const int32_t w = f.arg_s32(1), cols = f.arg_s32(2), h = f.arg_s32(3);
    const int32_t rows = f.arg_s32(4);
    const uint32_t colour = rgba_at(rdram, f.arg_u32(5));
    const uint32_t slots = f.arg_u32(6);
    const int32_t x0 = -(w * cols) / 2, y0 = (rows * h) / 2;
    uint32_t k = 0;
    for (int32_t i = 0; i < rows; i++) {
        const int32_t top = y0 - i * h, bottom = top - h, t0 = i * h, t1 = i * h + h - 1;
        int32_t x = x0, s = 0;
        for (int32_t j = 0; j < cols; j++, k++) {
            const uint32_t v = verts + QuadGridBlock::kCellSize * f.rd<uint32_t>(slots + 4 * k);
            vertex(rdram, v, x, top, kFirstVertexFlag, s, t0, colour);
            vertex(rdram, v + Vtx::kSize, x + w, top, 0, s + w - 1, t0, colour);
            vertex(rdram, v + 2 * Vtx::kSize, x, bottom, 0, s, t1, colour);
            vertex(rdram, v + 3 * Vtx::kSize, x + w, bottom, 0, s + w - 1, t1, colour);
            x += w;
            s += w;
        }
    }
}

// image_record_alloc(): a 68-byte record from the game heap; the game cannot go on
// without it.
GAME_FUNC(0x8004ED70, 0x44, image_record_alloc) {
    Frame f(rdram, ctx);
    const uint32_t block = static_cast<uint32_t>(f.call<heap_alloc_back>(kRecordBytes));
    if (block == 0) f.hung_up(ContactData::kSourceFile, kNoRecordLine);
    f.ret(block);
}
