// Move-selection helpers of the player: the band of the horizontal stick,
// the code of three consecutive moves picked by the aim marker, the tile
// under the feet and the vertical stick, the standing code, and the calls
// of the move table and the move sets.
#include "behaviour/behaviour.h"
#include "game/records/frame_services.h"
#include "game/records/move_data.h"
#include "game/records/tile_grid.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {

bool footing_tile(const Frame& f, uint32_t o, uint16_t tile) {
    if (tile == 0 || tile == TileCode::kNone) return false;
    const uint8_t kind = static_cast<uint8_t>(tile >> 8), shape = kind & 0xF8;
    if (shape == 0x38 || shape == 0x40 || (kind & 1) == 0) return false;
    const uint8_t layer = f.get(probes_of(f, o), ObjProbeSet::layer);
    return layer == 0 || static_cast<uint32_t>(shape == 0x28) == U32(layer) - 1;
}

namespace {

int16_t stick_x(const Frame& f) { return f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::x); }
int16_t stick_y(const Frame& f) { return f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::y); }

}  // namespace
}  // namespace game::behaviour

// move_band_by_stick(object): the stick band 1, 2 or 3; at rest 1 in the
// sub-states that stand still or on the second probe shape, else 2.
GAME_FUNC(0x80040CE0, 0x98, move_band_by_stick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t m = static_cast<int32_t>(f.call<int_absolute>(static_cast<int32_t>(stick_x(f))));
    if (m >= 53) return f.ret(3);
    if (m >= 10) return f.ret(2);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    if (sub == 3 || sub == 6 || sub == 8 || sub == 10) return f.ret(1);
    f.ret(f.get(work_of(f, o), ObjWork::probe_shape) == 2 ? 1 : 2);
}

// move_code_modified(object, base): base, base + 4 or base + 8.
GAME_FUNC(0x80040E24, 0x138, move_code_modified) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t base = f.arg_s32(1);
    const uint32_t marker = f.get(w, ObjWork::aim_marker);
    if (marker != 0 && f.get(marker, GameObject::world_pos[1]) < f.get(o, GameObject::world_pos[1]))
        return f.ret(base + 8);
    if (f.get(w, ObjWork::turn_in_place) != 0) return f.ret(base);
    if (f.get(w, ObjWork::probe_shape) != 0) {
        const uint16_t tile = static_cast<uint16_t>(
            f.call<tile_map_read_point>(f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]) - 8.0f));
        if (footing_tile(f, o, tile)) return f.ret(base + 4);
    }
    const int16_t y = stick_y(f);
    if (y < -39) return f.ret(f.get(w, ObjWork::alternate_flag) == 0 ? base + 4 : base);
    f.ret(y > 39 ? base + 8 : base);
}

// move_code_standing(object): 15 while moving, else the standing code.
GAME_FUNC(0x80040FD4, 0x50, move_code_standing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call_f<float_absolute>(f.get(o, GameObject::velocity[0])) > 1.0f) return f.ret(15);
    f.ret(U32(f.call<hold_aim_pose>(o)));
}

// move_table_run_facing(object, move): the move table's routine with its argument
// and the facing; v0 = 0.
GAME_FUNC(0x8004106C, 0x44, move_table_run_facing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.call_addr(f.get(MoveTables::routines[n]), o, U32(f.get(MoveTables::arguments[n])), f.get(o, kFacing));
    f.ret(0);
}

// move_group_run(object, code, set): the set's routine for the code, its
// result; 1 when the set has none.
GAME_FUNC(0x8004115C, 0x50, move_group_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), code = f.arg_u32(1), set = f.arg_u32(2);
    const uint32_t routine = f.rd<uint32_t>(f.rd<uint32_t>(MoveTables::kGroupTables + 4 * set) + 4 * code);
    if (routine == 0) return f.ret(1);
    f.ret(U32(f.call_addr(routine, o, code, set)));
}
