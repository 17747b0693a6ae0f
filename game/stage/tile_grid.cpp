// The stage's tile grid: cells of world coordinates, the block table that
// maps blocks to chunks of the tile strip, tile reads and writes, runs and
// rectangles of tiles, and the block-edge split of rectangle copies.
#include "game/function.h"
#include <initializer_list>

#include "stage/stage.h"

namespace {

using namespace game::stage_view;
using namespace game::stage_view::tiles;

int16_t s16(gpr v) { return static_cast<int16_t>(v); }
void ret(zadove_context* ctx, int32_t v) { game::ret(ctx, v); }

// The current stage's TileMap through the map object; 0 when any link of the
// chain is missing (no stage loaded yet), which reads as "no map" rather than
// as a read through a null record.
uint32_t current_map(uint8_t* rdram) {
    uint32_t p = rd<uint32_t>(rdram, kCurrentListWord);
    for (uint32_t off : {kListSlots, 4u * kMapSlot, kObjGfx, kGfxMapLayer, kLayerTileMap}) {
        if (p == 0) return 0;
        p = rd<uint32_t>(rdram, p + off);
    }
    return p;
}

int16_t cell_of(int16_t v) { return static_cast<int16_t>(v >> 4); }

// Block lookup: the chunk filling the block of the cell, or 255. The block
// coordinates it used are handed back for the callers that store them.
uint8_t block_lookup(uint8_t* rdram, uint32_t map, int16_t x, int16_t y, uint8_t& bx, uint8_t& by) {
    if (x < 0 || y < 0) return kNoChunk;
    bx = static_cast<uint8_t>(x >> 4);
    by = static_cast<uint8_t>(y >> 4);
    const int32_t w = rd<int16_t>(rdram, map + kWidth), h = rd<int16_t>(rdram, map + kHeight);
    if (rd<uint8_t>(rdram, map + kWrap) == 1) {
        // The console's remainder traps on a zero divisor.
        if (w == 0 || h == 0) do_break(0x8006AB10);
        bx = static_cast<uint8_t>(bx % w);
        by = static_cast<uint8_t>(by % h);
    } else if (bx >= w || by >= h) {
        return kNoChunk;
    }
    return rd<uint8_t>(rdram, rd<uint32_t>(rdram, map + kBlocks) + by * w + bx);
}

struct Strip {
    uint8_t chunk;
    int16_t col, row;
};

Strip strip_of(uint8_t* rdram, uint32_t map, int16_t x, int16_t y) {
    uint8_t bx = 0, by = 0;
    Strip s{block_lookup(rdram, map, x, y, bx, by), 0, 0};
    if (s.chunk != kNoChunk) {
        s.col = static_cast<int16_t>((s.chunk << 4) | (x & 0xF));
        s.row = static_cast<int16_t>(y & 0xF);
    }
    return s;
}

uint32_t tile_addr(uint8_t* rdram, uint32_t map, const Strip& s) {
    const int32_t stride = rd<int16_t>(rdram, map + kStride);
    return rd<uint32_t>(rdram, map + kTiles) + 2u * static_cast<uint32_t>(s.row * stride + s.col);
}

// A strip position of the current map, or none.
bool locate(uint8_t* rdram, int16_t x, int16_t y, uint32_t& addr) {
    const uint32_t map = current_map(rdram);
    if (map == 0) return false;
    const Strip s = strip_of(rdram, map, x, y);
    if (s.chunk == kNoChunk) return false;
    addr = tile_addr(rdram, map, s);
    return true;
}

// Runs along a row (dx = 1) or down a column (dy = 1), relocating the block
// each time the walk crosses a block edge.
int run(uint8_t* rdram, zadove_context* ctx, bool vertical, int line) {
    uint32_t dst = U32(ctx->r4);
    int16_t x = s16(ctx->r5), y = s16(ctx->r6);
    const int32_t count = S32(ctx->r7);
    const uint16_t stop_tile = static_cast<uint16_t>(zadove_arg(rdram, ctx, 4));
    if (dst == 0) {
        game::hung_up(rdram, ctx, kFile, line);
        return 0;
    }
    if (count <= 0) return 1;
    const uint32_t map = current_map(rdram);
    const uint32_t step = vertical && map != 0 ? 2u * static_cast<uint32_t>(rd<int16_t>(rdram, map + kStride)) : 2u;
    int in_block = 16;
    uint32_t src = 0;
    for (int32_t i = 0; i < count; i++) {
        if (in_block > 15) {
            if (!locate(rdram, x, y, src)) return 0;
            in_block = (vertical ? y : x) & 0xF;
        }
        const uint16_t t = rd<uint16_t>(rdram, src);
        wr<uint16_t>(rdram, dst, t);
        dst += 2;
        src += step;
        if (vertical) {
            y = static_cast<int16_t>(y + 1);
        } else {
            x = static_cast<int16_t>(x + 1);
        }
        in_block++;
        if (t == stop_tile) return 1;
    }
    return 1;
}

// World position to the cell of its truncated coordinates.
int16_t world_cell(float v) { return cell_of(static_cast<int16_t>(static_cast<int32_t>(v))); }

void copy_tile(uint8_t* rdram, uint32_t dst, uint32_t src) { wr<uint16_t>(rdram, dst, rd<uint16_t>(rdram, src)); }

struct Span {
    int16_t rest_start = 0, rest_len = 0;
    bool split = false;
};

Span split_span(int32_t start, int32_t len) {
    Span r;
    if (len <= 0) return r;
    // A shift by whole blocks keeps negative starts on the block grid.
    const int32_t shift = start < 0 ? 800 : 0;
    const int32_t s = start + shift;
    if (s < 0) return r;
    const int32_t e = s + len - 1;
    if ((e >> 4) == (s >> 4)) return r;
    const int32_t edge = ((s >> 4) + 1) * 16;
    r.rest_start = static_cast<int16_t>(edge - shift);
    r.rest_len = static_cast<int16_t>(e - edge + 1);
    r.split = true;
    return r;
}

}  // namespace

