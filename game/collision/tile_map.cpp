// The stage's tile map as the collision code reads it: the cached map
// object, filtered point reads that collect pick-up tiles, point writes,
// pick-up markers, column reads, and the one-copy tile lookup of all the
// probes of an object.
#include "game/function.h"
#include <algorithm>
#include <initializer_list>

#include "collision/contacts.h"

using namespace game::contacts;

namespace {

void ret(zadove_context* ctx, int32_t v) { game::ret(ctx, v); }

uint16_t read_cell(uint8_t* rdram, zadove_context* ctx, int16_t col, int16_t row) {
    return static_cast<uint16_t>(game::call<func_8006ABF0>(rdram, ctx, col, row));
}

uint8_t layer_of(uint8_t* rdram, uint32_t o) {
    // An object without a probe set sees every layer.
    const uint32_t s = probe_set_of(rdram, o);
    return s != 0 ? rd<uint8_t>(rdram, s + set::kLayer) : 0;
}

// Puts the pick-up object coded in the tile's low bits into its collected
// state; false when that object no longer exists.
bool collect(uint8_t* rdram, zadove_context* ctx, uint16_t code) {
    const uint32_t id = tile::kPickupIdBase | (code & tile::kInstanceBits);
    const uint32_t pickup = U32(game::call<func_80046DEC>(rdram, ctx, id));
    if (pickup == 0) return false;
    game::call<func_8006F324>(rdram, ctx, pickup);
    return true;
}

void count_pickup(uint8_t* rdram) {
    wr<int32_t>(rdram, map::kPickupCount, rd<int32_t>(rdram, map::kPickupCount) + 1);
}

}  // namespace

bool contacts_map_ready(uint8_t* rdram, zadove_context* ctx) {
    if (rd<uint32_t>(rdram, map::kCache) == 0 && game::call<func_80052CDC>(rdram, ctx) == 0) return false;
    // Each link may be missing while a stage loads: that reads as no map.
    uint32_t p = rd<uint32_t>(rdram, map::kCache);
    for (uint32_t off : {obj::kGfx, map::kLayerHolder, map::kTileLayer, map::kTileArray}) {
        if (p == 0) return false;
        p = rd<uint32_t>(rdram, p + off);
    }
    return p != 0;
}

// func_80052CD0(): forget the cached map object.
GAME_FUNC(0x80052CD0, 0xC) {
    wr<uint32_t>(rdram, map::kCache, 0);
}

// func_80052CDC(): cache the map object of the current list when it is ready.
GAME_FUNC(0x80052CDC, 0x40) {
    uint32_t p = rd<uint32_t>(rdram, map::kCurrentList);
    if (p != 0) p = rd<uint32_t>(rdram, p + map::kListSlots);
    if (p != 0) p = rd<uint32_t>(rdram, p + map::kMapSlotWord);
    if (p == 0 || rd<uint8_t>(rdram, p + obj::kMode) == 0) return ret(ctx, 0);
    wr<uint32_t>(rdram, map::kCache, p);
    ret(ctx, 1);
}

// func_80053924(x, y): the unfiltered tile at a point.
GAME_FUNC(0x80053924, 0xFC) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    if (!contacts_map_ready(rdram, ctx)) return ret(ctx, tile::kNone);
    const int16_t col = cell_of(x), row = cell_of(y);
    if (row < 0 || col < 0) return ret(ctx, tile::kNone);
    ret(ctx, read_cell(rdram, ctx, col, row));
}

// func_800534C0(x, y, -, object, &pair): the tile the object sees at a point;
// the player and its partner collect the pick-ups they touch.
GAME_FUNC(0x800534C0, 0x1D0) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    const uint32_t o = f.arg_u32(3), pair = f.arg_u32(4);
    wrf(rdram, pair, 0.0f);
    wrf(rdram, pair + 4, 0.0f);
    if (!contacts_map_ready(rdram, ctx)) return ret(ctx, tile::kNone);
    const int16_t col = cell_of(x), row = cell_of(y);
    if (row < 0 || col < 0) return ret(ctx, tile::kNone);
    const uint16_t code = read_cell(rdram, ctx, col, row);
    if (code == tile::kNone) return ret(ctx, code);
    if (!tile::layer_sees(code, layer_of(rdram, o))) return ret(ctx, 0);
    if (!tile::pickup(code)) return ret(ctx, code);
    const uint16_t kind = static_cast<uint16_t>(rd<uint32_t>(rdram, o + obj::kId) >> 16);
    if ((kind == kPlayerKind || kind == kPartnerKind) && collect(rdram, ctx, code)) {
        f.call<func_8006B1C8>(col, row, code & tile::kClassBits);
        count_pickup(rdram);
    }
    ret(ctx, 0);
}

// func_800538BC(x, y, code): writes a tile at a point; the write itself
// refuses cells off the map.
GAME_FUNC(0x800538BC, 0x68) {
    Frame f(rdram, ctx);
    const int16_t col = cell_of(f.arg_f(0)), row = cell_of(f.arg_f(1));
    const uint16_t code = static_cast<uint16_t>(f.arg_u32(2));
    ret(ctx, S32(f.call<func_8006B1C8>(col, row, code)));
}

