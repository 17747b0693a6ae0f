// The end tests that the per-frame routines of the shared states ask each
// frame: 1 lets the routine finish its frame; 0 says the test ended the
// state itself (through a finishing handler or in place). With the hide
// walk over an object's children.
#include "behaviour/behaviour.h"
#include "game/records/state_handler_data.h"
#include "game/records/view.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr uint8_t kSubStateTurned = 25;

bool chain_done(const Frame& f, uint32_t w) { return f.get(w, ObjWork::step_result) != 0; }

// The base scale lies within k of the current scale (edges included).
bool scale_settled(const Frame& f, uint32_t o, float k) {
    const float x = f.get(o, GameObject::local_scale[0]), base = f.get(o, GameObject::base_scale[0]);
    return x - k <= base && base <= x + k;
}

// Back to the object's own frame in mode 1.
void restore_frame(const Frame& f, uint32_t o) {
    f.set(o, GameObject::mode, 1);
    f.set(o, GameObject::state_routine, function_address<restored_mode_frame>);
}

// An end test of (object): when `ended` holds, the finishing routine and
// v0 = 0, else v0 = 1.
template <class Ended>
void end_when(const Frame& f, Ended&& ended, uint32_t finish) {
    const uint32_t o = f.arg_u32(0);
    if (!ended(o)) return f.ret(1);
    f.call_addr(finish, o);
    f.ret(0);
}

// Children of these kinds keep their hidden flag.
bool keeps_hidden_flag(uint16_t kind) { return kind == 0x400B || kind == 0x400C || kind == 0x4010 || kind == 0x4011; }

}  // namespace
}  // namespace game::behaviour

// descendants_hidden_set(object, value): the hidden flag of every descendant, the
// deepest first; the object itself is its caller's.
GAME_FUNC(0x80030A98, 0xE4, descendants_hidden_set) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), value = f.arg_u32(1);
    each_child(f, o, [&](uint32_t child) {
        if (f.get(child, GameObject::child_count) != 0) f.call<descendants_hidden_set>(child, value);
        if (f.get(child, GameObject::mode) != 0 && !keeps_hidden_flag(f.get(child, GameObject::kind_code)))
            f.set(child, GameObject::hidden, value);
    });
}

// end_test_level(object, work): the level test: past the level an exit
// ends the state, or the object hides and stops; a rising object shrinks.
GAME_FUNC(0x80030BDC, 0xF4, end_test_level) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (!chain_done(f, w)) return f.ret(1);
    if (f.get(o, GameObject::world_pos[1]) > f.get(w, ObjWork::exit_level)) {
        if (f.get(w, ObjWork::exit_pending) != 0) {
            f.call<exit_through_linked>(o, w);
            return f.ret(0);
        }
        if (f.get(o, GameObject::hidden) == 0) f.call<descendants_hidden_set>(o, 1u);
        f.set(o, GameObject::hidden, 1);
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(o, GameObject::velocity[1], 0.0f);
        f.set(o, GameObject::velocity_step[0], 0.0f);
        f.set(o, GameObject::velocity_step[1], 0.0f);
    }
    if (f.get(o, GameObject::velocity[1]) > 0.0f) {
        const float x = f.get(o, GameObject::local_scale[0]) - f.get(StateFrameData::shrink_step);
        f.set(o, GameObject::local_scale[0], x);
        const float floor = f.get(StateFrameData::shrink_floor);
        if (floor >= x) {
            f.set(o, GameObject::local_scale[0], floor);
            f.set(o, GameObject::local_scale[1], floor);
            f.set(o, GameObject::local_scale[2], floor);
        } else {
            f.set(o, GameObject::local_scale[1], x);
            f.set(o, GameObject::local_scale[2], x);
        }
    }
    f.ret(1);
}

// end_test_rising(object): ends once the object rises.
GAME_FUNC(0x80030CD0, 0x44, end_test_rising) {
    Frame f(rdram, ctx);
    end_when(
        f, [&](uint32_t o) { return f.get(o, GameObject::velocity[1]) > 0.0f; },
        function_address<held_release_airborne>);
}

