// The frames of an object in its own behaviour: the restored-mode frame of
// the player and the objects that share its machinery, the aiming and
// alternative frames, the carrier's own frame, the shared-state runners
// that let a pending state take the frame first, the mode restores, and
// the player's probe and carried-object set-up helpers.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr uint8_t kModeOwn = 1, kModeAiming = 3;
constexpr int32_t kKeptPriority = 2;

// The routine hooks of the sub-state's block.
enum Hook : uint32_t { kFirst = 0, kSecond = 1, kThirdRestored = 2, kThird = 3, kFourth = 4, kFifth = 5 };

gpr hook(const Frame& f, uint32_t o, uint32_t w, Hook h) {
    return f.call_addr(f.get(w, ObjWork::sub_state_block[h]), o);
}

// The first two hooks; the rest run when the second lets them.
void run_hooks(const Frame& f, uint32_t o, uint32_t w, Hook third) {
    hook(f, o, w, kFirst);
    if (hook(f, o, w, kSecond) == 0) return;
    hook(f, o, w, third);
    hook(f, o, w, kFourth);
    hook(f, o, w, kFifth);
}

// The one-shot slot: cleared after the run, a priority below 2 with it.
void consume_state(const Frame& f, uint32_t w) {
    f.set(w, ObjWork::shared_state, 0u);
    if (f.get(w, ObjWork::shared_state_priority) < kKeptPriority) f.set(w, ObjWork::shared_state_priority, 0);
}

void restore_mode(const Frame& f, uint32_t o, uint32_t w, uint8_t held_return) {
    f.set(o, GameObject::mode, f.get(w, ObjWork::saved_mode));
    f.set(o, GameObject::state_routine, function_address<restored_mode_frame>);
    f.set(w, ObjWork::alternate_flag, held_return);
}

// The pose code of entry `step` of a chain.
int16_t pose_code(const Frame& f, uint32_t chain, int32_t step) {
    return f.rd<int16_t>(f.get(chain, StepChain::pose_numbers) + 2 * U32(step));
}

}  // namespace
}  // namespace game::behaviour

// mode_restore_holding(object, work): back to the saved mode in the restored-mode
// frame, still holding what it held.
GAME_FUNC(0x8003BF08, 0x20, mode_restore_holding) {
    Frame f(rdram, ctx);
    restore_mode(f, f.arg_u32(0), f.arg_u32(1), 1);
}

// mode_restore(object): the same, letting go of the hold.
GAME_FUNC(0x8003C044, 0x20, mode_restore) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    restore_mode(f, o, work_of(f, o), 0);
}

// mode_restore_when_done(object): the restore once the second step block finished.
GAME_FUNC(0x8003C064, 0x30, mode_restore_when_done) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, o), ObjWork::second_step_result) != 0) f.call<mode_restore>(o);
}

// shared_state_run_pending(object, work): a pending shared state takes the frame,
// whatever its priority; v0 = 0 then, else 1.
GAME_FUNC(0x80042148, 0x6C, shared_state_run_pending) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t handler = f.get(w, ObjWork::shared_state);
    if (handler == 0) return f.ret(1);
    f.call<behaviour_step_shared>(o);
    f.call_addr(handler, o);
    consume_state(f, w);
    f.ret(0);
}

// shared_state_run_pending_updated(object, work): the same with the contact update after the
// step; a state stored meanwhile above priority 2 is the one that runs.
GAME_FUNC(0x800420B8, 0x90, shared_state_run_pending_updated) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    uint32_t handler = f.get(w, ObjWork::shared_state);
    if (handler == 0) return f.ret(1);
    f.call<behaviour_step_shared>(o);
    f.call<carry_action_end_replay_rise>(o, w);
    if (f.get(w, ObjWork::shared_state_priority) > kKeptPriority) handler = f.get(w, ObjWork::shared_state);
    f.call_addr(handler, o);
    consume_state(f, w);
    f.ret(0);
}

// own_behaviour_may_run(object, work): v0 = 1 when the object's own behaviour may
// run this frame; 0 when a shared state or a hit reaction took it.
GAME_FUNC(0x800421B4, 0xDC, own_behaviour_may_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.call<shared_state_run_pending>(o, w) == 0) return f.ret(0);
    if (f.get(w, ObjWork::sounding) != 1 || f.get(o, GameObject::mode) != kModeOwn) return f.ret(1);
    const int32_t v = f.get(w, ObjWork::last_gain);
    if (v == 0) return f.ret(1);
    f.set(w, ObjWork::last_gain, 0);
    if (v == 1) return f.ret(1);
    f.call<behaviour_step_shared>(o);
    if (v > 7)
        f.call<hit_reaction_strong>(o, w);
    else if (v >= 2)
        f.call<hit_reaction_middle>(o, w);
    else
        f.call<hit_reaction_low>(o, w);
    f.ret(0);
}

