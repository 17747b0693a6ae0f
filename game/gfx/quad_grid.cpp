// Vertices of a flat grid of textured quads centred on the origin, and the
// allocator of the 68-byte resource records.
#include "game/function.h"
#include "game/records/probes.h"

namespace {
// F3DEX vertex.
constexpr uint32_t kVertexSize = 16;
constexpr uint32_t kCellBytes = 4 * kVertexSize;
constexpr uint32_t kX = 0, kY = 2, kZ = 4, kFlag = 6, kS = 8, kT = 10, kColour = 12;
constexpr uint16_t kFirstVertexFlag = 6;
constexpr int32_t kTexel = 64;  // s and t carry 6 fraction bits
constexpr uint32_t kRecordBytes = 68;
constexpr int32_t kNoRecordLine = 128;

void vertex(uint8_t* rdram, uint32_t v, int32_t x, int32_t y, uint16_t flag, int32_t s, int32_t t,
            const uint8_t colour[4]) {
    wr<int16_t>(rdram, v + kX, static_cast<int16_t>(x));
    wr<int16_t>(rdram, v + kY, static_cast<int16_t>(y));
    wr<int16_t>(rdram, v + kZ, 0);
    wr<uint16_t>(rdram, v + kFlag, flag);
    wr<int16_t>(rdram, v + kS, static_cast<int16_t>(s * kTexel));
    wr<int16_t>(rdram, v + kT, static_cast<int16_t>(t * kTexel));
    for (uint32_t k = 0; k < 4; k++) wr<uint8_t>(rdram, v + kColour + k, colour[k]);
}
}  // namespace

// func_80053A20(vertices, w, columns, h, rows, &colour, slots): four vertices
// per cell, each cell at the vertex block its slot names.
GAME_FUNC(0x80053A20, 0x22C) {
    Frame f(rdram, ctx);
    const uint32_t verts = f.arg_u32(0);
    const int32_t w = f.arg_s32(1), cols = f.arg_s32(2), h = f.arg_s32(3);
    const int32_t rows = S32(f.arg_u32(4));
    const uint32_t colour_addr = f.arg_u32(5), slots = f.arg_u32(6);
    uint8_t colour[4];
    for (uint32_t k = 0; k < 4; k++) colour[k] = rd<uint8_t>(rdram, colour_addr + k);
    const int32_t x0 = -(w * cols) / 2, y0 = (rows * h) / 2;
    uint32_t k = 0;
    for (int32_t i = 0; i < rows; i++) {
        const int32_t top = y0 - i * h, bottom = top - h, t0 = i * h, t1 = i * h + h - 1;
        int32_t x = x0, s = 0;
        for (int32_t j = 0; j < cols; j++, k++) {
            const uint32_t v = verts + kCellBytes * rd<uint32_t>(rdram, slots + 4 * k);
            vertex(rdram, v, x, top, kFirstVertexFlag, s, t0, colour);
            vertex(rdram, v + kVertexSize, x + w, top, 0, s + w - 1, t0, colour);
            vertex(rdram, v + 2 * kVertexSize, x, bottom, 0, s, t1, colour);
            vertex(rdram, v + 3 * kVertexSize, x + w, bottom, 0, s + w - 1, t1, colour);
            x += w;
            s += w;
        }
    }
}

// func_8004ED70(): a 68-byte record from the game heap; the game cannot go on
// without it.
GAME_FUNC(0x8004ED70, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t block = U32(f.call<func_80064DD0>(kRecordBytes));
    if (block == 0) return f.hung_up(game::ContactData::kSourceFile, kNoRecordLine);
    f.ret(static_cast<int32_t>(block));
}

