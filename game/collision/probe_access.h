// What the collision routines share: the classes of a tile code, the cell of
// a world coordinate, the way from an object to its probe entries, and the
// map check of the tile readers.
#pragma once

#include <cmath>
#include <cstdint>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/tile_grid.h"

namespace game::collision {

// ---------------------------------------------------------------------------
// Tile codes
// ---------------------------------------------------------------------------

inline uint8_t kind_byte(uint32_t code) { return static_cast<uint8_t>(code >> 8); }
inline uint8_t kind_class(uint32_t code) { return kind_byte(code) & TileCode::kClassMask; }
inline bool is_slope(uint32_t code) {
    return kind_class(code) == TileCode::kSlopeClassA || kind_class(code) == TileCode::kSlopeClassB;
}
inline bool no_tile(uint32_t code) { return code == TileCode::kEmpty || code == TileCode::kNone; }
inline bool second_layer(uint32_t code) { return kind_class(code) == TileCode::kSecondLayerClass; }
// The code as the probes see it: the second layer's class bits dropped.
inline uint16_t layer_code(uint32_t code) {
    return static_cast<uint16_t>(second_layer(code) ? code & TileCode::kSecondLayerBits : code);
}
inline bool pickup(uint32_t code) { return (code & 0xFF) >= TileCode::kPickup; }
// What a push-out can enter: a tile, and not a slope.
inline bool solid(uint32_t code) { return !no_tile(code) && !is_slope(code); }
// Layer 0 sees every tile, layer 1 the first layer, layer 2 the second.
inline bool layer_sees(uint32_t code, uint8_t layer) {
    return layer == ObjProbeSet::kEveryLayer || (second_layer(code) ? 1 : 0) == layer - 1;
}

// A world coordinate's cell: truncated toward zero like the console's
// trunc.w.s (out-of-range values saturate instead of being undefined here),
// narrowed to s16, then divided by 16 toward minus infinity.
inline int16_t cell_of(float v) {
    int32_t i;
    if (std::isnan(v) || v >= 2147483648.0f || v < -2147483648.0f)
        i = 0x7FFFFFFF;
    else
        i = static_cast<int32_t>(v);
    return static_cast<int16_t>(static_cast<int16_t>(i) >> 4);
}

// Row `row` (0-15) of the bitmap of shape-table entry `shape`, bit 15 its
// leftmost pixel. A shape whose entry holds no bitmap is empty.
inline uint16_t shape_bitmap_row(uint8_t* rdram, uint32_t shape, uint32_t row) {
    const uint32_t bitmap = rd<uint32_t>(rdram, ProbeData::kShapes + 4 * shape);
    return bitmap != 0 ? rd<uint16_t>(rdram, bitmap + 2 * (row & 15)) : 0;
}

// ---------------------------------------------------------------------------
// Probe sets
// ---------------------------------------------------------------------------

inline uint32_t probe_set_of(uint8_t* rdram, uint32_t o) { return GameObject::probe_set.get(rdram, o); }
inline uint32_t header_of(uint8_t* rdram, uint32_t probe_set) { return ObjProbeSet::header.get(rdram, probe_set); }
inline uint32_t entry_at(uint8_t* rdram, uint32_t header, uint32_t i) {
    return ProbeHeader::entries.get(rdram, header) + ProbeEntry::kSize * i;
}
inline uint32_t entry_of_set(uint8_t* rdram, uint32_t probe_set, uint32_t i) {
    return entry_at(rdram, header_of(rdram, probe_set), i);
}
inline uint32_t entry_of(uint8_t* rdram, uint32_t o, uint32_t i) {
    return entry_of_set(rdram, probe_set_of(rdram, o), i);
}
// Whether the set has probe i. The routines that name their probes (the
// standard layout's 0 to 4) are given kinds with that many; a kind with
// fewer has no entry there, and a kind without probes no entries at all.
inline bool has_probe(uint8_t* rdram, uint32_t probe_set, uint32_t i) {
    return i < ProbeHeader::count.get(rdram, header_of(rdram, probe_set));
}
inline uint16_t kind_bits_of(uint8_t* rdram, uint32_t probe_set) {
    return ProbeHeader::kind_bits.get(rdram, header_of(rdram, probe_set));
}
// Word i of one of the header's per-probe float tables.
inline uint32_t probe_value_at(uint8_t* rdram, uint32_t header, Field<uint32_t> table, uint32_t i) {
    return table.get(rdram, header) + 4 * i;
}

// ---------------------------------------------------------------------------
// The stage's map
// ---------------------------------------------------------------------------

// The map object: slot kMapSlot of the current object list, 0 while there is
// none.
inline uint32_t map_object(uint8_t* rdram) {
    const uint32_t list = ObjListSet::current.get(rdram, GameGlobals::play_lists.at(GameGlobals::kAddress));
    const uint32_t slots = list != 0 ? ObjList::slots.get(rdram, list) : 0;
    return slots != 0 ? rd<uint32_t>(rdram, slots + 4 * ObjListSet::kMapSlot) : 0;
}

// The map check that every tile reader shares: true when the map object is
// cached (looked up if needed) and its tile layer is loaded.
bool map_ready(uint8_t* rdram, zadove_context* ctx);

}  // namespace game::collision
