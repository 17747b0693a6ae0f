// Ground slope following: the slope value of the tile under the foot probe,
// blended with the neighbouring tile toward the nearer border, becomes the
// object's slope angle (negated).
#include <cmath>

#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint32_t kFootProbe = 4;
constexpr float kTile = 16.0f;

uint16_t tile_at(const Frame& f, uint32_t o, float x, float y) {
    ZadoveStackFrame frame(f.ctx, 8);
    return collision::layer_code(U32(f.call<tile_map_read_filtered>(x, y, 0u, o, frame.addr())) & 0xFFFF);
}

float slope_value(const Frame& f, uint32_t tile) { return f.call_f<tile_angle_by_code>(tile, 0u); }

float foot_offset(const Frame& f, uint32_t o) {
    return f.rd<float>(f.get(f.get(probes_of(f, o), ObjProbeSet::header), ProbeHeader::y_offsets) + 4 * kFootProbe);
}

bool sloped(uint16_t tile) { return collision::solid(tile) && (collision::kind_byte(tile) & 3) != 0; }

// One neighbour column: a tile above that slopes the way of the column, the
// tile level with the point, or one below that slopes the other way.
template <bool Right>
float neighbour(const Frame& f, float x, float y, uint32_t o, float fallback) {
    const uint16_t above = tile_at(f, o, x, y - kTile);
    if (collision::solid(above)) {
        const float v = slope_value(f, above);
        return (Right ? v > 0.0f : v < 0.0f) ? v : fallback;
    }
    const uint16_t level = tile_at(f, o, x, y);
    if (collision::solid(level)) return slope_value(f, level);
    const uint16_t below = tile_at(f, o, x, y + kTile);
    if (collision::solid(below)) {
        const float v = slope_value(f, below);
        return (Right ? v <= 0.0f : v >= 0.0f) ? v : fallback;
    }
    return fallback;
}

// The blended value around a point: its neighbours, then the blend.
float smoothed(const Frame& f, uint32_t o, float x, float y, float centre) {
    ZadoveStackFrame frame(f.ctx, 16);
    const uint32_t pair = frame.addr(0), point = frame.addr(8);
    f.wr<float>(point, x);
    f.wr<float>(point + 4, y);
    f.call<slope_neighbour_columns>(pair, point, o, centre);
    return f.call_f<slope_border_blend>(pair, point, centre);
}

void store_slope(const Frame& f, uint32_t o) {
    f.set(o, GameObject::ground_angle, f.call_f<slope_angle_by_contact>(o));
}

bool support_class_3(const Frame& f, uint32_t o) {
    const uint32_t support = support_of(f, probes_of(f, o));
    return ((f.get(support, GameObject::id_low) >> ObjId::kClassShift) & 0xF) == 3;
}

}  // namespace

// slope_angle_by_contact: slope_angle_by_contact(object) -> f0: the slope angle by the ground contact kind.
GAME_FUNC(0x8001F27C, 0x60, slope_angle_by_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t c = f.get(w, ObjWork::contact_probe);
    float v = 0.0f;
    if (c & 0x200)
        v = f.call_f<slope_smoothed_at_foot>(o);
    else if (standing(c))
        v = f.call_f<slope_smoothed_searching_lower>(o, w);
    f.ret_f(-v);
}

// slope_smoothed_at_foot: slope_smoothed_at_foot(object) -> f0: the smoothed value at the foot probe.
GAME_FUNC(0x8001F050, 0x8C, slope_smoothed_at_foot) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float c = slope_value(f, tile_of(f, probes_of(f, o), kFootProbe));
    f.ret_f(
        smoothed(f, o, f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]) + foot_offset(f, o), c));
}

