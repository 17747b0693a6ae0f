// GridMesh: a flat grid of vertices in two buffers (one drawn while the
// other is written), its per-frame colour update and its drawing as
// textured, vertex-coloured, translucent palette panels.
#include "game/function.h"
#include <cmath>

#include "gfx/mesh_draw.h"

namespace {

using namespace game::collision::mesh;
using namespace game::collision::mesh::grid;

constexpr uint32_t kVs = 0x8, kVt = 0xA, kVColour = 0xC;
constexpr uint8_t kStartShade = 0x20;
constexpr int kRecordEntries = (kRecordSize - kColours) / 4;
// Work-record words of the two object drawing routines.
constexpr uint32_t kWorkMesh = 0x0;
constexpr uint32_t kWorkMeshAlt = 0x268;
constexpr uint32_t kRecordCursor = 0x8;

// Vertex i of buffer k, or 0 when it would fall outside the record's
// vertex storage: a grid too large for the record must not overwrite the
// shape fields behind it.
uint32_t vertex_at(uint32_t mesh, int n, int k, int i) {
    const int64_t off = (static_cast<int64_t>(k) * n + i) * kVertexSize;
    if (off < 0 || off + kVertexSize > kVertexStorage) return 0;
    return mesh + static_cast<uint32_t>(off);
}

int entry_count(uint8_t* rdram, uint32_t mesh) {
    const int n = rd<int32_t>(rdram, mesh + kVerts);
    return n < 0 ? 0 : (n > kRecordEntries ? kRecordEntries : n);
}

void free_block(uint8_t* rdram, zadove_context* ctx, uint32_t block) {
    game::call<func_80064E84>(rdram, ctx, block);
}

uint32_t tri_word(int a, int b, int c) {
    return static_cast<uint32_t>(a & 0xFF) << 16 | static_cast<uint32_t>(b & 0xFF) << 8 | static_cast<uint32_t>(c & 0xFF);
}

void draw_mesh(uint8_t* rdram, zadove_context* ctx, uint32_t mesh, uint32_t cur, uint32_t image, uint32_t palette,
               uint32_t prim) {
    using namespace gbi;
    dl_put(rdram, cur, kClearGeometryMode, kGeometryModeAll);
    dl_put(rdram, cur, kPipeSync, 0);
    dl_put(rdram, cur, kSetOtherModeH | 0x18, 0x0000AC80);
    dl_put(rdram, cur, kSetOtherModeL | 0x03, 0x00504340);
    dl_put(rdram, cur, kSetOtherModeL | 0x31D, 0x00504340);
    dl_put(rdram, cur, 0xFC121624, 0xFF2FFFFF);
    dl_put(rdram, cur, kSetPrimColor, prim);
    dl_put(rdram, cur, kSetGeometryMode, 0x00000204);
    dl_put(rdram, cur, kTexture | 0x01, 0x80000080);
    game::call<func_8007711C>(rdram, ctx, cur, 2, 1, palette);

    const int nx = rd<int32_t>(rdram, mesh + kNx), ny = rd<int32_t>(rdram, mesh + kNy);
    const int width = rd<int32_t>(rdram, mesh + kWidth), height = rd<int32_t>(rdram, mesh + kHeight);
    const int panels = rd<int32_t>(rdram, mesh + kPanels), total = rd<int32_t>(rdram, mesh + kVerts);
    const int n = nx * ny;
    uint32_t v = mesh + static_cast<uint32_t>(16 * rd<int32_t>(rdram, mesh + kDrawn) * total);
    uint32_t img = image;

    int lrs = ((width * (height + 1) + 1) >> 1) - 1;
    if (lrs > 0x7FF) lrs = 0x7FF;
    int q = width >> 3;
    if (q < 1) q = 1;
    const uint32_t dxt = static_cast<uint32_t>((0x7FF + q) / q) & 0xFFF;
    const uint32_t tile_line = static_cast<uint32_t>(((width + 7) >> 3) & 0x1FF) << 9;
    const uint32_t size_w = static_cast<uint32_t>((width - 1) * 4) & 0xFFF, size_h = static_cast<uint32_t>(height * 4) & 0xFFF;

    for (int p = 0; p < panels; p++) {
        dl_put(rdram, cur, kVtx | ((static_cast<uint32_t>(n << 10) | static_cast<uint32_t>(16 * n - 1)) & 0xFFFFFF), v);
        dl_put(rdram, cur, kLoadSync, 0);
        dl_put(rdram, cur, kSetTImg | 0x500000, img);
        dl_put(rdram, cur, kSetTile | 0x500000, 0x07000000);
        dl_put(rdram, cur, kLoadSync, 0);
        dl_put(rdram, cur, kLoadBlock, 0x07000000 | (static_cast<uint32_t>(lrs) & 0xFFF) << 12 | dxt);
        dl_put(rdram, cur, kPipeSync, 0);
        dl_put(rdram, cur, kSetTile | 0x480000 | tile_line, 0);
        dl_put(rdram, cur, kSetTileSize, size_w << 12 | size_h);
        dl_put(rdram, cur, kTileSync, 0);
        // The tile sits at the panel's own texel origin.
        const uint32_t s = static_cast<uint32_t>((rd<int16_t>(rdram, v + kVs) >> 7) * 4);
        const uint32_t t = static_cast<uint32_t>((rd<int16_t>(rdram, v + kVt) >> 7) * 4);
        dl_put(rdram, cur, kSetTileSize | (s & 0xFFF) << 12 | (t & 0xFFF),
               ((s + size_w) & 0xFFF) << 12 | ((t + size_h) & 0xFFF));
        for (int r = 0; r + 1 < ny; r++) {
            for (int c = 0; c + 1 < nx; c++) {
                const int i = r * nx + c;
                dl_put(rdram, cur, kTri1, tri_word(2 * i, 2 * i + 2, 2 * i + 2 * nx));
                dl_put(rdram, cur, kTri1, tri_word(2 * i + 2, 2 * i + 2 * nx + 2, 2 * i + 2 * nx));
            }
        }
        v += static_cast<uint32_t>(16 * (n - nx));
        img += static_cast<uint32_t>(width * height);
    }
}

// The object drawing routines: the cursor lives in word +8 of a0's record.
void draw_object_mesh(uint8_t* rdram, zadove_context* ctx, uint32_t work_word) {
    const uint32_t rec = static_cast<uint32_t>(ctx->r4);
    const uint32_t object = static_cast<uint32_t>(ctx->r5);
    const uint32_t mesh = rd<uint32_t>(rdram, rd<uint32_t>(rdram, object + obj::kWork) + work_word);
    ZadoveStackFrame frame(ctx, 0x20);
    const uint32_t local = frame.addr(0x18);
    wr<uint32_t>(rdram, local, rd<uint32_t>(rdram, rec + kRecordCursor));
    game::call<func_80056934>(rdram, ctx, mesh, local, object);
    wr<uint32_t>(rdram, rec + kRecordCursor, rd<uint32_t>(rdram, local));
}

}  // namespace