// func_8006A99C(coordinate): its cell, rounding toward minus infinity.
GAME_FUNC(0x8006A99C, 0x7C) {
    Frame f(rdram, ctx);
    ret(ctx, cell_of(s16(f.arg_u32(0))));
}

// func_8006AA18(map, x, y): 1 when the cell lies on the map (wrap ignored).
GAME_FUNC(0x8006AA18, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t map = f.arg_u32(0);
    const int16_t x = s16(f.arg_u32(1)), y = s16(f.arg_u32(2));
    ret(ctx, x >= 0 && y >= 0 && ((x >> 4) & 0xFF) < rd<int16_t>(rdram, map + kWidth) &&
                     ((y >> 4) & 0xFF) < rd<int16_t>(rdram, map + kHeight));
}

// func_8006AA74(map, &block column, &block row, x, y): the chunk of the block.
GAME_FUNC(0x8006AA74, 0x108) {
    Frame f(rdram, ctx);
    const uint32_t map = f.arg_u32(0), pbx = f.arg_u32(1), pby = f.arg_u32(2);
    const int16_t x = s16(f.arg_u32(3)), y = static_cast<int16_t>(f.arg_u32(4));
    uint8_t bx = 0, by = 0;
    const uint8_t chunk = block_lookup(rdram, map, x, y, bx, by);
    if (x >= 0 && y >= 0) {
        wr<uint8_t>(rdram, pbx, bx);
        wr<uint8_t>(rdram, pby, by);
    }
    ret(ctx, chunk);
}

// func_8006AB7C(map, &strip column, &row, x, y): the chunk and the cell's
// place in the tile strip.
GAME_FUNC(0x8006AB7C, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t map = f.arg_u32(0), pcol = f.arg_u32(1), prow = f.arg_u32(2);
    const Strip s = strip_of(rdram, map, s16(f.arg_u32(3)), static_cast<int16_t>(f.arg_u32(4)));
    if (s.chunk != kNoChunk) {
        wr<int16_t>(rdram, pcol, s.col);
        wr<int16_t>(rdram, prow, s.row);
    }
    ret(ctx, s.chunk);
}

// func_8006ABF0(x, y): the current stage's tile, 0xFFFF outside.
GAME_FUNC(0x8006ABF0, 0xA4) {
    Frame f(rdram, ctx);
    uint32_t a = 0;
    ret(ctx, locate(rdram, s16(f.arg_u32(0)), s16(f.arg_u32(1)), a) ? rd<uint16_t>(rdram, a) : kNoTile);
}

