// The stage's tile map as the collision code reads it: the cached map
// object, filtered point reads that collect pick-up tiles, point writes,
// pick-up markers, column reads, and the one-copy tile lookup of all the
// probes of an object.
#include "game/function.h"
#include <algorithm>

#include "collision/probe_access.h"
#include "game/records/layer_canvas.h"

namespace game::collision {
namespace {

uint16_t read_cell(uint8_t* rdram, zadove_context* ctx, int16_t col, int16_t row) {
    return static_cast<uint16_t>(game::call<stage_tile_read>(rdram, ctx, col, row));
}

uint8_t layer_of(uint8_t* rdram, uint32_t o) {
    // An object without a probe set sees every layer.
    const uint32_t s = probe_set_of(rdram, o);
    return s != 0 ? ObjProbeSet::layer.get(rdram, s) : ObjProbeSet::kEveryLayer;
}

// Puts the pick-up object coded in the tile's low bits into its collected
// state; false when that object no longer exists.
bool collect(uint8_t* rdram, zadove_context* ctx, uint16_t code) {
    const uint32_t id = TileCode::kPickupIdBase | (code & TileCode::kInstanceBits);
    const uint32_t found = U32(game::call<object_find_by_id>(rdram, ctx, id));
    if (found == 0) return false;
    game::call<pickup_tile_object_collect>(rdram, ctx, found);
    return true;
}

void count_pickup(uint8_t* rdram) {
    const auto pickups = GameGlobals::tallies[GameGlobals::kTallyPickups];
    pickups.set(rdram, GameGlobals::kAddress, pickups.get(rdram, GameGlobals::kAddress) + 1);
}

}  // namespace

bool map_ready(uint8_t* rdram, zadove_context* ctx) {
    if (TileMapGlobals::map_view.get(rdram) == 0 && game::call<tile_map_cache_load>(rdram, ctx) == 0) return false;
    // Each link may be missing while a stage loads: that reads as no map.
    const uint32_t map = TileMapGlobals::map_view.get(rdram);
    const uint32_t gfx = map != 0 ? GameObject::gfx.get(rdram, map) : 0;
    const uint32_t layer = gfx != 0 ? LayerGfx::holder.get(rdram, gfx) : 0;
    const uint32_t tiles = layer != 0 ? MapLayer::tile_map.get(rdram, layer) : 0;
    return tiles != 0 && TileMapHeader::tiles.get(rdram, tiles) != 0;
}

}  // namespace game::collision

using namespace game;
using namespace game::collision;

// tile_map_cache_clear(): forget the cached map object.
GAME_FUNC(0x80052CD0, 0xC, tile_map_cache_clear) {
    Frame f(rdram, ctx);
    f.set(TileMapGlobals::map_view, 0u);
}

// tile_map_cache_load(): cache the map object of the current list when it is ready.
GAME_FUNC(0x80052CDC, 0x40, tile_map_cache_load) {
    Frame f(rdram, ctx);
    const uint32_t map = map_object(rdram);
    if (map == 0 || f.get(map, GameObject::mode) == 0) return f.ret(0);
    f.set(TileMapGlobals::map_view, map);
    f.ret(1);
}

// tile_map_read_point(x, y): the unfiltered tile at a point.
GAME_FUNC(0x80053924, 0xFC, tile_map_read_point) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    if (!map_ready(rdram, ctx)) return f.ret(TileCode::kNone);
    const int16_t col = cell_of(x), row = cell_of(y);
    if (row < 0 || col < 0) return f.ret(TileCode::kNone);
    f.ret(read_cell(rdram, ctx, col, row));
}

// tile_map_read_filtered(x, y, -, object, &pair): the tile the object sees at a point;
// the player and its partner collect the pick-ups they touch.
GAME_FUNC(0x800534C0, 0x1D0, tile_map_read_filtered) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    const uint32_t o = f.arg_u32(3), pair = f.arg_u32(4);
    f.wr<float>(pair, 0.0f);
    f.wr<float>(pair + 4, 0.0f);
    if (!map_ready(rdram, ctx)) return f.ret(TileCode::kNone);
    const int16_t col = cell_of(x), row = cell_of(y);
    if (row < 0 || col < 0) return f.ret(TileCode::kNone);
    const uint16_t code = read_cell(rdram, ctx, col, row);
    if (code == TileCode::kNone) return f.ret(code);
    if (!layer_sees(code, layer_of(rdram, o))) return f.ret(0);
    if (!pickup(code)) return f.ret(code);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if ((kind == ObjId::kPlayerKind || kind == ObjId::kPartnerKind) && collect(rdram, ctx, code)) {
        f.call<stage_tile_write>(col, row, code & TileCode::kClassBits);
        count_pickup(rdram);
    }
    f.ret(0);
}

// tile_map_write_point(x, y, code): writes a tile at a point; the write itself
// refuses cells off the map.
GAME_FUNC(0x800538BC, 0x68, tile_map_write_point) {
    Frame f(rdram, ctx);
    const int16_t col = cell_of(f.arg_f(0)), row = cell_of(f.arg_f(1));
    const uint16_t code = static_cast<uint16_t>(f.arg_u32(2));
    f.ret(f.call<stage_tile_write>(col, row, code));
}