GAME_FUNC(0x80056518, 0x20) {
    Frame f(rdram, ctx);
    free_block(rdram, ctx, f.arg_u32(0));
}

GAME_FUNC(0x80056538, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t word = f.arg_u32(0);
    const uint32_t rec = static_cast<uint32_t>(f.call_addr(neighbour::kHeapAlloc, kRecordSize));
    wr<uint32_t>(rdram, word, rec);
}

GAME_FUNC(0x80056564, 0x20) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(f.call_addr(neighbour::kHeapAlloc, kRecordSize)));
}

GAME_FUNC(0x800568E0, 0x24) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    if (rec != 0) free_block(rdram, ctx, rec);
}

GAME_FUNC(0x80056904, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t word = f.arg_u32(0);
    if (word == 0) return;
    const uint32_t rec = rd<uint32_t>(rdram, word);
    if (rec != 0) free_block(rdram, ctx, rec);
}

GAME_FUNC(0x80056584, 0x35C) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0);
    const int nx = static_cast<int32_t>(f.arg_u32(1));
    const int ny = static_cast<int32_t>(f.arg_u32(2));
    const int width = static_cast<int32_t>(f.arg_u32(3));
    const int height = static_cast<int32_t>(f.arg_u32(4));
    const int panels = static_cast<int32_t>(f.arg_u32(5));
    wr<int32_t>(rdram, mesh + kNx, nx);
    wr<int32_t>(rdram, mesh + kNy, ny);
    wr<int32_t>(rdram, mesh + kWidth, width);
    wr<int32_t>(rdram, mesh + kHeight, height);
    wr<int32_t>(rdram, mesh + kPanels, panels);
    wr<int32_t>(rdram, mesh + kDrawn, 0);
    wr<int32_t>(rdram, mesh + kWriting, 0);
    const int n = nx + panels * nx * (ny - 1);
    wr<int32_t>(rdram, mesh + kVerts, n);

    const float dx = static_cast<float>(width) / static_cast<float>(nx - 1);
    const float dy = static_cast<float>(height) / static_cast<float>(ny - 1);
    const float x0 = static_cast<float>(-(width >> 1));
    const float y0 = static_cast<float>(-(height >> 1) - ((panels * height - height) >> 1));
    const int rows = nx > 0 ? n / nx : 0;
    for (int k = 0; k < 2; k++) {
        float v = 0.0f;
        for (int r = 0; r < rows; r++) {
            float u = 0.0f;
            for (int c = 0; c < nx; c++) {
                const uint32_t at = vertex_at(mesh, n, k, r * nx + c);
                if (at != 0) {
                    wr<int16_t>(rdram, at + 0x0, static_cast<int16_t>(static_cast<int32_t>(x0 + u)));
                    wr<int16_t>(rdram, at + 0x2, static_cast<int16_t>(static_cast<int32_t>(y0 + v)));
                    wr<int16_t>(rdram, at + 0x4, 0);
                    wr<uint16_t>(rdram, at + 0x6, 0);
                    wr<int16_t>(rdram, at + kVs, static_cast<int16_t>(128 * static_cast<int32_t>(u)));
                    wr<int16_t>(rdram, at + kVt, static_cast<int16_t>(128 * static_cast<int32_t>(v)));
                    wr<uint8_t>(rdram, at + kVColour + 0, kStartShade);
                    wr<uint8_t>(rdram, at + kVColour + 1, kStartShade);
                    wr<uint8_t>(rdram, at + kVColour + 2, kStartShade);
                    wr<uint8_t>(rdram, at + kVColour + 3, 0xFF);
                }
                u += dx;
            }
            v += dy;
        }
    }
}