// func_8006B1C8(x, y, tile): rewrites the tile in its chunk, so every block
// sharing the chunk changes with it.
GAME_FUNC(0x8006B1C8, 0xBC) {
    Frame f(rdram, ctx);
    uint32_t a = 0;
    if (!locate(rdram, s16(f.arg_u32(0)), s16(f.arg_u32(1)), a)) return ret(ctx, 0);
    wr<uint16_t>(rdram, a, static_cast<uint16_t>(f.arg_u32(2)));
    ret(ctx, 1);
}

// func_8006AC94(dst, x, y, count, stop tile): a run of tiles along a row.
GAME_FUNC(0x8006AC94, 0x194) { ret(ctx, run(rdram, ctx, false, 973)); }

// func_8006AE28(dst, x, y, count, stop tile): a run down a column.
GAME_FUNC(0x8006AE28, 0x178) { ret(ctx, run(rdram, ctx, true, 1022)); }

// func_8006AFA0(dst, x, y, width, height): a rectangle of tiles, packed.
GAME_FUNC(0x8006AFA0, 0x228) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0);
    const int16_t x = s16(f.arg_u32(1));
    int16_t y = s16(f.arg_u32(2));
    const int32_t width = f.arg_s32(3), height = S32(f.arg_u32(4));
    if (dst == 0) return f.hung_up(kFile, 1066);
    if (height <= 0) return ret(ctx, 1);
    const uint32_t map = current_map(rdram);
    const uint32_t stride = map != 0 ? 2u * static_cast<uint32_t>(rd<int16_t>(rdram, map + kStride)) : 0;
    int row_in_block = 16;
    uint32_t row_ptr = 0;
    for (int32_t r = 0; r < height; r++) {
        if (row_in_block > 15) {
            if (!locate(rdram, x, y, row_ptr)) return ret(ctx, 0);
            row_in_block = y & 0xF;
        }
        uint32_t src = row_ptr;
        int col_in_block = x & 0xF;
        int16_t cx = x;
        for (int32_t c = 0; c < width; c++) {
            if (col_in_block > 15) {
                if (!locate(rdram, cx, y, src)) return ret(ctx, 0);
                col_in_block = cx & 0xF;
            }
            copy_tile(rdram, dst, src);
            dst += 2;
            src += 2;
            cx = static_cast<int16_t>(cx + 1);
            col_in_block++;
        }
        row_ptr += stride;
        y = static_cast<int16_t>(y + 1);
        row_in_block++;
    }
    ret(ctx, 1);
}

// func_8006B284(x, y as floats): 1 when the cell lies on the current map.
GAME_FUNC(0x8006B284, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t map = current_map(rdram);
    if (map == 0) return ret(ctx, 0);
    f.call<func_8006AA18>(map, world_cell(f.arg_f(0)), world_cell(f.arg_f(1)));
}

// func_8006B308(x, y as floats): the chunk of the block at that position.
GAME_FUNC(0x8006B308, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t map = current_map(rdram);
    if (map == 0) return ret(ctx, kNoChunk);
    uint8_t bx = 0, by = 0;
    ret(ctx, block_lookup(rdram, map, world_cell(f.arg_f(0)), world_cell(f.arg_f(1)), bx, by));
}

// func_8006B390(x, y as floats): the map's byte for the strip position of
// that position, 255 without a chunk.
GAME_FUNC(0x8006B390, 0xC4) {
    Frame f(rdram, ctx);
    const uint32_t map = current_map(rdram);
    if (map == 0) return ret(ctx, kNoChunk);
    const Strip s = strip_of(rdram, map, world_cell(f.arg_f(0)), world_cell(f.arg_f(1)));
    if (s.chunk == kNoChunk) return ret(ctx, kNoChunk);
    const int32_t index = s.row * rd<int16_t>(rdram, map + kWidth) + s.col;
    ret(ctx, rd<uint8_t>(rdram, rd<uint32_t>(rdram, map + kByteTable) + static_cast<uint32_t>(index)));
}

// func_8006B6E4(&rest start, &rest length, start, length): 1 when the span
// crosses a block edge; the rest begins at that edge.
GAME_FUNC(0x8006B6E4, 0xF4) {
    Frame f(rdram, ctx);
    const Span sp = split_span(s16(f.arg_u32(2)), s16(f.arg_u32(3)));
    wr<int16_t>(rdram, f.arg_u32(0), sp.rest_start);
    wr<int16_t>(rdram, f.arg_u32(1), sp.rest_len);
    ret(ctx, sp.split ? 1 : 0);
}

