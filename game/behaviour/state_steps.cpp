// The per-frame state routines of the player and of the objects that share
// its move set, which game data names: the object step, the interrupt
// checks and the state's own test in one shape; the pose-sequence
// wrappers; the phase, grounded and waiting checks; the alternating step
// move; and the routines that fill slots needing no action.
#include "behaviour/moves.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr uint32_t kLoopRow = 5;
constexpr uint32_t kWaitLimit = 59;
constexpr uint8_t kPoseFallBack = 78;
constexpr uint32_t kPlusFrames = 20;

// The interrupt check of a member, or none.
enum class Check { kNone, kFive, kFour, kLinked, kTile };

gpr interrupt(const Frame& f, Check check, uint32_t o) {
    switch (check) {
        case Check::kFive:
            return f.call<interrupt_check_list>(o);
        case Check::kFour:
            return f.call<interrupt_check_list_no_tile>(o);
        case Check::kLinked:
            return f.call<interrupt_check_linked>(o);
        case Check::kTile:
            return f.call<ground_drop_through_test>(o);
        case Check::kNone:
            break;
    }
    return 0;
}

// The step shape: the object step, the check, the state's own test (with
// the member's constant when it has one); a plus-button member notes the
// held button when its test passes.
template <Check C, auto Test, int Arg = -1, bool Plus = false>
void step_member(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<behaviour_step_full>(o) == 0) return f.ret(0);
    if (interrupt(f, C, o) != 0) return f.ret(0);
    gpr t;
    if constexpr (Arg >= 0) {
        t = f.call<Test>(o, U32(Arg));
    } else {
        t = f.call<Test>(o);
    }
    if (t == 0) return f.ret(0);
    if constexpr (Plus) f.call<movement_counter_hold>(o);
    f.ret(1);
}

}  // namespace
}  // namespace game::behaviour

