// Per-frame probing: the tile under each probe point, resolved only for
// objects near the map's plane.
#include "game/function.h"
#include "collision/probe_access.h"

using namespace game;
using namespace game::collision;

namespace game::collision {
namespace {

constexpr float kPlaneReach = 10.0f;

bool near_plane(uint8_t* rdram, zadove_context* ctx, uint32_t map, float z) {
    return game::call_f<float_absolute>(rdram, ctx, z - GameObject::world_pos[2].get(rdram, map)) <= kPlaneReach;
}

void switch_all_off(uint8_t* rdram, zadove_context* ctx, uint32_t probe_set, uint32_t n) {
    for (uint32_t i = n; i-- > 0;) game::call<probe_switch_off>(rdram, ctx, probe_set, i);
}

}  // namespace
}  // namespace game::collision

// probe_world_x(probe set, i, object, f32 x bits): the probe's world x, the
// offset mirrored with the object's facing.
GAME_FUNC(0x80049864, 0x70, probe_world_x) {
    Frame f(rdram, ctx);
    const uint32_t header = header_of(rdram, f.arg_u32(0));
    const uint32_t i = f.arg_u32(1), o = f.arg_u32(2);
    const float x = f.arg_word_f(3);
    const float off = f.rd<float>(probe_value_at(rdram, header, ProbeHeader::x_offsets, i));
    const bool mirrored = f.call<object_mirror_flag>(o) != 0;
    f.ret_f(mirrored ? x - off : x + off);
}

// probe_entry_push_clear(entry): clears the push-out, keeping the previous valid byte.
GAME_FUNC(0x80049C54, 0x1C, probe_entry_push_clear) {
    Frame f(rdram, ctx);
    const uint32_t e = f.arg_u32(0);
    f.set(e, ProbeEntry::valid_before, f.get(e, ProbeEntry::valid));
    f.set(e, ProbeEntry::valid, 0);
    f.set(e, ProbeEntry::push_x, 0.0f);
    f.set(e, ProbeEntry::push_y, 0.0f);
}

// probe_switch_off(probe set, i): the probe reads no tile.
GAME_FUNC(0x80049D38, 0x3C, probe_switch_off) {
    Frame f(rdram, ctx);
    const uint32_t e = entry_of_set(rdram, f.arg_u32(0), f.arg_u32(1));
    f.set(e, ProbeEntry::code, TileCode::kNone);
    f.call<probe_entry_push_clear>(e);
}

// probe_lookup(object, probe set, i, position): looks up one probe.
GAME_FUNC(0x80049C70, 0xC8, probe_lookup) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1), i = f.arg_u32(2), pos = f.arg_u32(3);
    const uint32_t header = header_of(rdram, ps);
    const float x = f.call_f<probe_world_x>(ps, i, o, f.rd<uint32_t>(WorldPosition::x.at(pos)));
    const float y =
        f.get(pos, WorldPosition::y) + f.rd<float>(probe_value_at(rdram, header, ProbeHeader::y_offsets, i));
    const uint32_t e = entry_at(rdram, header, i);
    const uint32_t code = U32(f.call<tile_map_read_filtered>(x, y, 0, o, ProbeEntry::scratch.at(e)));
    f.set(e, ProbeEntry::code, layer_code(code & 0xFFFF));
    f.call<probe_entry_push_clear>(e);
}

// probe_set_step(object, probe set): probe step, last probe first.
GAME_FUNC(0x80049D74, 0x108, probe_set_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    const uint32_t n = f.get(header_of(rdram, ps), ProbeHeader::count);
    const uint32_t map = map_object(rdram);
    if (map == 0) return switch_all_off(rdram, ctx, ps, n);
    ZadoveStackFrame frame(ctx, 16);
    const uint32_t pos = frame.addr(0);
    f.call<object_world_position>(pos, o);
    if (near_plane(rdram, ctx, map, f.get(pos, WorldPosition::z))) {
        for (uint32_t i = n; i-- > 0;) f.call<probe_lookup>(o, ps, i, pos);
    } else {
        switch_all_off(rdram, ctx, ps, n);
    }
}

// probe_step_bulk_at(object, probe set, position): probe step through the bulk
// lookup.
GAME_FUNC(0x80049E7C, 0xEC, probe_step_bulk_at) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1), pos = f.arg_u32(2);
    const uint32_t header = header_of(rdram, ps);
    const uint32_t n = f.get(header, ProbeHeader::count);
    const uint32_t map = map_object(rdram);
    if (map != 0 && near_plane(rdram, ctx, map, f.get(pos, WorldPosition::z))) {
        f.call<tile_map_probes_lookup>(f.get(header, ProbeHeader::entries), n, f.get(header, ProbeHeader::x_offsets),
                                       f.get(header, ProbeHeader::y_offsets), o, pos);
    } else {
        switch_all_off(rdram, ctx, ps, n);
    }
}

// probe_step_bulk(object, probe set): bulk probe step at the world position.
GAME_FUNC(0x80049F68, 0x3C, probe_step_bulk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, 16);
    f.call<object_world_position>(frame.addr(0), o);
    f.call<probe_step_bulk_at>(o, ps, frame.addr(0));
}