// func_8006B454(dst, dst stride, src, src stride, column, row, count): one
// column of tiles.
GAME_FUNC(0x8006B454, 0x100) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), src = f.arg_u32(2);
    const int32_t ds = s16(f.arg_u32(1)), ss = s16(f.arg_u32(3));
    const int32_t col = static_cast<int16_t>(f.arg_u32(4)), row = static_cast<int16_t>(f.arg_u32(5));
    const int32_t count = static_cast<int16_t>(f.arg_u32(6));
    for (int32_t i = 0; i < count; i++) {
        copy_tile(rdram, dst + 2u * static_cast<uint32_t>(i * ds), src + 2u * static_cast<uint32_t>((row + i) * ss + col));
    }
}

// func_8006B554(dst, src, src stride, column, row, count): one row of tiles
// into consecutive destination tiles.
GAME_FUNC(0x8006B554, 0xCC) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), src = f.arg_u32(1);
    const int32_t ss = s16(f.arg_u32(2)), col = s16(f.arg_u32(3));
    const int32_t row = static_cast<int16_t>(f.arg_u32(4)), count = static_cast<int16_t>(f.arg_u32(5));
    const uint32_t from = src + 2u * static_cast<uint32_t>(row * ss + col);
    for (int32_t i = 0; i < count; i++) copy_tile(rdram, dst + 2u * i, from + 2u * i);
}

// func_8006B620(dst, dst stride, src, src stride, column, row, width,
// height): a rectangle of tiles.
GAME_FUNC(0x8006B620, 0xC4) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), src = f.arg_u32(2);
    const int32_t ds = s16(f.arg_u32(1)), ss = s16(f.arg_u32(3));
    const int32_t col = static_cast<int16_t>(f.arg_u32(4)), row = static_cast<int16_t>(f.arg_u32(5));
    const int32_t w = static_cast<int16_t>(f.arg_u32(6)), h = static_cast<int16_t>(f.arg_u32(7));
    for (int32_t j = 0; j < h; j++) {
        for (int32_t i = 0; i < w; i++) {
            copy_tile(rdram, dst + 2u * static_cast<uint32_t>(j * ds + i),
                      src + 2u * static_cast<uint32_t>((row + j) * ss + col + i));
        }
    }
}

// func_8006B7D8(layer, dst, dst stride, src, x, y, width, height): copies a
// rectangle out of a source laid out like the layer's tile strip, piece by
// piece between block edges; pieces without a chunk are left as they were.
GAME_FUNC(0x8006B7D8, 0x32C) {
    Frame f(rdram, ctx);
    const uint32_t layer = f.arg_u32(0), dst = f.arg_u32(1), src = f.arg_u32(3);
    const int32_t ds = s16(f.arg_u32(2));
    const int16_t x = static_cast<int16_t>(f.arg_u32(4)), y = static_cast<int16_t>(f.arg_u32(5));
    const int16_t w = static_cast<int16_t>(f.arg_u32(6)), h = static_cast<int16_t>(f.arg_u32(7));
    const uint32_t map = rd<uint32_t>(rdram, layer + kLayerTileMap);
    const int16_t ss = rd<int16_t>(rdram, map + kStride);
    // The pieces of a span between block edges, as (start, length).
    auto pieces = [](int16_t start, int16_t len, auto&& each) {
        while (len > 0) {
            const Span sp = split_span(start, len);
            const int16_t first = sp.split ? static_cast<int16_t>(len - sp.rest_len) : len;
            each(start, first);
            if (!sp.split) break;
            start = sp.rest_start;
            len = sp.rest_len;
        }
    };
    pieces(y, h, [&](int16_t py, int16_t ph) {
        pieces(x, w, [&](int16_t px, int16_t pw) {
            const Strip s = strip_of(rdram, map, px, py);
            if (s.chunk == kNoChunk) return;
            const uint32_t at = dst + 2u * static_cast<uint32_t>((py - y) * ds + (px - x));
            if (w == 1) {
                f.call<func_8006B454>(at, ds, src, ss, s.col, s.row, ph);
            } else if (h == 1) {
                f.call<func_8006B554>(at, src, ss, s.col, s.row, pw);
            } else {
                f.call<func_8006B620>(at, ds, src, ss, s.col, s.row, pw, ph);
            }
        });
    });
}