// state_step_relaunch: members of the step shape.
GAME_FUNC(0x80034980, 0x64, state_step_relaunch) { step_member<Check::kFour, jump_relaunch_check>(rdram, ctx); }
GAME_FUNC(0x80034B28, 0x4C, state_step_grounded_countdown) {
    step_member<Check::kNone, grounded_countdown_check>(rdram, ctx);
}
GAME_FUNC(0x80034DCC, 0x4C, state_step_pose_end) { step_member<Check::kNone, jump_pose_end_check>(rdram, ctx); }
GAME_FUNC(0x80034EA0, 0x64, state_step_landing) { step_member<Check::kFour, jump_landing_check>(rdram, ctx); }
GAME_FUNC_SAME(0x80034F34, 0x4C, state_step_pose_end_2, state_step_pose_end);
GAME_FUNC(0x80036298, 0x64, state_step_idle) { step_member<Check::kFive, idle_check_after_ground>(rdram, ctx); }
GAME_FUNC(0x800363BC, 0x64, state_step_ground_group_8) { step_member<Check::kFive, ground_dispatch, 8>(rdram, ctx); }
GAME_FUNC(0x80036478, 0x64, state_step_ground_group_4) { step_member<Check::kFive, ground_dispatch, 4>(rdram, ctx); }
GAME_FUNC_SAME(0x800364DC, 0x64, state_step_idle_2, state_step_idle);
GAME_FUNC(0x80036540, 0x64, state_step_parent_kept) { step_member<Check::kFive, state_check_parent_kept>(rdram, ctx); }
GAME_FUNC(0x80036638, 0x64, state_step_idle_level) { step_member<Check::kFive, idle_check_level>(rdram, ctx); }
GAME_FUNC(0x800366FC, 0x64, state_step_rest_below_upper) {
    step_member<Check::kFive, idle_rest_below_upper>(rdram, ctx);
}
GAME_FUNC(0x80036F38, 0x6C, state_step_waiting) {
    step_member<Check::kLinked, waiting_state_check, -1, true>(rdram, ctx);
}
GAME_FUNC(0x80037094, 0x6C, state_step_swing_start) {
    step_member<Check::kLinked, state_check_swing_start, -1, true>(rdram, ctx);
}
GAME_FUNC(0x80037170, 0x6C, state_step_pose_end_linked) {
    step_member<Check::kLinked, state_check_pose_end, -1, true>(rdram, ctx);
}
GAME_FUNC(0x80037280, 0x6C, state_step_next_pose_0) {
    step_member<Check::kLinked, idle_next_pose_variant_0, -1, true>(rdram, ctx);
}
GAME_FUNC(0x80037314, 0x6C, state_step_next_pose_1) {
    step_member<Check::kLinked, idle_next_pose_variant_1, -1, true>(rdram, ctx);
}
GAME_FUNC(0x80037EC4, 0x64, state_step_guarded_group_1) {
    step_member<Check::kFive, grouped_move_guard, 1>(rdram, ctx);
}
GAME_FUNC(0x80037F50, 0x64, state_step_guarded_group_2) {
    step_member<Check::kFive, grouped_move_guard, 2>(rdram, ctx);
}
GAME_FUNC(0x80037FB4, 0x64, state_step_guarded_group_3) {
    step_member<Check::kFive, grouped_move_guard, 3>(rdram, ctx);
}
GAME_FUNC(0x800380C0, 0x64, state_step_guarded_group_5) {
    step_member<Check::kFive, grouped_move_guard, 5>(rdram, ctx);
}
GAME_FUNC(0x80038124, 0x64, state_step_guarded_group_6) {
    step_member<Check::kFive, grouped_move_guard, 6>(rdram, ctx);
}
GAME_FUNC(0x80038188, 0x64, state_step_guarded_group_9) {
    step_member<Check::kFive, grouped_move_guard, 9>(rdram, ctx);
}
GAME_FUNC(0x800381EC, 0x64, state_step_guarded_group_10) {
    step_member<Check::kFive, grouped_move_guard, 10>(rdram, ctx);
}
GAME_FUNC(0x80038250, 0x64, state_step_run_group_12) { step_member<Check::kFive, group_run_moves, 12>(rdram, ctx); }
GAME_FUNC(0x800382B4, 0x64, state_step_run_group_13) { step_member<Check::kFive, group_run_moves, 13>(rdram, ctx); }
GAME_FUNC(0x80038318, 0x64, state_step_run_group_14) { step_member<Check::kFive, group_run_moves, 14>(rdram, ctx); }
GAME_FUNC(0x8003837C, 0x64, state_step_free_move) { step_member<Check::kFive, free_move_announce_near>(rdram, ctx); }
GAME_FUNC(0x8003841C, 0x64, state_step_slope_group_15) { step_member<Check::kFive, group_slope_moves, 15>(rdram, ctx); }
GAME_FUNC(0x80038480, 0x64, state_step_slope_group_16) { step_member<Check::kFive, group_slope_moves, 16>(rdram, ctx); }
GAME_FUNC(0x80038558, 0x64, state_step_slope_group_17) { step_member<Check::kFive, group_slope_moves, 17>(rdram, ctx); }
GAME_FUNC(0x800385BC, 0x64, state_step_slope_group_18) { step_member<Check::kFive, group_slope_moves, 18>(rdram, ctx); }
GAME_FUNC(0x80038620, 0x64, state_step_stop_unless_run) { step_member<Check::kFive, move_stop_unless_run>(rdram, ctx); }
GAME_FUNC(0x8003872C, 0x64, state_step_stick_direction) {
    step_member<Check::kTile, state_check_stick_direction>(rdram, ctx);
}
GAME_FUNC(0x80038850, 0x64, state_step_alternation) { step_member<Check::kTile, alternating_step_move>(rdram, ctx); }
GAME_FUNC(0x8003892C, 0x64, state_step_side_step) { step_member<Check::kTile, side_step_by_stick>(rdram, ctx); }

// state_step_rising_loop_sound(object): a rising state with its looping sound, which is
// stopped on every frame that does not keep it.
GAME_FUNC(0x80034CC8, 0x90, state_step_rising_loop_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<behaviour_step_full>(o) != 0 && f.call<interrupt_check_list_no_tile>(o) == 0 &&
        f.call<jump_rising_check>(o) != 0) {
        f.call<sound_request_table_update>(kLoopRow, 0u, panned_sound_args(f, o));
        return f.ret(1);
    }
    f.call<sound_request_table_stop>(kLoopRow, 0u);
    f.ret(0);
}

// alternating_step_move(object): alternates between the step routines of the table
// by the side flag, which flips every call, and the stick.
GAME_FUNC(0x800387C0, 0x90, alternating_step_move) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!may_move(f, w)) return f.ret(1);
    const uint32_t p = U32(f.get(w, ObjWork::start_index));
    const int32_t y = stick_y(f), x = stick_x(f);
    const uint32_t up = y > 0 ? 1 : 0;
    const uint32_t entry = 4 * ((x != 0 || y != 0) ? 1 : 0) + 2 * (p == up ? 1 : 0) + p;
    f.set(w, ObjWork::start_index, static_cast<int32_t>(p ^ 1));
    f.call_addr(f.get(MoveThresholds::alternation[entry]), o, w);
    f.ret(0);
}

