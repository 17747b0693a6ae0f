// Move choosers by stick and by speed, the two move runners over the move
// tables, the may-leave test, the deflection of a moving object off
// another, and the bit test of the shape rows.
#include <cmath>

#include "behaviour/follow_ring.h"
#include "behaviour/moves.h"
#include "game/records/handled_objects.h"

using namespace game;
using namespace game::behaviour;

namespace {

int32_t previous_stick_x(const Frame& f) { return f.get(previous_stick_record(), StickInput::x); }

}  // namespace

// stick_x_band: the band of the horizontal stick, 1 to 3.
GAME_FUNC(0x80040C9C, 0x44, stick_x_band) {
    Frame f(rdram, ctx);
    const int32_t x = std::abs(stick_x(f));
    f.ret(x > 52 ? 3 : x > 9 ? 2 : 1);
}

// ground_speed_band(object): the band of the ground speed, 1 to 3; f0 = the speed.
GAME_FUNC(0x80040D78, 0xAC, ground_speed_band) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float v = std::fabs(ground_speed(f, o, true));
    uint32_t band;
    if (v > 1.5f)
        band = 3;
    else if (v > f.get(MoveThresholds::slow_speed))
        band = 2;
    else {
        const uint8_t sub = f.get(o, GameObject::sub_state);
        band = sub == 3 || sub == 6 || sub == 8 ? 1 : 2;
    }
    f.ret(band);
    f.ret_f(v);
}

// move_run_stick_side(object, move): runs the move with the input side.
GAME_FUNC(0x80041024, 0x48, move_run_stick_side) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    run_move(f, o, i, stick_side(f));
    f.ret(0);
}

// move_run_unless_easing(object, move): as move_run_stick_side, unless the stick is easing
// off while the object is slow.
GAME_FUNC(0x800410B0, 0x8C, move_run_unless_easing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    if (std::abs(stick_x(f)) < std::abs(previous_stick_x(f)) && f.get(o, GameObject::velocity[0]) <= 1.5f)
        return f.ret(1);
    run_move(f, o, i, stick_side(f));
    f.ret(0);
}

// carry_follow_up_check(object): 1 when the carried object's follow-up started.
GAME_FUNC(0x800415D0, 0x28, carry_follow_up_check) {
    Frame f(rdram, ctx);
    f.ret(f.call<carry_follow_up_on_press>(f.arg_u32(0)) != 0 ? 1 : 0);
}

// speed_deflect_off(moving, other): reflects the moving object's speed off the
// other when it heads toward it. The angles are used as fatan2 returns
// them.
GAME_FUNC(0x80040AC8, 0x144, speed_deflect_off) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), t = f.arg_u32(1);
    const float vx = f.get(o, GameObject::velocity[0]), vy = f.get(o, GameObject::velocity[1]);
    const float s = std::sqrt(vx * vx + vy * vy);
    const float av = f.call_f<fatan2>(vy, vx);
    const float ap = f.call_f<fatan2>(f.get(o, GameObject::world_pos[1]) - f.get(t, GameObject::world_pos[1]),
                                      f.get(o, GameObject::world_pos[0]) - f.get(t, GameObject::world_pos[0]));
    const float n = ap + 180.0f;
    float d = av - n;
    while (d > 180.0f) d -= 180.0f;
    if (d <= -180.0f) {
        while (d <= -180.0f) d += 180.0f;
    }
    if (d < -90.0f || d > 90.0f) return;
    const float a = 180.0f - (2.0f * n + av);
    f.set(o, GameObject::velocity[0], s * f.call_f<angle_cosine>(a));
    f.set(o, GameObject::velocity[1], s * f.call_f<angle_sine>(a));
}

// shape_bitmap_row_bit(id, bit, row): non-zero when the bit, counted from the
// left, is set in the row of the id's bitmap.
GAME_FUNC(0x8003C710, 0x54, shape_bitmap_row_bit) {
    Frame f(rdram, ctx);
    const uint32_t id = f.arg_u32(0) & 0xFF, n = f.arg_u32(1), row = f.arg_u32(2) & 0xF;
    f.ret(collision::shape_bitmap_row(f.rdram, id, row) & (0x8000u >> (n & 31)));
}

// tile_shape_point_solid(tile, x, y): 1 where the tile's shape is solid at
// (x mod 16, y mod 16).
GAME_FUNC(0x8003C764, 0x5C, tile_shape_point_solid) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0) & 0xFF, x = f.arg_u32(1), y = f.arg_u32(2);
    f.ret((collision::shape_bitmap_row(f.rdram, (b >> 6) * 64 + (b & 0x3F), y) >> (15 - (x & 15))) & 1);
}
