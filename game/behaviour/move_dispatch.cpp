// The stick move dispatch of the player and of the objects that share its
// move set: the horizontal stick, the side it points to and the speed
// along the ground choose the next move, run through the move table or
// through the table of a move group; and the interrupt checks the state
// routines give a chance to take the object over first.
#include "behaviour/moves.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr uint32_t kRunUpMove = 3;
constexpr uint32_t kSkidMove = 2, kRunMove = 1, kSpecialGround = 2;
constexpr uint32_t kStopGroup = 19;  // the group whose moves toward the facing are left to the state
constexpr uint8_t kPosePlain = 21;

uint32_t low_speed_move(const Frame& f, uint32_t o) { return U32(f.call<hold_aim_pose>(o)); }
bool turns_in_place(const Frame& f, uint32_t w) { return f.get(w, ObjWork::turn_in_place) != 0; }
uint32_t ground_class(const Frame& f, uint32_t w) { return f.get(w, ObjWork::probe_shape); }

// The speed along the ground with the carried speed.
float slope_speed(const Frame& f, uint32_t o) { return ground_speed(f, o, true); }

// Stick toward the facing: the band move with its modifiers; against it,
// the turn-around of the band or the standing move.
uint32_t held_stick_move(const Frame& f, uint32_t o, uint32_t w) {
    if (facing_stick(f, o)) return modified_move(f, o, band_move(f, o));
    return turns_in_place(f, w) ? stick_band(f, o) + MoveTables::kTurnAround : standing_move(f, o);
}

// Sides differ: the turn-around of the stick band with the facing, or the
// standing move with the stick side.
void turn_or_stand(const Frame& f, uint32_t o, uint32_t w) {
    if (turns_in_place(f, w)) {
        run_move_facing(f, o, stick_band(f, o) + MoveTables::kTurnAround);
    } else {
        run_move(f, o, standing_move(f, o), stick_side(f));
    }
}

// The move of the group at rest, with the stick side turned to the facing.
gpr rest_in_group(const Frame& f, uint32_t o, uint32_t group) {
    set_stick_side(f, facing_of(f, o));
    return group_move(f, o, modified_move(f, o, 0), group);
}

}  // namespace
}  // namespace game::behaviour

// move_dispatch(object): the dispatcher the shared states hand back to.
GAME_FUNC(0x800345AC, 0x2CC, move_dispatch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t side = stick_side(f), facing = facing_of(f, o);
    if (stick_x(f) != 0) {
        uint32_t i;
        if (side == facing) {
            i = modified_move(f, o, band_move(f, o));
            run_move(f, o, i, side);
        } else if (turns_in_place(f, w)) {
            i = stick_band(f, o) + MoveTables::kTurnAround;
            run_move(f, o, i, facing);
        } else {
            i = standing_move(f, o);
            run_move(f, o, i, side);
        }
        if (i == kRunUpMove) f.set(w, ObjWork::run_up, MoveTables::kRunUpComplete);
        return;
    }
    if (!outside(total_speed(f, o), MoveThresholds::rest_high, MoveThresholds::rest_low, f)) {
        run_move(f, o, modified_move(f, o, 0), facing);
        return;
    }
    const uint32_t motion_side = U32(f.get(o, GameObject::motion_index));
    if (motion_side == facing) {
        uint32_t i = ground_band(f, o);
        if (side != facing && turns_in_place(f, w)) i += MoveTables::kTurnAround;
        run_move(f, o, i, side);
    } else if (turns_in_place(f, w)) {
        const uint32_t i = ground_band(f, o);
        set_stick_side(f, motion_side);
        run_move(f, o, i + MoveTables::kTurnAround, facing);
    } else {
        run_move(f, o, standing_move(f, o), side);
    }
    f.set(o, GameObject::velocity_step[0], f.get(MoveThresholds::coast_step));
}

// move_stick_band_or_plain(object, work): the stick band's move, or the plain pose
// for an object that does not keep moving.
GAME_FUNC(0x8003507C, 0x90, move_stick_band_or_plain) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (!stays(f, w) && !held_by_ground(f, w)) {
        repose(f, o, kPosePlain);
        return;
    }
    run_move(f, o, modified_move(f, o, stick_band(f, o)), stick_side(f));
}

// group_run_moves(object, group): the run moves of a group.
GAME_FUNC(0x8003776C, 0x1A0, group_run_moves) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), group = f.arg_u32(1), w = work_of(f, o);
    const float v = f.get(o, GameObject::velocity[0]);
    if (f.get(w, ObjWork::alternate_flag) != 0 && v >= f.get(MoveThresholds::run_alt_low) &&
        v <= f.get(MoveThresholds::run_alt_high)) {
        return f.ret(group_move(f, o, modified_move(f, o, 0), group));
    }
    uint32_t i;
    if (stick_x(f) != 0) {
        if (!may_move(f, w)) return f.ret(1);
        if (facing_stick(f, o)) {
            i = modified_move(f, o, band_move(f, o));
        } else if (turns_in_place(f, w)) {
            i = band_move(f, o) + MoveTables::kTurnAround;
        } else {
            i = low_speed_move(f, o);
        }
    } else if (outside(total_speed(f, o), MoveThresholds::run_rest_high, MoveThresholds::run_rest_low, f)) {
        i = MoveTables::kCoast;
    } else {
        i = modified_move(f, o, 0);
    }
    f.ret(group_move(f, o, i, group));
}

