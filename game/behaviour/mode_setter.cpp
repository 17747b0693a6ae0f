// The one routine every action change of the player goes through, and the
// small wind-down routines that the shared-state handlers combine before
// they take an object over.
#include "behaviour/behaviour.h"
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/shared_states.h"
#include "game/records/sound_args.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint8_t kClassSupportForcesCarry = 4;
constexpr uint8_t kSubHit = 14, kSubCarried = 28;
constexpr uint32_t kLeaveSound = 24;
constexpr uint32_t kAnalogSoundRow = 55;
constexpr uint32_t kEffectStep = 10, kEffectLeap = 202;

// The sound a sub-state starts with.
void start_sound(const Frame& f, uint32_t o, uint32_t sub) {
    switch (sub) {
        case 26: {
            const uint32_t value = U32(f.call<slot_sound_parameter>());
            const uint32_t analog = U32(f.call<stick_x_scaled>());
            const uint32_t args = U32(f.call<sound_args_pan_class_param>(value, analog, f.get(o, GameObject::screen_x),
                                                                         f.get(o, GameObject::screen_y)));
            f.call<sound_request_table_start>(kAnalogSoundRow, 0, args);
            break;
        }
        case 37:
        case 38:
        case 55:
        case 56:
        case 63:
        case 64:
        case 72:
        case 73:
            f.call<sound_request_effect>(kEffectStep, panned_sound_args(f, o));
            break;
        case 41:
        case 58:
        case 65:
        case 74:
            f.call<sound_request_effect>(kEffectLeap, panned_sound_args(f, o));
            break;
        default:
            break;
    }
}

}  // namespace

// sub_state_block_load(object, sub-state): the sub-state's 24-byte parameter block
// into the work record.
GAME_FUNC(0x8002B7EC, 0x40, sub_state_block_load) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), sub = f.arg_u32(1) & 0xFF;
    f.call<memory_copy_halves>(ObjWork::sub_state_block.at(work_of(f, o)), f.get(SubStateTables::blocks[sub]),
                               ObjWork::kSubStateBlockSize);
}

// mode_sub_state_write(object, mode, sub-state): the switch proper. A mode of 2 or
// above is never overwritten here: the shared states keep theirs while the
// sub-state moves on.
GAME_FUNC(0x8002B82C, 0x1B8, mode_sub_state_write) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t mode = f.arg_u32(1) & 0xFF, sub = f.arg_u32(2) & 0xFF;
    const uint32_t w = work_of(f, o);
    const uint8_t cls = f.get(SubStateTables::classes[sub]), snd = f.get(SubStateTables::sounding[sub]);
    const uint8_t cur_mode = f.get(o, GameObject::mode), cur_sub = f.get(o, GameObject::sub_state);

    uint8_t stored;
    if (cls == SubStateTables::kSpecialClass && (cur_sub == 15 || cur_sub == 22 || cur_mode == 2)) {
        stored = 0;
    } else if (f.get(w, ObjWork::alternate_flag) != 0) {
        stored = 0;
    } else if (cur_mode == 3) {
        stored = f.get(w, ObjWork::sub_state_class);
    } else {
        stored = cls;
    }
    if (cur_mode <= 1) {
        f.set(w, ObjWork::saved_mode, cur_mode);
        f.set(o, GameObject::mode, mode);
    }
    f.set(w, ObjWork::prev_sub_state, cur_sub);
    f.set(o, GameObject::sub_state, sub);
    f.call<sub_state_block_load>(o, sub);

    if (snd == 0 && f.get(w, ObjWork::sounding) != 0 &&
        !(sub >= 16 && sub <= 18 && f.get(w, ObjWork::alternate_flag) != 0)) {
        f.call<sound_request_event>(kLeaveSound);
    }
    f.set(w, ObjWork::step_result, 0u);
    f.set(w, ObjWork::sub_state_class, stored);
    f.set(w, ObjWork::sounding, snd);
    f.set(w, ObjWork::sub_state_byte, f.get(SubStateTables::sub_bytes[sub]));
    f.set(w, ObjWork::sub_state_flag, f.get(SubStateTables::flags[sub]));
    f.call<player_probe_column_set>(o, w, f.get(SubStateTables::probe_shapes[sub]));
}

