// The stage's tile grid: cells of world coordinates, the block table that
// maps blocks to chunks of the tile strip, tile reads and writes, runs and
// rectangles of tiles, and the block-edge split of rectangle copies.
#include "game/function.h"

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/layer_canvas.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/tile_grid.h"

using namespace game;

namespace game::stage {
namespace {

constexpr uint32_t kMapSlot = 1;  // slot of the map object in the current list

int16_t s16(uint32_t v) { return static_cast<int16_t>(v); }

// The current stage's TileMapHeader through the map object; 0 when any link of the
// chain is missing (no stage loaded yet), which reads as "no map" rather than
// as a read through a null record.
uint32_t current_map(const Frame& f) {
    const uint32_t list = f.get(GameGlobals::play_lists.at(GameGlobals::kAddress), ObjListSet::current);
    if (list == 0) return 0;
    const uint32_t slots = f.get(list, ObjList::slots);
    if (slots == 0) return 0;
    const uint32_t map_object = f.rd<uint32_t>(slots + 4 * kMapSlot);
    if (map_object == 0) return 0;
    const uint32_t gfx = f.get(map_object, GameObject::gfx);
    if (gfx == 0) return 0;
    const uint32_t layer = f.get(gfx, LayerGfx::holder);
    if (layer == 0) return 0;
    return f.get(layer, MapLayer::tile_map);
}

int16_t cell_of(int16_t v) { return static_cast<int16_t>(v >> 4); }

// Block lookup: the chunk filling the block of the cell, or 255. The block
// coordinates it used are handed back for the callers that store them.
uint8_t block_lookup(const Frame& f, uint32_t map, int16_t x, int16_t y, uint8_t& bx, uint8_t& by) {
    if (x < 0 || y < 0) return TileMapHeader::kNoChunk;
    bx = static_cast<uint8_t>(x >> 4);
    by = static_cast<uint8_t>(y >> 4);
    const int32_t w = f.get(map, TileMapHeader::width), h = f.get(map, TileMapHeader::height);
    if (f.get(map, TileMapHeader::wrap) == 1) {
        // The console's remainder traps on a zero divisor.
        if (w == 0 || h == 0) do_break(function_address<tile_map_block_chunk> + 0x9C);
        bx = static_cast<uint8_t>(bx % w);
        by = static_cast<uint8_t>(by % h);
    } else if (bx >= w || by >= h) {
        return TileMapHeader::kNoChunk;
    }
    return f.rd<uint8_t>(f.get(map, TileMapHeader::blocks) + by * w + bx);
}

struct Strip {
    uint8_t chunk;
    int16_t col, row;
};

Strip strip_of(const Frame& f, uint32_t map, int16_t x, int16_t y) {
    uint8_t bx = 0, by = 0;
    Strip s{block_lookup(f, map, x, y, bx, by), 0, 0};
    if (s.chunk != TileMapHeader::kNoChunk) {
        s.col = static_cast<int16_t>((s.chunk << 4) | (x & 0xF));
        s.row = static_cast<int16_t>(y & 0xF);
    }
    return s;
}

uint32_t tile_addr(const Frame& f, uint32_t map, const Strip& s) {
    const int32_t stride = f.get(map, TileMapHeader::stride);
    return f.get(map, TileMapHeader::tiles) + 2u * static_cast<uint32_t>(s.row * stride + s.col);
}

// A strip position of the current map, or none.
bool locate(const Frame& f, int16_t x, int16_t y, uint32_t& addr) {
    const uint32_t map = current_map(f);
    if (map == 0) return false;
    const Strip s = strip_of(f, map, x, y);
    if (s.chunk == TileMapHeader::kNoChunk) return false;
    addr = tile_addr(f, map, s);
    return true;
}

// Runs along a row (dx = 1) or down a column (dy = 1), relocating the block
// each time the walk crosses a block edge.
int run(const Frame& f, bool vertical, int line) {
    uint32_t dst = f.arg_u32(0);
    int16_t x = s16(f.arg_u32(1)), y = s16(f.arg_u32(2));
    const int32_t count = f.arg_s32(3);
    const uint16_t stop_tile = static_cast<uint16_t>(f.arg_u32(4));
    if (dst == 0) f.hung_up(TileMapGlobals::kSourceFile, line);
    if (count <= 0) return 1;
    const uint32_t map = current_map(f);
    const uint32_t step = vertical && map != 0 ? 2u * static_cast<uint32_t>(f.get(map, TileMapHeader::stride)) : 2u;
    int in_block = 16;
    uint32_t src = 0;
    for (int32_t i = 0; i < count; i++) {
        if (in_block > 15) {
            if (!locate(f, x, y, src)) return 0;
            in_block = (vertical ? y : x) & 0xF;
        }
        const uint16_t t = f.rd<uint16_t>(src);
        f.wr<uint16_t>(dst, t);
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

void copy_tile(const Frame& f, uint32_t dst, uint32_t src) { f.wr<uint16_t>(dst, f.rd<uint16_t>(src)); }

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
}  // namespace game::stage

using namespace game::stage;

// tile_cell_of(coordinate): its cell, rounding toward minus infinity.
GAME_FUNC(0x8006A99C, 0x7C, tile_cell_of) {
    Frame f(rdram, ctx);
    f.ret(cell_of(s16(f.arg_u32(0))));
}

// tile_map_cell_on_map(map, x, y): 1 when the cell lies on the map (wrap ignored).
GAME_FUNC(0x8006AA18, 0x5C, tile_map_cell_on_map) {
    Frame f(rdram, ctx);
    const uint32_t map = f.arg_u32(0);
    const int16_t x = s16(f.arg_u32(1)), y = s16(f.arg_u32(2));
    f.ret(x >= 0 && y >= 0 && ((x >> 4) & 0xFF) < f.get(map, TileMapHeader::width) &&
          ((y >> 4) & 0xFF) < f.get(map, TileMapHeader::height));
}

// tile_map_block_chunk(map, &block column, &block row, x, y): the chunk of the block.
GAME_FUNC(0x8006AA74, 0x108, tile_map_block_chunk) {
    Frame f(rdram, ctx);
    const uint32_t map = f.arg_u32(0), pbx = f.arg_u32(1), pby = f.arg_u32(2);
    const int16_t x = s16(f.arg_u32(3)), y = static_cast<int16_t>(f.arg_u32(4));
    uint8_t bx = 0, by = 0;
    const uint8_t chunk = block_lookup(f, map, x, y, bx, by);
    if (x >= 0 && y >= 0) {
        f.wr<uint8_t>(pbx, bx);
        f.wr<uint8_t>(pby, by);
    }
    f.ret(chunk);
}

// tile_map_strip_position(map, &strip column, &row, x, y): the chunk and the cell's
// place in the tile strip.
GAME_FUNC(0x8006AB7C, 0x74, tile_map_strip_position) {
    Frame f(rdram, ctx);
    const uint32_t map = f.arg_u32(0), pcol = f.arg_u32(1), prow = f.arg_u32(2);
    const Strip s = strip_of(f, map, s16(f.arg_u32(3)), static_cast<int16_t>(f.arg_u32(4)));
    if (s.chunk != TileMapHeader::kNoChunk) {
        f.wr<int16_t>(pcol, s.col);
        f.wr<int16_t>(prow, s.row);
    }
    f.ret(s.chunk);
}

// stage_tile_read(x, y): the current stage's tile, 0xFFFF outside.
GAME_FUNC(0x8006ABF0, 0xA4, stage_tile_read) {
    Frame f(rdram, ctx);
    uint32_t a = 0;
    f.ret(locate(f, s16(f.arg_u32(0)), s16(f.arg_u32(1)), a) ? f.rd<uint16_t>(a) : TileCode::kNone);
}

// stage_tile_write(x, y, tile): rewrites the tile in its chunk, so every block
// sharing the chunk changes with it.
GAME_FUNC(0x8006B1C8, 0xBC, stage_tile_write) {
    Frame f(rdram, ctx);
    uint32_t a = 0;
    if (!locate(f, s16(f.arg_u32(0)), s16(f.arg_u32(1)), a)) return f.ret(0);
    f.wr<uint16_t>(a, static_cast<uint16_t>(f.arg_u32(2)));
    f.ret(1);
}

// stage_tiles_read_row(dst, x, y, count, stop tile): a run of tiles along a row.
GAME_FUNC(0x8006AC94, 0x194, stage_tiles_read_row) {
    Frame f(rdram, ctx);
    f.ret(run(f, false, 973));
}

// stage_tiles_read_column(dst, x, y, count, stop tile): a run down a column.
GAME_FUNC(0x8006AE28, 0x178, stage_tiles_read_column) {
    Frame f(rdram, ctx);
    f.ret(run(f, true, 1022));
}

// stage_tiles_read_rect(dst, x, y, width, height): a rectangle of tiles, packed.
GAME_FUNC(0x8006AFA0, 0x228, stage_tiles_read_rect) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0);
    const int16_t x = s16(f.arg_u32(1));
    int16_t y = s16(f.arg_u32(2));
    const int32_t width = f.arg_s32(3), height = f.arg_s32(4);
    if (dst == 0) f.hung_up(TileMapGlobals::kSourceFile, 1066);
    if (height <= 0) return f.ret(1);
    const uint32_t map = current_map(f);
    const uint32_t stride = map != 0 ? 2u * static_cast<uint32_t>(f.get(map, TileMapHeader::stride)) : 0;
    int row_in_block = 16;
    uint32_t row_ptr = 0;
    for (int32_t r = 0; r < height; r++) {
        if (row_in_block > 15) {
            if (!locate(f, x, y, row_ptr)) return f.ret(0);
            row_in_block = y & 0xF;
        }
        uint32_t src = row_ptr;
        int col_in_block = x & 0xF;
        int16_t cx = x;
        for (int32_t c = 0; c < width; c++) {
            if (col_in_block > 15) {
                if (!locate(f, cx, y, src)) return f.ret(0);
                col_in_block = cx & 0xF;
            }
            copy_tile(f, dst, src);
            dst += 2;
            src += 2;
            cx = static_cast<int16_t>(cx + 1);
            col_in_block++;
        }
        row_ptr += stride;
        y = static_cast<int16_t>(y + 1);
        row_in_block++;
    }
    f.ret(1);
}

// stage_position_on_map(x, y as floats): 1 when the cell lies on the current map.
GAME_FUNC(0x8006B284, 0x84, stage_position_on_map) {
    Frame f(rdram, ctx);
    const uint32_t map = current_map(f);
    if (map == 0) return f.ret(0);
    f.call<tile_map_cell_on_map>(map, world_cell(f.arg_f(0)), world_cell(f.arg_f(1)));
}

// stage_position_chunk(x, y as floats): the chunk of the block at that position.
GAME_FUNC(0x8006B308, 0x88, stage_position_chunk) {
    Frame f(rdram, ctx);
    const uint32_t map = current_map(f);
    if (map == 0) return f.ret(TileMapHeader::kNoChunk);
    uint8_t bx = 0, by = 0;
    f.ret(block_lookup(f, map, world_cell(f.arg_f(0)), world_cell(f.arg_f(1)), bx, by));
}

// stage_position_strip_byte(x, y as floats): the map's byte for the strip position of
// that position, 255 without a chunk.
GAME_FUNC(0x8006B390, 0xC4, stage_position_strip_byte) {
    Frame f(rdram, ctx);
    const uint32_t map = current_map(f);
    if (map == 0) return f.ret(TileMapHeader::kNoChunk);
    const Strip s = strip_of(f, map, world_cell(f.arg_f(0)), world_cell(f.arg_f(1)));
    if (s.chunk == TileMapHeader::kNoChunk) return f.ret(TileMapHeader::kNoChunk);
    const int32_t index = s.row * f.get(map, TileMapHeader::width) + s.col;
    f.ret(f.rd<uint8_t>(f.get(map, TileMapHeader::byte_table) + static_cast<uint32_t>(index)));
}

// block_span_split(&rest start, &rest length, start, length): 1 when the span
// crosses a block edge; the rest begins at that edge.
GAME_FUNC(0x8006B6E4, 0xF4, block_span_split) {
    Frame f(rdram, ctx);
    const Span sp = split_span(s16(f.arg_u32(2)), s16(f.arg_u32(3)));
    f.wr<int16_t>(f.arg_u32(0), sp.rest_start);
    f.wr<int16_t>(f.arg_u32(1), sp.rest_len);
    f.ret(sp.split ? 1 : 0);
}

// tiles_copy_column(dst, dst stride, src, src stride, column, row, count): one
// column of tiles.
GAME_FUNC(0x8006B454, 0x100, tiles_copy_column) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), src = f.arg_u32(2);
    const int32_t ds = s16(f.arg_u32(1)), ss = s16(f.arg_u32(3));
    const int32_t col = static_cast<int16_t>(f.arg_u32(4)), row = static_cast<int16_t>(f.arg_u32(5));
    const int32_t count = static_cast<int16_t>(f.arg_u32(6));
    for (int32_t i = 0; i < count; i++) {
        copy_tile(f, dst + 2u * static_cast<uint32_t>(i * ds), src + 2u * static_cast<uint32_t>((row + i) * ss + col));
    }
}

