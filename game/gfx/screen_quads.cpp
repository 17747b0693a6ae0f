// The blend state block and the masked screen-image quads: a patch of the
// previous frame's screen image is drawn back through a 4-bit mask, one
// textured quad per cell of a quad-grid block.
#include "game/function.h"
#include "gfx/mesh_draw.h"

namespace {

using namespace game::collision::mesh;

constexpr int kScreenRight = 319;
constexpr int kScreenBottom = 239;

// Quad-grid block: cell count, then 64-byte cells of four vertices.
constexpr uint32_t kBlockCount = 0x0;
constexpr uint32_t kBlockCells = 0x8;
constexpr uint32_t kCellSize = 64;
constexpr uint32_t kSmallBlock = 0x108;
constexpr uint32_t kLargeBlock = 0x308;
constexpr int kSmallVerts = 16;
constexpr int kLargeVerts = 48;

// Vertex fields and corner order within a cell.
constexpr uint32_t kVx = 0x0, kVy = 0x2, kVs = 0x8, kVt = 0xA;
constexpr uint32_t kTopLeft = 0, kBottomRight = 3;

constexpr uint32_t f12(int v) { return static_cast<uint32_t>(v) & 0xFFF; }
constexpr uint32_t xy(int x, int y) { return f12(x) << 12 | f12(y); }

}  // namespace

GAME_FUNC(0x80053CF8, 0x1EC) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t mode = f.arg_u32(1);
    const uint32_t cur = f.arg_u32(2);
    const uint32_t g = rd<uint32_t>(rdram, object + obj::kGfx);
    using namespace gbi;
    dl_put(rdram, cur, kPipeSync, 0);
    dl_put(rdram, cur, kClearGeometryMode, kGeometryModeAll);
    dl_put(rdram, cur, kPipeSync, 0);
    dl_put(rdram, cur, kSetOtherModeH | 0x18, 0x00182CB0);
    dl_put(rdram, cur, kSetOtherModeL | 0x03, 0x0C184241);
    dl_put(rdram, cur, kSetOtherModeL | 0x31D, 0x0C184241);
    dl_put(rdram, cur, kPipeSync, 0);
    dl_put(rdram, cur, kSetBlendColor, 0xFFFFFF01);
    dl_put(rdram, cur, kSetPrimColor, rgba_word(rdram, g + gfx::kPrimColour));
    dl_put(rdram, cur, kSetEnvColor, rgba_word(rdram, g + gfx::kEnvColour));
    if (mode == 0) {
        dl_put(rdram, cur, 0xFC11A7FF, 0xFFFFFE38);
    } else if (mode == 1) {
        dl_put(rdram, cur, 0xFC32FFFF, 0x1FFCF438);
    }
    dl_put(rdram, cur, kTexture | 0x01, 0x80008000);
}