// group_slope_moves(object, group): the moves of a group on a slope, with the
// fixed coasting moves at rest.
GAME_FUNC(0x8003790C, 0x320, group_slope_moves) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), group = f.arg_u32(1), w = work_of(f, o);
    if (!may_move(f, w)) return f.ret(1);
    const bool held = stick_x(f) != 0;
    const float v = f.get(o, GameObject::velocity[0]);
    if (f.get(w, ObjWork::alternate_flag) != 0) {
        if (outside(v, MoveThresholds::slope_fast_high, MoveThresholds::slope_fast_low, f)) {
            if (held && !facing_stick(f, o)) return f.ret(group_move(f, o, standing_move(f, o), group));
            if (outside(total_speed(f, o), MoveThresholds::slope_fast_high, MoveThresholds::slope_total_low, f)) {
                return f.ret(1);
            }
        }
        return f.ret(rest_in_group(f, o, group));
    }
    if (held) {
        const uint32_t i = facing_stick(f, o) ? modified_move(f, o, band_move(f, o)) : standing_move(f, o);
        return f.ret(group_move(f, o, i, group));
    }
    if (!outside(total_speed(f, o), MoveThresholds::slope_rest_high, MoveThresholds::slope_rest_low, f)) {
        const uint32_t i = modified_move(f, o, 0);
        set_stick_side(f, facing_of(f, o));
        return f.ret(group_move(f, o, i, group));
    }
    const float g = slope_speed(f, o);
    if (!outside(g, MoveThresholds::slope_ground_high, MoveThresholds::slope_ground_low, f)) return f.ret(1);
    const bool special = ground_class(f, w) == kSpecialGround;
    if (g * f.get(w, ObjWork::facing_factor) > 0.0f) {
        run_move_facing(f, o, special ? kRunMove : kSkidMove);
    } else if (!special) {
        run_move_facing(f, o, MoveTables::kCoast);
    }
    f.ret(0);
}

// move_turn_around_or_stand(object): the turn-around of the stick band or the
// standing move, with the stick side.
GAME_FUNC(0x80035008, 0x74, move_turn_around_or_stand) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t i = turns_in_place(f, w) ? stick_band(f, o) + MoveTables::kTurnAround : standing_move(f, o);
    run_move(f, o, i, stick_side(f));
}

// stick_counted_magnitude(object): the stick magnitude once it counts; a light touch
// counts from its second frame. A stick that does not count leaves the
// side of the frame before.
GAME_FUNC(0x8003510C, 0xB0, stick_counted_magnitude) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t x = stick_x(f);
    const int16_t m = static_cast<int16_t>(x < 0 ? -x : x);
    const auto keep_side = [&] { set_stick_side(f, f.get(previous_stick_record(), StickInput::side)); };
    if (m == 0) {
        keep_side();
        return f.ret(0);
    }
    if (m > 9) {
        f.set(w, ObjWork::small_input_count, 0);
        return f.ret(m);
    }
    const uint32_t n = f.get(w, ObjWork::small_input_count) + 2;
    f.set(w, ObjWork::small_input_count, n);
    if (n < 4) {
        keep_side();
        return f.ret(0);
    }
    f.ret(m);
}

// ground_dispatch(object, group): the ground dispatcher; 0 when it ran a move.
GAME_FUNC(0x800351BC, 0x22C, ground_dispatch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), group = f.arg_u32(1), w = work_of(f, o);
    const uint32_t marker = f.get(w, ObjWork::aim_marker);
    const float sign = f.get(w, ObjWork::facing_factor);
    if (marker != 0) {
        const float d = (f.get(marker, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0])) * sign;
        if (d < 0.0f && sign * f.get(marker, GameObject::local_pos[0]) < 0.0f) {
            f.call<move_turn_around_or_stand>(o);
            return f.ret(0);
        }
    } else if (f.call<stick_counted_magnitude>(o) != 0) {
        if (facing_stick(f, o)) {
            f.call<move_stick_band_or_plain>(o, w);
        } else if (turns_in_place(f, w)) {
            run_move_facing(f, o, MoveTables::kTurnAround + stick_band(f, o));
        } else {
            f.call<move_turn_around_or_stand>(o);
        }
        return f.ret(0);
    } else {
        const float g = slope_speed(f, o);
        if (outside(g, MoveThresholds::ground_high, MoveThresholds::ground_low, f)) {
            run_move_facing(f, o, g * sign >= 0.0f ? kSkidMove : MoveTables::kCoast);
            return f.ret(0);
        }
    }
    f.ret(rest_in_group(f, o, group));
}