// tiles_copy_row(dst, src, src stride, column, row, count): one row of tiles
// into consecutive destination tiles.
GAME_FUNC(0x8006B554, 0xCC, tiles_copy_row) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), src = f.arg_u32(1);
    const int32_t ss = s16(f.arg_u32(2)), col = s16(f.arg_u32(3));
    const int32_t row = static_cast<int16_t>(f.arg_u32(4)), count = static_cast<int16_t>(f.arg_u32(5));
    const uint32_t from = src + 2u * static_cast<uint32_t>(row * ss + col);
    for (int32_t i = 0; i < count; i++) copy_tile(f, dst + 2u * i, from + 2u * i);
}

// tiles_copy_rect: tiles_copy_rect(dst, dst stride, src, src stride, column, row, width,
// height): a rectangle of tiles.
GAME_FUNC(0x8006B620, 0xC4, tiles_copy_rect) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), src = f.arg_u32(2);
    const int32_t ds = s16(f.arg_u32(1)), ss = s16(f.arg_u32(3));
    const int32_t col = static_cast<int16_t>(f.arg_u32(4)), row = static_cast<int16_t>(f.arg_u32(5));
    const int32_t w = static_cast<int16_t>(f.arg_u32(6)), h = static_cast<int16_t>(f.arg_u32(7));
    for (int32_t j = 0; j < h; j++) {
        for (int32_t i = 0; i < w; i++) {
            copy_tile(f, dst + 2u * static_cast<uint32_t>(j * ds + i),
                      src + 2u * static_cast<uint32_t>((row + j) * ss + col + i));
        }
    }
}