GAME_FUNC(0x80053EE4, 0x64C) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t block = f.arg_u32(1);
    const uint32_t cur = f.arg_u32(2);
    using namespace gbi;

    const int w = static_cast<int16_t>(f.call_addr(neighbour::kKindValue, object, 0));
    const int h = static_cast<int32_t>(f.call_addr(neighbour::kKindValue, object, 1));
    const uint32_t desc = rd<uint32_t>(rdram, object + obj::kKindDesc);
    const uint32_t mask = rd<uint32_t>(rdram, desc + kind::kImages) +
                          static_cast<uint32_t>(rd<int16_t>(rdram, object + obj::kFrame) * w * h);
    const int ox = rd<int32_t>(rdram, object + obj::kScreenX);
    const int oy = rd<int32_t>(rdram, object + obj::kScreenY);
    const bool backwards = rd<float>(rdram, object + obj::kScaleA) * rd<float>(rdram, object + obj::kScaleB) >= 1.0f;
    const int count = rd<int32_t>(rdram, block + kBlockCount);

    for (int k = 0; k < count; k++) {
        const int i = backwards ? count - 1 - k : k;
        const uint32_t cell = block + kBlockCells + kCellSize * static_cast<uint32_t>(i);
        const uint32_t tl = cell + kTopLeft * 16, br = cell + kBottomRight * 16;
        dl_put(rdram, cur, kVtx | 0x103F, cell);

        const int tly = rd<int16_t>(rdram, tl + kVy);
        int x0 = ox + rd<int16_t>(rdram, tl + kVx);
        int y0 = oy - tly + (tly == 0 ? 1 : 0);
        int x1 = ox + rd<int16_t>(rdram, br + kVx);
        int y1 = oy - rd<int16_t>(rdram, br + kVy);
        int c = 0;
        if (x0 > kScreenRight) x0 = kScreenRight;
        if (x0 < 0) {
            c = -x0;
            x0 = 0;
        }
        if (x1 > kScreenRight) x1 = kScreenRight;
        if (x1 < 0) x1 = 0;
        if (y0 > kScreenBottom) y0 = kScreenBottom;
        if (y0 < 0) y0 = 0;
        if (y1 > kScreenBottom) y1 = kScreenBottom;
        if (y1 < 0) y1 = 0;
        if (x0 == x1 || y0 == y1) continue;

        const int s0 = rd<int16_t>(rdram, tl + kVs) >> 6, t0 = rd<int16_t>(rdram, tl + kVt) >> 6;
        const int s3 = rd<int16_t>(rdram, br + kVs) >> 6, t3 = rd<int16_t>(rdram, br + kVt) >> 6;
        const uint32_t line = static_cast<uint32_t>((((s3 - s0 + 1) >> 1) + 7) >> 3) & 0x1FF;

        // The 4-bit mask, loaded as 8-bit texels into TMEM word 0x190.
        dl_put(rdram, cur, kSetTImg | 0x880000 | f12(w - 1), mask);
        dl_put(rdram, cur, kSetTile | 0x880000 | line << 9 | 0x190, 0x07080200);
        dl_put(rdram, cur, kLoadSync, 0);
        dl_put(rdram, cur, kLoadTile | xy(s0 * 2, t0 * 4), 0x07000000 | xy(s3 * 2, t3 * 4 + 4));
        dl_put(rdram, cur, kPipeSync, 0);
        dl_put(rdram, cur, kSetTile | 0x800000 | line << 9 | 0x190, 0x01080200);
        dl_put(rdram, cur, kSetTileSize | xy(s0 * 4, t0 * 4), 0x01000000 | xy(s3 * 4, t3 * 4 + 4));
        dl_put(rdram, cur, kSetTileSize | xy(s0 * 4, t0 * 4), 0x01000000 | xy(s3 * 4, t3 * 4));

        // The screen patch under the cell, from the 320-wide image of segment 15.
        const uint32_t m = static_cast<uint32_t>(((2 * (x1 - x0)) + 7) >> 3) & 0x1FF;
        dl_put(rdram, cur, kSetTImg | 0x10013F, 0x0F000000);
        dl_put(rdram, cur, kSetTile | 0x100000 | m << 9, 0x07080200);
        dl_put(rdram, cur, kLoadSync, 0);
        dl_put(rdram, cur, kLoadTile | xy(x0 * 4, y0 * 4), 0x07000000 | xy((x1 - 1) * 4, y1 * 4));
        dl_put(rdram, cur, kPipeSync, 0);
        dl_put(rdram, cur, kSetTile | 0x100000 | m << 9, 0x00080200);
        dl_put(rdram, cur, kSetTileSize | xy(x0 * 4, y0 * 4), xy((x1 - 1) * 4, y1 * 4));
        dl_put(rdram, cur, kSetTileSize | xy((s0 + c) * 4, t0 * 4), xy(s3 * 4, t3 * 4));

        dl_put(rdram, cur, kTri1, 0x00000204);
        dl_put(rdram, cur, kTri1, 0x00020604);
    }
}

GAME_FUNC(0x80054530, 0xC4) {
    Frame f(rdram, ctx);
    const uint32_t a0 = f.arg_u32(0), a1 = f.arg_u32(1);
    const uint32_t a2 = f.arg_u32(2), a3 = f.arg_u32(3);
    const uint32_t s4 = f.arg_u32(4), s5 = f.arg_u32(5);
    const int32_t cells = static_cast<int32_t>(a1) * static_cast<int32_t>(a3);
    const int32_t n = 4 * cells;
    uint32_t size = 0;
    if (n <= kSmallVerts) {
        size = kSmallBlock;
    } else if (n <= kLargeVerts) {
        size = kLargeBlock;
    } else {
        f.ret(0);
        return;
    }
    const uint32_t block = static_cast<uint32_t>(f.call_addr(neighbour::kHeapAlloc, size));
    if (block == 0) {
        f.ret(0);
        return;
    }
    wr<int32_t>(rdram, block + kBlockCount, cells);
    f.call<func_80053A20>(block + kBlockCells, a0, a1, a2, a3, s4, s5);
    f.ret(static_cast<int32_t>(block));
}

GAME_FUNC(0x800545F4, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_80064E84>(f.arg_u32(0));
}