// tile_map_pickup_mark(-, pickup): marks the pick-up object's cell with its
// instance number, so touching the cell collects it.
GAME_FUNC(0x80053690, 0x100, tile_map_pickup_mark) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    if (!map_ready(rdram, ctx)) return f.ret(0);
    const int16_t col = cell_of(f.get(o, GameObject::local_pos[0])), row = cell_of(f.get(o, GameObject::local_pos[1]));
    if (col < 0 || row < 0) return f.ret(0);
    const uint16_t old = read_cell(rdram, ctx, col, row);
    if (old == TileCode::kNone) return f.ret(0);
    const uint32_t id = f.get(o, GameObject::id);
    if (id & TileCode::kWideInstance) return f.ret(0);  // six bits hold the instance
    const uint16_t code =
        static_cast<uint16_t>((old & TileCode::kClassBits) | TileCode::kPickup | (id & TileCode::kInstanceBits));
    f.call<stage_tile_write>(col, row, code);
    f.ret(1);
}

// tile_map_read_column(x, y, buffer, n): the column of n tiles from the point down.
GAME_FUNC(0x80053790, 0x12C, tile_map_read_column) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    const uint32_t buf = f.arg_u32(2);
    const int32_t n = f.arg_s32(3);
    for (int32_t i = 0; i < n; i++) f.wr<uint16_t>(buf + 2u * static_cast<uint32_t>(i), 0);
    if (n <= 0 || !map_ready(rdram, ctx)) return;
    f.call<stage_tiles_read_rect>(buf, cell_of(x), cell_of(y), 1, n);
}

namespace game::collision {
namespace {
constexpr uint32_t kMaxLookups = 19;
constexpr int32_t kBufferCells = 1024;
}  // namespace
}  // namespace game::collision

// tile_map_probes_lookup(entries, count, xoffs, yoffs, object, &world): the tiles of
// all probes from one rectangular copy of the map.
GAME_FUNC(0x80052D1C, 0x7A4, tile_map_probes_lookup) {
    Frame f(rdram, ctx);
    const uint32_t entries = f.arg_u32(0), xoffs = f.arg_u32(2), yoffs = f.arg_u32(3);
    const int32_t count = f.arg_s32(1);
    const uint32_t o = f.arg_u32(4), world = f.arg_u32(5);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t e = entries + ProbeEntry::kSize * static_cast<uint32_t>(i);
        f.set(e, ProbeEntry::valid_before, f.get(e, ProbeEntry::valid));
        f.set(e, ProbeEntry::valid, 0);
        f.set(e, ProbeEntry::push_x, 0.0f);
        f.set(e, ProbeEntry::push_y, 0.0f);
        f.set(e, ProbeEntry::code, TileCode::kNone);
    }
    const uint32_t n = count >= 20 ? kMaxLookups : static_cast<uint32_t>(count < 0 ? 0 : count);
    // Probe 0 starts the bounds: a kind without probes has no tables to
    // read and nothing to look up.
    if (n == 0) return f.ret(0);
    if (!map_ready(rdram, ctx)) return f.ret(0);

    const float factor =
        f.call<object_mirror_flag>(o) != 0 ? f.get(ProbeData::mirror_factor) : f.get(ProbeData::plain_factor);
    const float x = f.rd<float>(world), y = f.rd<float>(world + 4);
    int16_t cols[20], rows[20];
    auto place = [&](uint32_t i) {
        cols[i] = cell_of(x + f.rd<float>(xoffs + 4 * i) * factor);
        rows[i] = cell_of(y + f.rd<float>(yoffs + 4 * i));
    };
    place(0);
    int16_t c0 = cols[0], c1 = cols[0], r0 = rows[0], r1 = rows[0];
    for (uint32_t i = 1; i < n; i++) {
        place(i);
        c0 = std::min(c0, cols[i]);
        c1 = std::max(c1, cols[i]);
        r0 = std::min(r0, rows[i]);
        r1 = std::max(r1, rows[i]);
    }
    const int32_t width = c1 - c0 + 1, height = r1 - r0 + 1;
    // The copy lives in this frame; a wider spread would overrun it, so such
    // a lookup is refused like one leaving the map.
    if (width * height > kBufferCells) return f.ret(0);
    ZadoveStackFrame frame(ctx, 2 * kBufferCells);
    const uint32_t buf = frame.addr(0);
    if (f.call<stage_tiles_read_rect>(buf, c0, r0, width, height) == 0) return f.ret(0);

    const uint8_t mode = f.get(o, GameObject::mode);
    const bool layered = mode == GameObject::kModeHop || mode == GameObject::kModeLayered;
    const uint8_t layer = layer_of(rdram, o);
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t cell = buf + 2u * static_cast<uint32_t>((rows[i] - r0) * width + (cols[i] - c0));
        uint16_t code = f.rd<uint16_t>(cell);
        if (!layered) {
            if (pickup(code)) code &= TileCode::kClassBits;
        } else if (!layer_sees(code, layer)) {
            code = TileCode::kNone;
        } else {
            if (pickup(code)) {
                if (collect(rdram, ctx, code)) {
                    code &= TileCode::kClassBits;
                    f.call<stage_tile_write>(cols[i], rows[i], code);
                    f.wr<uint16_t>(cell, code);  // later probes on this cell see it collected
                    count_pickup(rdram);
                } else {
                    code = 0;
                }
            }
            if (second_layer(code)) code &= TileCode::kSecondLayerBits;
        }
        f.set(entries + ProbeEntry::kSize * i, ProbeEntry::code, code);
    }
    f.ret(1);
}
