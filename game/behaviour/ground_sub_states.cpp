// Sub-state changes of the ground decisions: landing, being thrown off,
// bouncing, climbing and stepping off a support, each with its speeds and
// its sound.
#include "behaviour/behaviour.h"
#include "game/records/state_handler_data.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

// Carries out the moves that the ground decisions choose, by setting speeds, work-record fields
// and a sound around a sub-state switch. Some routines name the new sub-state themselves (19, 32,
// 33, 15), while the landings leave the choice to sub_state_from_support or
// sub_state_land_in_action. The numbers matter elsewhere: ground_decisions and sub_state_landing
// test them on later frames. Values that describe the old state are therefore read before the
// switch.
constexpr uint32_t kOffService = 30;

}  // namespace
}  // namespace game::behaviour

// sub_state_jump_off_floor(object): the move off the floor.
GAME_FUNC(0x8002DD44, 0x124, sub_state_jump_off_floor) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // Taken before knock_vertical, because the sound at the end depends on the state the move
    // started from.
    const uint8_t mode = f.get(o, GameObject::mode), sub = f.get(o, GameObject::sub_state);
    const uint32_t set = f.get(o, GameObject::probe_set);
    // In the medium the object leaves at half speed.
    f.set(o, GameObject::velocity[1], f.get(set, ObjProbeSet::in_medium) != 0 ? -3.5f : -7.0f);
    f.call<knock_vertical>(o);
    const uint32_t support = f.get(set, ObjProbeSet::carrier);
    // No carrier counts as plain floor and gets the burst; only carriers of kinds 0x4080 and
    // 0x4081 go without.
    if (support == 0 ||
        (f.get(support, GameObject::kind_code) != 0x4080 && f.get(support, GameObject::kind_code) != 0x4081))
        f.call<effect_burst_from_table>(o, 0u);
    f.set(w, ObjWork::fall_puffs_enabled, 0);
    object_sound(f, o, mode == 1 && sub == 54 ? 104 : 4);
}

// sub_state_climb(object): the climb; a stick pushed up past 30 climbs
// higher, the boost longer.
GAME_FUNC(0x8002DE68, 0xC8, sub_state_climb) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // A stick at exactly 30 still gives 0; 31 gives 1.
    const uint32_t g = f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::y) > 30 ? 1 : 0;
    set_sub_state(f, o, 19, facing_of(f, o));
    f.set(w, ObjWork::turn_offset, 0.0f);
    f.set(w, ObjWork::loop_bank, 0);
    f.set(w, ObjWork::hit_ready, 0);
    // ground_decision_bump tests this field: when it is nonzero, a bump calls jump_rise_end
    // instead of releasing the rider.
    f.set(w, ObjWork::phase_flag, EntryData::climb_phase.get(rdram, g));
    f.set(w, ObjWork::push_block_action, 0);
    const uint32_t boosted = f.get(GameGlobals::kAddress, GameGlobals::boost_timer) != 0 ? 2 : 0;
    // Four times, indexed by boost and stick: boosted with the stick up is 2 + 1 = 3, unboosted
    // without it is 0.
    f.set(w, ObjWork::hit_wait, EntryData::climb_times.get(rdram, boosted + g));
    table_sound(f, o, 5, 0u);
}

// sub_state_thrown_off(object): thrown off. The stage's service hears of it when
// it registered one.
GAME_FUNC(0x8002DF30, 0xC8, sub_state_thrown_off) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, ObjWork::service_word, 0);
    f.call<action_end_let_go>(o, w);
    // The slot may be empty, so 0 must not be called. The routine runs before the switch and still
    // finds the object in its old sub-state.
    const uint32_t off = objects::service_routine(f, kOffService);
    if (off != 0) f.call_addr(off, o, 0u);
    set_sub_state(f, o, 33, facing_of(f, o));
    f.set(w, ObjWork::push_block_action, 0);
    f.set(w, ObjWork::hit_word, 1);
    f.set(w, ObjWork::turn_offset, 0.0f);
    object_sound(f, o, 62);
    impact_feedback(f, 40, 10, 9);
}