// idle_check_level(object): the idle check of the level decisions.
GAME_FUNC(0x800360F4, 0xB4, idle_check_level) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<ground_dispatch>(o, 0u) == 0) return f.ret(0);
    if (f.get(w, ObjWork::alternate_flag) != 0 || turns_in_place(f, w)) {
        run_move_facing(f, o, 0);
        return f.ret(0);
    }
    if (!may_move(f, w)) return f.ret(1);
    if (stays(f, w)) {
        f.call<idle_sub_state_by_level>(o, w);
    } else {
        f.call<idle_far_pose_variant_1>(o, w);
    }
    f.ret(0);
}

// idle_sway_or_pose(object, work): while the object sways, move 0 ends it;
// otherwise a look-ahead pose.
GAME_FUNC(0x80035DA8, 0x80, idle_sway_or_pose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, ObjWork::oscillation_routine) != 0) {
        if (f.get(o, GameObject::sub_state) == 0) return f.ret(1);
        run_move_facing(f, o, 0);
        return f.ret(0);
    }
    if (stays(f, w)) {
        f.call<look_ahead_pose_variant_0_set>(o, w);
    } else {
        f.call<idle_near_or_far_pose>(o, w);
    }
    f.ret(0);
}

// grouped_move_free(object, group, work): the free grouped move.
GAME_FUNC(0x80037498, 0x20C, grouped_move_free) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), group = f.arg_u32(1), w = f.arg_u32(2);
    if (stick_x(f) != 0) {
        if (!may_move(f, w)) return f.ret(1);
        if (facing_stick(f, o) && group == kStopGroup) return f.ret(1);
        return f.ret(group_move(f, o, held_stick_move(f, o, w), group));
    }
    const float s = total_speed(f, o);
    if (s <= f.get(MoveThresholds::free_rest_high) && s >= f.get(MoveThresholds::free_rest_low)) {
        return f.ret(f.call<grouped_move_look_ahead>(o, group));
    }
    const float e = slope_speed(f, o) * f.get(w, ObjWork::facing_factor);
    if (!(e >= 0.0f)) {
        run_move_facing(f, o, MoveTables::kCoast);
        return f.ret(0);
    }
    if (group == kStopGroup) return f.ret(1);
    const uint32_t i = modified_move(f, o, ground_class(f, w) == kSpecialGround ? 1u : 2u);
    set_stick_side(f, facing_of(f, o));
    if (group_move(f, o, i, group) != 0) return f.ret(1);
    f.set(o, GameObject::velocity_step[0], f.get(MoveThresholds::free_step));
    f.ret(0);
}

// move_stop_unless_run(object): every way out stops the horizontal speed but the
// run toward the facing.
GAME_FUNC(0x80037C2C, 0x15C, move_stop_unless_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (stick_x(f) != 0) {
        if (facing_stick(f, o)) {
            if ((f.get(w, ObjWork::contact_all) & ObjWork::kContactFront) != 0) return f.ret(1);
            run_move(f, o, kSkidMove, stick_side(f));
            return f.ret(0);
        }
        turn_or_stand(f, o, w);
        f.set(o, GameObject::velocity[0], 0.0f);
        return f.ret(0);
    }
    f.set(o, GameObject::velocity[0], 0.0f);
    run_move(f, o, modified_move(f, o, 0), stick_side(f));
    f.ret(0);
}

// side_step_by_stick(object): the step routine by the side flag and the
// vertical stick.
GAME_FUNC(0x800388BC, 0x70, side_step_by_stick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t y = stick_y(f);
    if (stick_x(f) == 0 && y == 0) return f.ret(1);
    const uint32_t p = U32(f.get(w, ObjWork::start_index));
    const uint32_t up = y > 0 ? 1 : 0;
    f.call_addr(f.get(MoveThresholds::side_steps[p + 2 * (p != up ? 1 : 0)]), o, w);
    f.ret(0);
}

// The interrupt checks of the state routines: the first that made a
// transition ends the list.
namespace game::behaviour {
namespace {
template <bool WithTile>
void interrupt_checks(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool taken = f.call<interrupt_check_empty>(o) != 0 || f.call<carry_follow_up_check>(o) != 0 ||
                       (WithTile && f.call<ground_drop_through_test>(o) != 0) || f.call<carry_release_test>(o) != 0 ||
                       f.call<hold_check>(o) != 0;
    f.ret(taken ? 1 : 0);
}
}  // namespace
}  // namespace game::behaviour

GAME_FUNC(0x800415FC, 0x9C, interrupt_check_list) { interrupt_checks<true>(rdram, ctx); }
GAME_FUNC(0x80041698, 0x7C, interrupt_check_list_no_tile) { interrupt_checks<false>(rdram, ctx); }

// interrupt_check_linked(object): the two checks of the linked object.
GAME_FUNC(0x80041714, 0x4C, interrupt_check_linked) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(f.call<carry_follow_up_check>(o) != 0 || f.call<carry_release_test>(o) != 0 ? 1 : 0);
}
