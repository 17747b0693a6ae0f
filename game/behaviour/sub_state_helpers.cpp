// Small routines that switch the object, in mode 1, to a given sub-state
// and reset the work fields that go with it (the hit reactions, the hold
// and its release); the entries of the actions played on the secondary
// step block (modes 2, 3 and 4); and three routines reached through game
// data.
#include <cmath>

#include "behaviour/behaviour.h"
#include "game/records/pad.h"
#include "game/records/state_handler_data.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr uint32_t kOffService = 30;
constexpr uint8_t kModeCarry = 2, kModeAiming = 3, kModeAimAlternative = 4;

// A hit reaction: the sub-state of the flagged sub-states, else a re-pose
// on the ground; the pick-up timer ends.
void hit_reaction(const Frame& f, uint32_t flagged, uint32_t plain) {
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, ObjWork::sub_state_flag) != 0) {
        f.call<sub_state_set_unturned>(o, flagged);
    } else {
        f.call<sub_state_switch_reset>(o, plain, facing_of(f, o));
    }
    f.set(w, ObjWork::pickup_timer, 0);
}

// Keeps the current mode for the restore, then enters `mode` with its
// routine and starts `chain` on the secondary step block.
void enter_secondary(const Frame& f, uint32_t o, uint32_t w, uint8_t mode, uint32_t routine, uint32_t chain) {
    f.set(w, ObjWork::saved_mode, f.get(o, GameObject::mode));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine, routine);
    f.set(w, ObjWork::second_step_result, 0);
    f.call<step_chain_start_on_block>(o, ObjWork::second_steps.at(w), chain);
}

}  // namespace
}  // namespace game::behaviour

// sub_state_set_unturned(object, sub-state): the sub-state in mode 1, unturned.
GAME_FUNC(0x8002F15C, 0x40, sub_state_set_unturned) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_sub_state(f, o, f.arg_u32(1) & 0xFF, facing_of(f, o));
    f.set(work_of(f, o), ObjWork::turn_offset, 0.0f);
}

// hit_reaction_middle: the three hit reactions, by the pending hit value.
GAME_FUNC(0x8002F318, 0x4C, hit_reaction_middle) {
    Frame f(rdram, ctx);
    hit_reaction(f, 67, 45);
}
GAME_FUNC(0x8002F364, 0x4C, hit_reaction_strong) {
    Frame f(rdram, ctx);
    hit_reaction(f, 70, 49);
}
GAME_FUNC(0x8002F3B0, 0x4C, hit_reaction_low) {
    Frame f(rdram, ctx);
    hit_reaction(f, 68, 46);
}

// reach_action_start(object, work): the start of the hold, aimed by the stick
// within a half turn.
GAME_FUNC(0x8002ED94, 0xC0, reach_action_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.set(w, ObjWork::small_input_count, 0);
    f.set(w, ObjWork::action_flag, 1);
    f.set(w, ObjWork::extension_state, 0);
    f.set(w, ObjWork::action_step, 1);
    float angle = f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::angle);
    if (angle > 90.0f) angle = 90.0f;
    if (angle < -90.0f) angle = -90.0f;
    f.set(w, ObjWork::hold_angle, angle);
    f.set(w, ObjWork::fall_puffs_enabled, 0);
    f.set(w, ObjWork::turn_offset, 0.0f);
    f.set(w, ObjWork::push_block_action, 0);
    if (f.get(w, ObjWork::holding) != 0) {
        f.call<carry_extension_catch_take>(o, w);
        f.call<carry_put_down_reacting>(o, w);
    } else {
        f.call<reach_send_out>(o, w);
    }
}

// reach_action_from_sub_61(object): the hold from sub-state 61.
GAME_FUNC(0x8002F19C, 0x38, reach_action_from_sub_61) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sub_state_set_unturned>(o, 61u);
    f.call<reach_action_start>(o, work_of(f, o));
}

// reach_action_from_sub_state(object, sub-state): the hold from a given sub-state.
GAME_FUNC(0x8002EE54, 0x44, reach_action_from_sub_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_sub_state(f, o, f.arg_u32(1) & 0xFF, facing_of(f, o));
    f.call<reach_action_start>(o, work_of(f, o));
}

// reach_action_release(object): the release. An object in a flagged sub-state
// keeps what it holds.
GAME_FUNC(0x8002F1D4, 0x98, reach_action_release) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, ObjWork::sub_state_flag) == 0) {
        f.call<carry_action_finish_take_use>(o, w);
        f.call<hold_put_back_interrupted>(o, w);
        const uint32_t off = objects::service_routine(f, kOffService);
        if (off != 0) f.call_addr(off, f.get(w, ObjWork::carried_object), 1u);
    }
    f.call<sub_state_set_unturned>(o, 78u);
    f.call<movement_counters_clear>(w, f.get(o, GameObject::probe_set));
    f.call<landing_flags_reset>(w, o);
    f.set(w, ObjWork::fall_puffs_enabled, 0);
}

// movement_counters_clear(work, probe set): the movement counters cleared and the
// dust emitters reset; one that left the ground raises emitter 0.
GAME_FUNC(0x8002F108, 0x54, movement_counters_clear) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), set = f.arg_u32(1);
    f.set(w, ObjWork::movement_counter, 0);
    f.set(w, ObjWork::wait_time, 0);
    if (f.get(set, ObjProbeSet::in_medium_before) != 0) {
        f.set(w, ObjWork::dust_counts[0], 0);
    } else {
        f.call<dust_puffs_raise>(w, 15u, 0u);
    }
    f.set(w, ObjWork::dust_counts[1], 0);
    f.set(w, ObjWork::dust_counts[2], 0);
    f.set(w, ObjWork::dust_idle, 0);
}