// restored_mode_frame(object): the restored-mode frame.
GAME_FUNC(0x80043450, 0x9C, restored_mode_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<own_behaviour_may_run>(o, w) == 0) return;
    f.call<frame_services_restored>(o);
    run_hooks(f, o, w, kThirdRestored);
}

// frame_services_and_turn(object): the frame services, then a turn by the speed.
GAME_FUNC(0x8003C094, 0x48, frame_services_and_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<frame_services_restored>(o);
    f.call<turn_angle_approach>(o, 1.5f * f.call_f<float_absolute>(f.get(o, GameObject::velocity[0])));
}

// alternative_frame(object): the alternative frame, back in the restored mode
// once its pose finished.
GAME_FUNC(0x8003C0DC, 0xB4, alternative_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<shared_state_run_pending>(o, w) == 0) return;
    f.call<pose_loop_sounds>(o, w);
    f.call<carry_second_step_result>(o);
    f.call<frame_services_and_turn>(o);
    run_hooks(f, o, w, kThird);
    f.call<mode_restore_when_done>(o);
}

// aiming_pose_test(object): v0 = 1 while the aiming pose lasts; when it
// finished the object returns to its mode holding what it aimed.
GAME_FUNC(0x8003BF28, 0x60, aiming_pose_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, ObjWork::second_step_result) == 0) return f.ret(1);
    f.call<behaviour_step_shared>(o);
    hook(f, o, w, kFirst);
    f.call<aiming_chain_done>(o, w);
    f.ret(0);
}

// aiming_frame(object): the aiming frame.
GAME_FUNC(0x8003BF88, 0xBC, aiming_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<shared_state_run_pending>(o, w) == 0) return;
    f.call<frame_services_restored>(o);
    if (f.call<aiming_pose_test>(o) == 0) return;
    f.call<carry_second_step_result>(o);
    f.call<motion_facing_turn>(o);
    run_hooks(f, o, w, kThird);
}

// carrier_own_frame(object): the carrier's own frame. Outside the special
// movements it runs the service list and the plain step, standing still
// when no check made a transition; in them, the sub-state's hooks.
GAME_FUNC(0x800434EC, 0x124, carrier_own_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<shared_state_run_pending_updated>(o, w) == 0) return;
    f.call<frame_services_restored>(o);
    if (f.call<carry_action_continue_check>(o) == 0) {
        f.call<behaviour_step_shared>(o);
        return;
    }
    f.call<carry_second_step_result>(o);
    f.call<carry_use_at_frame_and_turn>(o);
    if (f.get(w, ObjWork::camera_flag) == 0 && f.get(w, ObjWork::sub_state_flag) == 0) {
        f.call<frame_services_carrier>(o);
        if (f.call<behaviour_step_full>(o) != 0 && f.call<interrupt_check_list>(o) == 0) {
            f.call<motion_preset_brake>(o);
            f.call<speed_approach>(o);
        }
        return;
    }
    run_hooks(f, o, w, kThird);
}

// player_contact_routines_set(object): the player's contact routines, which read the
// scale copy of its work.
GAME_FUNC(0x800436A0, 0x40, player_contact_routines_set) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t header = probe_header_of(f, o);
    f.set(header, ProbeHeader::scale, ObjWork::scale_copy.at(work_of(f, o)));
    f.set(header, ProbeHeader::contact_routine_a, function_address<contact_player_surface>);
    f.set(header, ProbeHeader::contact_routine, function_address<contact_collect_follower>);
}

// held_object_place_by_pose(object): the held object placed by the current pose: of
// the second step block while aiming, of the own block with an aim marker,
// which then takes its free aim (the free aim reads the marker from the
// player's work, so it is handed the work, not the marker).
GAME_FUNC(0x80041F58, 0x90, held_object_place_by_pose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint8_t mode = f.get(o, GameObject::mode);
    if (mode == kModeAiming) {
        const uint32_t block = ObjWork::second_steps.at(w);
        const int16_t code = pose_code(f, f.get(block, ObjStepBlock::chain), f.get(block, ObjStepBlock::step));
        f.call<hold_place_for_pose>(o, w, code);
        return;
    }
    const uint32_t marker = f.get(w, ObjWork::aim_marker);
    if (mode != kModeOwn || marker == 0) return;
    const uint32_t block = step_block_of(o);
    const int16_t code = pose_code(f, f.get(block, ObjStepBlock::chain), f.get(block, ObjStepBlock::step));
    f.call<hold_place_for_pose>(o, w, code);
    f.call<aim_marker_free_aim>(w);
}