// end_test_scale_then_release: end_test_scale_then_release(object), end_test_scale_then_landing(object): end once the
// scale is back near the base scale.
GAME_FUNC(0x80030D14, 0x64, end_test_scale_then_release) {
    Frame f(rdram, ctx);
    end_when(
        f, [&](uint32_t o) { return scale_settled(f, o, f.get(StateFrameData::scale_window_a)); },
        function_address<held_release_airborne>);
}
GAME_FUNC(0x80030D78, 0x64, end_test_scale_then_landing) {
    Frame f(rdram, ctx);
    end_when(
        f, [&](uint32_t o) { return scale_settled(f, o, f.get(StateFrameData::scale_window_b)); },
        function_address<scene_landing_first>);
}

// end_test_chain_to_aim(object, work): the chain's end enters the aim state.
GAME_FUNC(0x80030DDC, 0x38, end_test_chain_to_aim) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (!chain_done(f, w)) return f.ret(1);
    f.call<aim_launch_enter>(o);
    f.ret(0);
}

// end_test_chain_restore_full(object, work): the chain's end gives the object back to
// its own frame, its lists, the player camera and its probes.
GAME_FUNC(0x80030E14, 0xD4, end_test_chain_restore_full) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (!chain_done(f, w)) return f.ret(1);
    restore_frame(f, o);
    if (work_standing(f, w)) {
        f.call<sub_state_switch_reset>(o, 0u, facing_of(f, o));
    } else {
        f.call<knock_vertical>(o);
    }
    const uint32_t header = probe_header_of(f, o);
    f.set(header, ProbeHeader::want_list0, 1);
    f.set(header, ProbeHeader::want_list1, 1);
    f.set(header, ProbeHeader::want_list3, 1);
    f.call<object_category_lists_register>(o);
    f.call<player_camera_install>(GameGlobals::kAddress);
    f.call<player_probe_offsets_of_form>(o);
    f.set(probe_header_of(f, o), ProbeHeader::box_centre[1], 0);
    f.call<player_camera_resume>();
    f.set(w, ObjWork::shared_state_priority, 0);
    f.ret(0);
}

// end_test_exit_pending(object, work): a pending exit ends the state hidden.
GAME_FUNC(0x80030EE8, 0x48, end_test_exit_pending) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, ObjWork::exit_pending) == 0) return f.ret(1);
    f.call<exit_through_linked>(o, w);
    f.set(o, GameObject::hidden, 1);
    f.ret(0);
}

// end_test_chain_restore(object, work): the chain's end gives the object back to
// its own frame.
GAME_FUNC(0x80030F30, 0x74, end_test_chain_restore) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (!chain_done(f, w)) return f.ret(1);
    restore_frame(f, o);
    if (f.get(o, GameObject::sub_state) == kSubStateTurned) {
        f.call<knock_stand>(o);
    } else {
        f.call<sub_state_switch_reset>(o, 0u, facing_of(f, o));
    }
    f.set(w, ObjWork::shared_state_priority, 0);
    f.ret(0);
}

// end_test_scale_exact(object): ends when the scale is exactly the base scale.
GAME_FUNC(0x80030FA4, 0x44, end_test_scale_exact) {
    Frame f(rdram, ctx);
    end_when(
        f, [&](uint32_t o) { return f.get(o, GameObject::base_scale[0]) == f.get(o, GameObject::local_scale[0]); },
        function_address<shared_launch_release>);
}

// end_test_left_top(object, work): the frame after the object left the top of
// the screen (and its screen effect started), the exit.
GAME_FUNC(0x80030FE8, 0x78, end_test_left_top) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    int32_t c = f.get(o, GameObject::kind_word);
    if (c != 0) {
        c++;
        f.set(o, GameObject::kind_word, c);
        if (c > 1) {
            f.call<exit_through_linked>(o, w);
            return f.ret(0);
        }
    }
    if (f.get(o, GameObject::screen_y) + f.get(o, GameObject::height) < 0 && f.call<view_routine_dispatch>(0u) != 0)
        f.set(o, GameObject::kind_word, 2);
    f.ret(1);
}

// end_test_ground_contact(object): ends on ground contact.
GAME_FUNC(0x80031060, 0x40, end_test_ground_contact) {
    Frame f(rdram, ctx);
    end_when(
        f, [&](uint32_t o) { return work_standing(f, work_of(f, o)); }, function_address<shared_launch_release_rise>);
}