// swing_start(object): the swing, at the speed the object had.
GAME_FUNC(0x8002F26C, 0x68, swing_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float vx = f.get(o, GameObject::velocity[0]), vy = f.get(o, GameObject::velocity[1]);
    const float s = std::sqrt(vx * vx + vy * vy);
    f.call<sub_state_set_unturned>(o, 77u);
    f.set(w, ObjWork::speed_class, 0);
    f.set(w, ObjWork::swing_phase, 0.0f);
    f.set(w, ObjWork::swing_countdown, 0);
    f.set(w, ObjWork::swing_speed, s);
    f.call<dust_puffs_raise>(w, 3u, 1u);
}

// turn_about(object): turned about.
GAME_FUNC(0x8002F2D4, 0x44, turn_about) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sub_state_set_unturned>(o, 79u);
    f.call<facing_set>(o, facing_of(f, o) ^ 1u);
    f.set(o, GameObject::local_rot[2], -f.get(o, GameObject::local_rot[2]));
}

// action_clear_unturned(object, work): out of any action, unturned.
GAME_FUNC(0x8002F4B0, 0x38, action_clear_unturned) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.call<action_end_let_go_hold_test>(o, w);
    f.set(w, ObjWork::turn_offset, 0.0f);
    f.set(o, GameObject::local_rot[2], 0.0f);
}

// sub_state_fixed_29: fixed sub-states of game data and of subsystem 16's tests.
GAME_FUNC(0x8002F4E8, 0x44, sub_state_fixed_29) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<action_end_let_go_hold_test>(o, w);
    set_sub_state(f, o, 29, facing_of(f, o));
    f.set(w, ObjWork::start_index, 0);
}
GAME_FUNC(0x8002F52C, 0x48, sub_state_fixed_30) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    set_sub_state(f, o, 30, facing_of(f, o));
    f.set(w, ObjWork::start_index, 1);
    f.call<action_clear_unturned>(o, w);
}
GAME_FUNC(0x8002F574, 0x40, sub_state_fixed_31) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_sub_state(f, o, 31, facing_of(f, o));
    f.call<action_clear_unturned>(o, work_of(f, o));
}
GAME_FUNC(0x8002F5B4, 0x40, sub_state_fixed_28) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_sub_state(f, o, 28, facing_of(f, o));
    f.call<action_clear_unturned>(o, work_of(f, o));
}

// ---------------------------------------------------------------------------
// Modes 2, 3 and 4
// ---------------------------------------------------------------------------

// carry_mode_enter(object, flag): the carrying mode; a set flag plays the
// chain of a freshly taken object.
GAME_FUNC(0x8002EED8, 0xA0, carry_mode_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint8_t flag = static_cast<uint8_t>(f.arg_u32(1));
    f.call<hold_put_back_interrupted>(o, w);
    enter_secondary(f, o, w, kModeCarry, function_address<carrier_own_frame>,
                    flag != 0 ? HandlerChains::kCarryHoldTaken : HandlerChains::kCarryHold);
    f.set(w, ObjWork::carry_type, flag);
    f.set(w, ObjWork::push_block_action, 0);
}

// aiming_state_enter(object): the aiming state.
GAME_FUNC(0x8002EF78, 0x58, aiming_state_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    enter_secondary(f, o, w, kModeAiming, function_address<aiming_frame>, HandlerChains::kAim);
    f.set(w, ObjWork::push_block_action, 0);
}

// aiming_alternative_enter(object): the aiming state's alternative frame, with the
// louder cue in the boosted slots 6 and 7.
GAME_FUNC(0x8002EFF8, 0x110, aiming_alternative_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    enter_secondary(f, o, w, kModeAimAlternative, function_address<alternative_frame>, HandlerChains::kAimAlternative);
    f.set(w, ObjWork::push_block_action, 0);
    const int32_t slot = f.get(GameGlobals::kAddress, GameGlobals::current_slot);
    const bool loud = (slot == 6 || slot == 7) && f.get(GameGlobals::kAddress, GameGlobals::boost_timer) != 0;
    object_sound(f, o, loud ? 54 : 18);
}

// aiming_chain_done(object, work): the aiming chain is done: the mode before
// it, and the sub-state's chain again.
GAME_FUNC(0x8002EFD0, 0x28, aiming_chain_done) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.call<mode_restore_holding>(o, w);
    f.call<step_chain_sub_state_start>(o);
}

// ---------------------------------------------------------------------------
// Routines reached through game data
// ---------------------------------------------------------------------------

// step_and_floor_check(object): step and check: 1 while the object step went on
// and no other state took the object over.
GAME_FUNC(0x8003001C, 0x4C, step_and_floor_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<behaviour_step_full>(o) == 0) return f.ret(0);
    f.ret(f.call<ground_drop_through_test>(o) == 0 ? 1 : 0);
}

// lift_mode_from_stick(object): the step-height lift mode, chosen from the stick
// while none is set; a set one lasts until the step block's counter runs
// out.
GAME_FUNC(0x80030068, 0x7C, lift_mode_from_stick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint8_t m = f.get(w, ObjWork::lift_mode);
    if (m == 1 || m == 2) {
        if (f.get(GameObject::step_block.at(o), ObjStepBlock::counter) == 0) f.set(w, ObjWork::lift_mode, 0);
        return;
    }
    const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
    if ((f.get(pad, PadState::buttons) & 0x2000) != 0) return;
    const int16_t y = f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::y);
    if (y < 0) f.set(w, ObjWork::lift_mode, 2);
    if (y > 0) f.set(w, ObjWork::lift_mode, 1);
}

// lift_step_height(object): the step-height lift.
GAME_FUNC(0x800300E4, 0x20, lift_step_height) {
    Frame f(rdram, ctx);
    f.call<motion_step_height_lift>(f.arg_u32(0));
}