// movement_counter_hold(object): a held button keeps the movement counter at 20.
GAME_FUNC(0x80036EDC, 0x24, movement_counter_hold) {
    Frame f(rdram, ctx);
    if (button_held(f)) f.set(work_of(f, f.arg_u32(0)), ObjWork::movement_counter, kPlusFrames);
}

// The pose-sequence wrappers: run the step routine and note whether the
// sequence has finished.
GAME_FUNC(0x8003632C, 0x30, pose_sequence_run_done) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<step_chain_run>(o);
    f.set(work_of(f, o), ObjWork::step_result, 1);
}
GAME_FUNC(0x8003644C, 0x2C, pose_sequence_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(work_of(f, o), ObjWork::step_result, U32(f.call<step_chain_run>(o)));
}
GAME_FUNC(0x80036420, 0x2C, pose_sequence_rerun) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(work_of(f, o), ObjWork::step_result, U32(f.call<step_chain_rerun>(o)));
}

// empty_routine_1: routine slots that need no action.
GAME_FUNC(0x80034F2C, 0x8, empty_routine_1) {}
GAME_FUNC(0x80038790, 0x8, empty_routine_2) {}
GAME_FUNC(0x800388B4, 0x8, empty_routine_3) {}
GAME_FUNC(0x80038990, 0x8, empty_routine_4) {}

// jump_rise_phase(object): the phase of the rise.
GAME_FUNC(0x800342C0, 0x5C, jump_rise_phase) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (f.get(work_of(f, o), ObjWork::loop_bank)) {
        case 0:
            return f.ret(f.call<jump_rise_first_phase>(o));
        case 1:
            return f.ret(f.call<jump_rise_hold>(o));
        default:
            return f.ret(0);
    }
}

// jump_rise_first_phase(object): the first phase, toward the stage's target.
GAME_FUNC(0x8003420C, 0xB4, jump_rise_first_phase) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!button_held(f)) {
        f.call<knock_stand>(o);
        f.call<jump_rise_end>(o);
        return f.ret(1);
    }
    const float v = f.get(JumpData::first_targets[f.get(w, ObjWork::phase_flag)]);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (vy <= v) {
        f.set(w, ObjWork::loop_bank, f.get(w, ObjWork::loop_bank) + 1);
    } else {
        f.set(o, GameObject::velocity_step[1],
              f.get(vy > f.get(JumpData::first_fast) ? JumpData::first_step_fast : JumpData::first_step_slow));
    }
    f.set(o, GameObject::target_velocity[1], v);
    f.ret(0);
}

// grounded_countdown_check(object): the grounded countdown runs on frames with ground
// contact; touching something while rising falls back.
GAME_FUNC(0x800343C0, 0x8C, grounded_countdown_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(probes_of(f, o), ObjProbeSet::in_medium) != 0 && f.get(o, GameObject::velocity[1]) < 0.0f) {
        f.call<reach_action_release>(o);
        return f.ret(0);
    }
    if (!work_standing(f, w)) return f.ret(1);
    const int16_t left = f.get(w, ObjWork::landing_timer);
    if (left != 0) {
        f.set(w, ObjWork::landing_timer, static_cast<int16_t>(left - 1));
        return f.ret(1);
    }
    f.call<sub_state_from_support>(o);
    f.ret(0);
}

// stick_at_rest_check: the stick at rest.
GAME_FUNC(0x80036B80, 0x30, stick_at_rest_check) {
    Frame f(rdram, ctx);
    f.ret(stick_magnitude(f) == 0.0f ? 1 : 0);
}

// waiting_state_check(object): the waiting state times out after 60 frames, and
// repeats its idle while the stick rests and repetitions are left.
GAME_FUNC(0x80036BB0, 0xA4, waiting_state_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!may_move(f, w)) return f.ret(1);
    if (U32(f.get(w, ObjWork::wait_time)) > kWaitLimit) {
        f.set(w, ObjWork::wait_time, 0);
        f.call<turn_about>(o);
        return f.ret(0);
    }
    const int32_t left = f.get(w, ObjWork::swing_countdown);
    if (f.call<stick_at_rest_check>() != 0 && left != 0) {
        f.set(w, ObjWork::swing_countdown, left - 1);
        f.set(w, ObjWork::sub_state_block[5], function_address<motion_count_stick_away>);
        return f.ret(1);
    }
    f.call<sub_state_set_unturned>(o, U32(kPoseFallBack));
    f.ret(0);
}