GAME_FUNC(0x800574D0, 0x24) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0);
    const int32_t old = rd<int32_t>(rdram, mesh + kWriting);
    wr<int32_t>(rdram, mesh + kWriting, old + 1 > 1 ? 0 : old + 1);
    wr<int32_t>(rdram, mesh + kDrawn, old);
}

GAME_FUNC(0x800574F4, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0);
    const int n = rd<int32_t>(rdram, mesh + kVerts);
    const int k = rd<int32_t>(rdram, mesh + kWriting);
    const int entries = entry_count(rdram, mesh);
    for (int i = 0; i < entries; i++) {
        const uint32_t at = vertex_at(mesh, n, k, i);
        if (at == 0) break;
        for (uint32_t b = 0; b < 4; b++) {
            wr<uint8_t>(rdram, at + kVColour + b, rd<uint8_t>(rdram, mesh + kColours + 4 * static_cast<uint32_t>(i) + b));
        }
    }
}

GAME_FUNC(0x80057560, 0x54) {
    (void)ctx;
    const uint32_t mesh = static_cast<uint32_t>(ctx->r4);
    const int entries = entry_count(rdram, mesh);
    for (int i = 0; i < entries; i++) {
        const uint8_t f = rd<uint8_t>(rdram, rd<uint32_t>(rdram, kDrawStateWord) + kDrawStateFade);
        const uint32_t e = mesh + kColours + 4 * static_cast<uint32_t>(i);
        wr<uint8_t>(rdram, e + 0, f);
        wr<uint8_t>(rdram, e + 1, f);
        wr<uint8_t>(rdram, e + 2, f);
        wr<uint8_t>(rdram, e + 3, 0xFF);
    }
}

GAME_FUNC(0x800577D8, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0);
    if (mesh == 0) return;
    f.call<func_800574D0>(mesh);
    f.call<func_800574F4>(mesh);
    f.call<func_80057560>(mesh);
}

GAME_FUNC(0x8005780C, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t word = f.arg_u32(0);
    if (word == 0) return;
    const uint32_t mesh = rd<uint32_t>(rdram, word);
    if (mesh == 0) return;
    f.call<func_800577D8>(mesh);
}

GAME_FUNC(0x80056934, 0x60C) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0);
    const uint32_t cur = f.arg_u32(1);
    const uint32_t object = f.arg_u32(2);
    const int w = static_cast<int16_t>(f.call_addr(neighbour::kKindValue, object, 0));
    const int h = static_cast<int32_t>(f.call_addr(neighbour::kKindValue, object, 1));
    const uint32_t desc = rd<uint32_t>(rdram, object + obj::kKindDesc);
    const uint32_t image = rd<uint32_t>(rdram, desc + kind::kImages) +
                           static_cast<uint32_t>(rd<int16_t>(rdram, object + obj::kFrame) * w * h);
    const uint32_t g = rd<uint32_t>(rdram, object + obj::kGfx);
    draw_mesh(rdram, ctx, mesh, cur, image, rd<uint32_t>(rdram, g + gfx::kPalette), rgba_word(rdram, g + gfx::kPrimColour));
}

GAME_FUNC(0x80056F40, 0x590) {
    Frame f(rdram, ctx);
    const uint32_t alpha = f.arg_u32(4) & 0xFF;
    draw_mesh(rdram, ctx, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2),
              f.arg_u32(3), 0xFFFFFF00 | alpha);
}

GAME_FUNC(0x8005784C, 0x44) { draw_object_mesh(rdram, ctx, kWorkMesh); }

GAME_FUNC(0x80057890, 0x44) { draw_object_mesh(rdram, ctx, kWorkMeshAlt); }