// mode_sub_state_set(object, mode, sub-state, facing): switches mode and
// sub-state, sets the facing, starts the sub-state's chain and its sound.
// On a support of class 4 outside the carried sub-states every request
// but a hit becomes the carried sub-state.
GAME_FUNC(0x8002B9E4, 0x1AC, mode_sub_state_set) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), facing = f.arg_u32(3);
    const uint8_t mode = f.arg_u32(1) & 0xFF;
    uint8_t sub = f.arg_u32(2) & 0xFF;
    const uint32_t old_facing = static_cast<uint32_t>(f.get(o, kFacing));

    const uint32_t s = object_support(f, o);
    const uint8_t cur_sub = f.get(o, GameObject::sub_state);
    if (s != 0 && class_of(f, s) == kClassSupportForcesCarry && mode == 1 && (cur_sub < 22 || cur_sub > 35) &&
        sub != kSubHit) {
        sub = kSubCarried;
    }
    f.call<mode_sub_state_write>(o, mode, sub);
    f.call<motion_preset_of_sub_state>(o, facing);
    if (f.get(o, GameObject::mode) <= 1) {
        f.call<step_chain_sub_state_start>(o);
    } else {
        f.call<step_chain_sub_state_start_unanimated>(o);
    }
    f.set(o, kTurnAngle, f.call_f<facing_change_turn_angle>(o, old_facing));
    start_sound(f, o, sub);
}

// shared_wind_down(work, object): no shared-state handler, no camera shake, the
// action words cleared.
GAME_FUNC(0x8002BB90, 0x64, shared_wind_down) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), o = f.arg_u32(1);
    f.set(w, ObjWork::fall_puffs_enabled, 0);
    f.set(w, ObjWork::small_input_count, 0u);
    f.set(w, ObjWork::step_result, 0u);
    f.set(w, ObjWork::push_block_action, 0);
    f.set(w, ObjWork::turn_offset, 0.0f);
    f.set(camera_record(f), CameraRecord::shake_left, 0);
    f.set(w, ObjWork::request_word, 0u);
    f.set(w, ObjWork::movement_counter, 0u);
    f.set(w, ObjWork::oscillation_routine, 0u);
    f.set(w, ObjWork::shared_state, 0u);
    f.call<landing_flags_reset>(w, o);
    f.set(w, ObjWork::rise, 0.0f);
}

// shared_wind_down_hold(work, object): the wind-down, then the camera hold.
GAME_FUNC(0x8002BBF4, 0x28, shared_wind_down_hold) {
    Frame f(rdram, ctx);
    f.call<shared_wind_down>(f.arg_u32(0), f.arg_u32(1));
    f.call<player_camera_hold>();
}

// shared_wind_down_chain(object): camera hold, the wind-down chain, the held object
// let go, and no motion routine.
GAME_FUNC(0x8002BC1C, 0x50, shared_wind_down_chain) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<player_camera_hold>();
    f.call<step_chain_pair_start>(o, SharedStateChains::kWindDown, SharedStateChains::kWindDown);
    f.call<action_end_let_go>(o, w);
    f.set(o, GameObject::motion_routine, 0u);
}

// action_end_let_go(object, work): ends the +0x154 action and lets go of the
// held object.
GAME_FUNC(0x8002AFDC, 0x30, action_end_let_go) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.call<carry_action_finish_put_down>(o, w);
    f.call<hold_put_back_interrupted>(o, w);
}

// action_end_let_go_hold_test(object, work): as action_end_let_go, then the hold test.
GAME_FUNC(0x8002B00C, 0x30, action_end_let_go_hold_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.call<action_end_let_go>(o, w);
    f.call<jump_force_sub_state>(o, w);
}

// behaviour_parent_leave(object): leaves the parent; a parent that is also the
// support first hears of it through its class's handler.
GAME_FUNC(0x8002AE90, 0x54, behaviour_parent_leave) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t s = object_support(f, o);
    uint32_t p = f.get(o, GameObject::parent);
    if (s != 0 && s == p) {
        f.call<rider_release_by_parent_class>(o);
        p = f.get(o, GameObject::parent);
    }
    if (p != 0) f.call<object_detach>(o);
}

// step_second_block_rerun(object): re-enters the current step of the work record's
// second step block; 0 when it has no routine.
GAME_FUNC(0x80028320, 0x3C, step_second_block_rerun) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t block = ObjWork::second_steps.at(w);
    if (f.get(block, ObjStepBlock::routine) == 0) return f.ret(0);
    f.ret(f.call<step_block_rerun>(o, block, w));
}