// slope_smoothed_searching_lower: slope_smoothed_searching_lower(object, W) -> f0: the same, searching a tile lower
// when the foot probe is not on a sloped tile.
GAME_FUNC(0x8001F0DC, 0x1A0, slope_smoothed_searching_lower) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), set = probes_of(f, o);
    if (sloped(tile_of(f, set, kFootProbe))) return f.ret_f(f.call_f<slope_smoothed_at_foot>(o));
    const float x = f.get(o, GameObject::world_pos[0]);
    const float y = f.get(o, GameObject::world_pos[1]) + kTile + foot_offset(f, o);
    const uint16_t lower = tile_at(f, o, x, y);
    if (sloped(lower)) return f.ret_f(smoothed(f, o, x, y, slope_value(f, lower)));
    f.ret_f(slope_value(f, tile_of(f, set, f.get(w, ObjWork::ground_probe))));
}

// slope_neighbour_columns(pair, point, object, fallback): the left and right
// neighbour columns.
GAME_FUNC(0x8001EFDC, 0x74, slope_neighbour_columns) {
    Frame f(rdram, ctx);
    const uint32_t pair = f.arg_u32(0), point = f.arg_u32(1), o = f.arg_u32(2);
    const float fallback = f.arg_word_f(3);
    const float x = f.rd<float>(point), y = f.rd<float>(point + 4);
    f.wr<float>(pair, f.call_f<slope_neighbour_left>(x - kTile, y, o, fallback));
    f.wr<float>(pair + 4, f.call_f<slope_neighbour_right>(x + kTile, y, o, fallback));
}

GAME_FUNC(0x8001EB3C, 0x200, slope_neighbour_right) {
    Frame f(rdram, ctx);
    f.ret_f(neighbour<true>(f, f.arg_f(0), f.arg_f(1), f.arg_u32(2), f.arg_word_f(3)));
}
GAME_FUNC(0x8001ED3C, 0x200, slope_neighbour_left) {
    Frame f(rdram, ctx);
    f.ret_f(neighbour<false>(f, f.arg_f(0), f.arg_f(1), f.arg_u32(2), f.arg_word_f(3)));
}

// slope_border_blend: slope_border_blend(pair, point, centre) -> f0: toward either border half of
// the neighbour's value is mixed in.
GAME_FUNC(0x8001EF3C, 0xA0, slope_border_blend) {
    Frame f(rdram, ctx);
    const uint32_t pair = f.arg_u32(0), point = f.arg_u32(1);
    const float c = f.arg_word_f(2);
    const int32_t t = static_cast<int32_t>(f.rd<float>(point));
    const int32_t d = t & 15;
    if (t & 8) {
        const float g = static_cast<float>(d - 8) * 0.0625f;
        return f.ret_f(g * f.rd<float>(pair + 4) + (1.0f - g) * c);
    }
    const float g = static_cast<float>(8 - d) * 0.0625f;
    f.ret_f(g * f.rd<float>(pair) + (1.0f - g) * c);
}

// slope_store: store routines reached through game data.
GAME_FUNC(0x8001F8DC, 0x28, slope_store) {
    Frame f(rdram, ctx);
    store_slope(f, f.arg_u32(0));
}
GAME_FUNC(0x8001F880, 0x5C, slope_store_press_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    store_slope(f, o);
    if (!support_class_3(f, o)) f.set(o, GameObject::velocity[1], 4.0f);
}
// slope_store_limited(object): a slope of 90 degrees or more is refused, and what
// the tile handlers changed on the way is put back.
GAME_FUNC(0x8001F7E8, 0x98, slope_store_limited) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float kept[4];
    for (uint32_t i = 0; i < 3; i++) kept[i] = f.get(o, GameObject::velocity_factor[i]);
    kept[3] = f.get(o, GameObject::displacement[0]);
    const float h = f.call_f<slope_angle_by_contact>(o);
    if (std::fabs(h) < 90.0f) {
        f.set(o, GameObject::ground_angle, h);
    } else {
        for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::velocity_factor[i], kept[i]);
        f.set(o, GameObject::displacement[0], kept[3]);
    }
    f.set(o, GameObject::velocity[1], 4.0f);
}
GAME_FUNC(0x8001F7B4, 0x34, slope_press_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!support_class_3(f, o)) f.set(o, GameObject::velocity[1], 4.0f);
}
GAME_FUNC(0x8001F7A8, 0xC, slope_clear) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::ground_angle, 0.0f);
}