// func_80053690(-, pickup): marks the pick-up object's cell with its
// instance number, so touching the cell collects it.
GAME_FUNC(0x80053690, 0x100) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    if (!contacts_map_ready(rdram, ctx)) return ret(ctx, 0);
    const int16_t col = cell_of(rdf(rdram, o + obj::kPosX)), row = cell_of(rdf(rdram, o + obj::kPosY));
    if (col < 0 || row < 0) return ret(ctx, 0);
    const uint16_t old = read_cell(rdram, ctx, col, row);
    if (old == tile::kNone) return ret(ctx, 0);
    const uint32_t id = rd<uint32_t>(rdram, o + obj::kId);
    if (id & tile::kWideInstance) return ret(ctx, 0);  // six bits hold the instance
    const uint16_t code = static_cast<uint16_t>((old & tile::kClassBits) | tile::kPickup | (id & tile::kInstanceBits));
    f.call<func_8006B1C8>(col, row, code);
    ret(ctx, 1);
}

// func_80053790(x, y, buffer, n): the column of n tiles from the point down.
GAME_FUNC(0x80053790, 0x12C) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    const uint32_t buf = f.arg_u32(2);
    const int32_t n = f.arg_s32(3);
    for (int32_t i = 0; i < n; i++) wr<uint16_t>(rdram, buf + 2u * static_cast<uint32_t>(i), 0);
    if (n <= 0 || !contacts_map_ready(rdram, ctx)) return;
    f.call<func_8006AFA0>(buf, cell_of(x), cell_of(y), 1, n);
}

namespace {
constexpr uint32_t kMaxLookups = 19;
constexpr int32_t kBufferCells = 1024;
}  // namespace

// func_80052D1C(entries, count, xoffs, yoffs, object, &world): the tiles of
// all probes from one rectangular copy of the map.
GAME_FUNC(0x80052D1C, 0x7A4) {
    Frame f(rdram, ctx);
    const uint32_t entries = f.arg_u32(0), xoffs = f.arg_u32(2), yoffs = f.arg_u32(3);
    const int32_t count = f.arg_s32(1);
    const uint32_t o = f.arg_u32(4), world = f.arg_u32(5);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t e = entries + entry::kSize * static_cast<uint32_t>(i);
        wr<uint8_t>(rdram, e + entry::kWasValid, rd<uint8_t>(rdram, e + entry::kValid));
        wr<uint8_t>(rdram, e + entry::kValid, 0);
        wrf(rdram, e + entry::kPushX, 0.0f);
        wrf(rdram, e + entry::kPushY, 0.0f);
        wr<uint16_t>(rdram, e + entry::kTile, tile::kNone);
    }
    const uint32_t n = count >= 20 ? kMaxLookups : static_cast<uint32_t>(count < 0 ? 0 : count);
    if (!contacts_map_ready(rdram, ctx)) return ret(ctx, 0);

    const uint32_t factor_addr = f.call<func_80049018>(o) != 0 ? data::kMirrorFactor
                                                                                    : data::kPlainFactor;
    const float factor = rdf(rdram, factor_addr);
    const float x = rdf(rdram, world), y = rdf(rdram, world + 4);
    int16_t cols[20], rows[20];
    auto place = [&](uint32_t i) {
        cols[i] = cell_of(x + rdf(rdram, xoffs + 4 * i) * factor);
        rows[i] = cell_of(y + rdf(rdram, yoffs + 4 * i));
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
    if (width * height > kBufferCells) return ret(ctx, 0);
    ZadoveStackFrame frame(ctx, 2 * kBufferCells);
    const uint32_t buf = frame.addr(0);
    if (f.call<func_8006AFA0>(buf, c0, r0, width, height) == 0) return ret(ctx, 0);

    const uint8_t mode = rd<uint8_t>(rdram, o + obj::kMode);
    const bool layered = mode == kModeHop || mode == kModeLayered;
    const uint8_t layer = layer_of(rdram, o);
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t cell = buf + 2u * static_cast<uint32_t>((rows[i] - r0) * width + (cols[i] - c0));
        uint16_t code = rd<uint16_t>(rdram, cell);
        if (!layered) {
            if (tile::pickup(code)) code &= tile::kClassBits;
        } else if (!tile::layer_sees(code, layer)) {
            code = tile::kNone;
        } else {
            if (tile::pickup(code)) {
                if (collect(rdram, ctx, code)) {
                    code &= tile::kClassBits;
                    f.call<func_8006B1C8>(cols[i], rows[i], code);
                    wr<uint16_t>(rdram, cell, code);  // later probes on this cell see it collected
                    count_pickup(rdram);
                } else {
                    code = 0;
                }
            }
            if (tile::second_layer(code)) code &= tile::kSecondLayerBits;
        }
        wr<uint16_t>(rdram, entries + entry::kSize * i + entry::kTile, code);
    }
    ret(ctx, 1);
}