// map_layer_rect_copy(layer, dst, dst stride, src, x, y, width, height): copies a
// rectangle out of a source laid out like the layer's tile strip, piece by
// piece between block edges; pieces without a chunk are left as they were.
GAME_FUNC(0x8006B7D8, 0x32C, map_layer_rect_copy) {
    Frame f(rdram, ctx);
    const uint32_t layer = f.arg_u32(0), dst = f.arg_u32(1), src = f.arg_u32(3);
    const int32_t ds = s16(f.arg_u32(2));
    const int16_t x = static_cast<int16_t>(f.arg_u32(4)), y = static_cast<int16_t>(f.arg_u32(5));
    const int16_t w = static_cast<int16_t>(f.arg_u32(6)), h = static_cast<int16_t>(f.arg_u32(7));
    const uint32_t map = f.get(layer, MapLayer::tile_map);
    const int16_t ss = f.get(map, TileMapHeader::stride);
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
            const Strip s = strip_of(f, map, px, py);
            if (s.chunk == TileMapHeader::kNoChunk) return;
            const uint32_t at = dst + 2u * static_cast<uint32_t>((py - y) * ds + (px - x));
            if (w == 1) {
                f.call<tiles_copy_column>(at, ds, src, ss, s.col, s.row, ph);
            } else if (h == 1) {
                f.call<tiles_copy_row>(at, src, ss, s.col, s.row, pw);
            } else {
                f.call<tiles_copy_rect>(at, ds, src, ss, s.col, s.row, pw, ph);
            }
        });
    });
}