// sub_state_off_extension(object): off the extension's end, toward its parent.
GAME_FUNC(0x8002DFF8, 0xB8, sub_state_off_extension) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t end = f.get(w, ObjWork::extension_end);
    // The signed distance along x to the parent of the extension's end, taken before the resets
    // below touch the work record. With the parent at 100 and the object at 80 it is 20, and the
    // sideways speed is 20 times the factor.
    const float d =
        f.get(f.get(end, GameObject::parent), GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    // sub_state_landing later recognises 32 as the previous sub-state and plays sound 26 instead
    // of 2.
    set_sub_state(f, o, 32, U32(f.get(o, GameObject::motion_index)));
    f.call<knock_work_reset>(w);
    f.set(o, GameObject::velocity[1], -7.0f);
    f.set(o, GameObject::velocity[0], d * f.get(EntryData::off_support_factor));
    f.set(w, ObjWork::fall_puffs_enabled, 0);
    f.set(w, ObjWork::action_flag, 0);
    f.call<reach_rest>(o, w);
    f.set(w, ObjWork::action_step, 0);
    table_sound(f, o, 4, 0u);
}

// sub_state_heavy_landing(object): the held object put back, a heavy landing.
GAME_FUNC(0x8002E0B0, 0x60, sub_state_heavy_landing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // The held object goes back first, while the object is still in the sub-state that held it.
    f.call<hold_put_back_interrupted>(o, w);
    f.call<sub_state_switch_reset>(o, 15u, U32(f.get(o, GameObject::motion_index)));
    object_sound(f, o, 5);
}

// sub_state_landing(object): the landing.
GAME_FUNC(0x8002E290, 0x198, sub_state_landing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(o, GameObject::sub_state) == 15) {
        // From 4.0 upward the landing is a hard one: rise becomes 180 and sub_state_from_support
        // is not called. At 3.9 rise is cleared and the object takes the ordinary way out of
        // sub-state 15.
        if (f.get(o, GameObject::velocity[1]) >= 4.0f) {
            f.set(w, ObjWork::rise, 180.0f);
            object_sound(f, o, 6);
        } else {
            f.set(w, ObjWork::rise, 0.0f);
            f.call<sub_state_from_support>(o);
            level_sound(f, o, 2);
        }
    } else {
        f.call<sub_state_from_support>(o);
        level_sound(f, o, f.get(w, ObjWork::prev_sub_state) == 32 ? 26 : 2);
    }
    const uint32_t support = f.get(f.get(o, GameObject::probe_set), ObjProbeSet::carrier);
    // On a class 3 support that has its own probe set, the pivot goes to 0 and no sway starts.
    // Elsewhere the sway follows the rise chosen above, so that must be written first.
    if (support != 0 && f.get(support, GameObject::probe_set) != 0 && class_of(f, support) == 3) {
        f.set(o, GameObject::pivot[1], 0.0f);
    } else {
        f.call<sway_start_from_rise>(w);
        f.set(o, GameObject::pivot[1], f.get(w, ObjWork::foot_probe_offset));
    }
    f.call<landing_flags_reset>(w, o);
    f.set(o, GameObject::local_rot[2], f.get(w, ObjWork::facing_factor) * f.get(o, GameObject::ground_angle));
}

// sub_state_action_landing(object): landed in an action.
GAME_FUNC(0x8002E428, 0x60, sub_state_action_landing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<sub_state_land_in_action>(o);
    f.set(o, GameObject::pivot[1], f.get(w, ObjWork::foot_probe_offset));
    f.call<landing_flags_reset>(w, o);
    const float ground = f.get(o, GameObject::ground_angle);
    // The sign comes from the pose: a ground angle of 10 gives 10 for a nonzero pose and -10 for
    // pose 0.
    f.set(o, GameObject::local_rot[2], f.get(o, GameObject::pose) != 0 ? ground : -ground);
}

// sub_state_bump_below(object): a bump from below; harder after a long move.
GAME_FUNC(0x8002F3FC, 0x80, sub_state_bump_below) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // A counter of 7 gives -5.0, while 6 or less gives -4.0. The speed is in place before
    // knock_vertical starts the move.
    f.set(o, GameObject::velocity[1], f.get(w, ObjWork::movement_counter) > 6u ? -5.0f : -4.0f);
    f.call<knock_vertical>(o);
    object_sound(f, o, 60);
}

// sub_state_back_on_ground(object): back on the ground after rising.
GAME_FUNC(0x8002F47C, 0x34, sub_state_back_on_ground) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // ground_decisions returns right after the left-medium decision, before its own resets of this
    // counter, so it is cleared here.
    f.set(w, ObjWork::rising_frames, 0);
    f.set(o, GameObject::local_rot[2], f.get(o, GameObject::ground_angle) * f.get(w, ObjWork::facing_factor));
    f.call<sub_state_from_support>(o);
}
