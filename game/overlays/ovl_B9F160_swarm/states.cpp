// The swarm's states, its orders and its step switches: each state steps
// the entries, hums and takes its order when its test is met; an order
// chooses the sub-state, the way it faces there (step 0 left, 1 right) and
// the velocity it starts with.
#define GAME_SECTION_ROM 0xB9F160u
#define GAME_SECTION_RAM 0x8043EF00u
#include <algorithm>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/swarm.h"
#include "overlays/object_helpers.h"

using game::address_of;
using game::GameObject;
using Data = game::SwarmOverlay;
using Work = game::SwarmWork;

GAME_OVERLAY_ADDRESSES();

namespace {

// The step that faces the player: 0 with him to the left, 1 otherwise (and
// with no player), as the swarm made by itself starts.
uint32_t step_to_player(const Frame& f, uint32_t o, uint32_t player) {
    return player != 0 && f.get(player, GameObject::local_pos[0]) < f.get(o, GameObject::local_pos[0]) ? 0u : 1u;
}

void set_state(const Frame& f, uint32_t o, uint8_t sub, uint32_t step) {
    f.call<swarm_set_state>(o, Data::kMode, sub, step);
}

// The state as it stands with another step or sub-state.
void switch_state(const Frame& f, uint32_t o, uint32_t sub, uint32_t step) {
    f.call<swarm_set_state>(o, f.get(o, GameObject::mode), sub, step);
}

// Into `sub` facing `step`, starting with the data's pair: x along the way
// it faces, y as the data gives it.
void order(const Frame& f, uint32_t o, uint8_t sub, uint32_t step, uint32_t velocity) {
    set_state(f, o, sub, step);
    const float x = overlay_f32(f, velocity);
    f.set(o, GameObject::velocity[0], step == 0 ? -x : x);
    f.set(o, GameObject::velocity[1], overlay_f32(f, velocity + 4));
}

}  // namespace

// swarm_order_leave(swarm): leaves its holder toward the player.
GAME_FUNC(0x8043F46C, 0x98, swarm_order_leave) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    order(f, o, Data::kSwarmSubLeaving, step_to_player(f, o, player(f)), Data::kLeaveVelocity);
}

// swarm_order_go(swarm): goes for the player under the default motion.
GAME_FUNC(0x8043F504, 0xE0, swarm_order_go) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    order(f, o, Data::kSwarmSubGoing, step_to_player(f, o, player(f)), Data::kGoVelocity);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
}

// swarm_order_dive(swarm): dives at the player, closing on his height.
GAME_FUNC(0x8043F5E4, 0xE8, swarm_order_dive) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = player(f);
    order(f, o, Data::kSwarmSubDiving, step_to_player(f, o, p), Data::kDiveVelocity);
    if (p == 0) return;
    const float dy = f.get(p, GameObject::local_pos[1]) - f.get(o, GameObject::local_pos[1]);
    const float climb = std::clamp(dy / Data::kDiveFrames, -Data::kDiveClimbLimit, Data::kDiveClimbLimit);
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) + climb);
}

// swarm_order_next_step(swarm): the next step of its sub-state.
GAME_FUNC(0x8043F6CC, 0x28, swarm_order_next_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch_state(f, o, f.get(o, GameObject::sub_state), U32(f.get(o, GameObject::motion_index) + 1));
}

// swarm_order_circle(swarm): circles about the player.
GAME_FUNC(0x8043F6F4, 0x8C, swarm_order_circle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    order(f, o, Data::kSwarmSubCircling, step_to_player(f, o, player(f)), Data::kCircleVelocity);
}

// swarm_order_flee(swarm): flees the player, the circling pair turned away.
GAME_FUNC(0x8043F780, 0x94, swarm_order_flee) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    order(f, o, Data::kSwarmSubFleeing, step_to_player(f, o, player(f)) ^ 1u, Data::kCircleVelocity);
}

// swarm_order_gather(swarm): gathers, facing the player.
GAME_FUNC(0x8043F814, 0x58, swarm_order_gather) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_state(f, o, Data::kSwarmSubGathering, step_to_player(f, o, player(f)));
}

// swarm_order_hover(swarm): hovers, facing the player.
GAME_FUNC(0x8043F86C, 0x58, swarm_order_hover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_state(f, o, Data::kSwarmSubHovering, step_to_player(f, o, player(f)));
}

// swarm_order_next_sub_state(swarm): the next sub-state, facing as it does. The last
// sub-state of its row has none: one past it would take its routine from
// the next row of the table.
GAME_FUNC(0x8043F8C4, 0x50, swarm_order_next_sub_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), next = f.get(o, GameObject::sub_state) + 1u;
    if (next >= Data::kSwarmRoutineRow / 4) return;
    switch_state(f, o, next, U32(f.get(o, GameObject::motion_index)));
}

// swarm_order_turn_about(swarm): turns about in its sub-state.
GAME_FUNC(0x8043F914, 0x28, swarm_order_turn_about) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch_state(f, o, f.get(o, GameObject::sub_state), U32(f.get(o, GameObject::motion_index)) ^ 1u);
}

// swarm_order_face_player(swarm): turns to face the player when it faces away; the
// step is set again only then, so its entry does not start over.
GAME_FUNC(0x8043F93C, 0x64, swarm_order_face_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t step = step_to_player(f, o, player(f));
    if (step != U32(f.get(o, GameObject::motion_index))) switch_state(f, o, f.get(o, GameObject::sub_state), step);
}

// swarm_order_next_unless_held(swarm): on to the next sub-state unless it is held off.
GAME_FUNC(0x8043F9A0, 0x60, swarm_order_next_unless_held) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(f.get(o, GameObject::work), Work::hold_off) == 0) f.call<swarm_order_next_sub_state>(o);
}

// swarm_screen_edge_turn(swarm): where its velocity takes it to the right edge of the
// screen it turns to the player; r2 = 1 when the edge was reached.
GAME_FUNC(0x8043FA00, 0x194, swarm_screen_edge_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool at_edge = f.call<object_right_edge_test>(o, GameObject::velocity.at(o), Data::kScreenRight) != 0;
    if (at_edge) f.call<swarm_order_face_player>(o);
    f.ret(at_edge ? 1 : 0);
}

namespace {

// The frame every state begins with: the first entries let out, and on
// every second frame one more let out and all of them moved; then the
// point follows the swarm.
void step_entries(const Frame& f, uint32_t o) {
    f.call<swarm_let_out_first>(o);
    if (f.call<swarm_frame_gate>(o) == 1) {
        f.call<swarm_let_out_next>(o);
        f.call<swarm_move_entries>(o);
    }
    f.call<swarm_point_follow>(o);
}

// The humming at the volume the data gives the state.
void hum(const Frame& f, uint32_t o, uint32_t state) {
    const uint32_t volume = f.rd<uint32_t>(overlay_base() + Data::kStateVolumes + 4 * state);
    f.call<swarm_hum>(o, volume, volume);
}

// A state routine: the entries' frame, the state's own steps, its order
// once its test answers 1, and its humming. `state` numbers the routine
// in the order of their code.
template <auto Test, auto Order, auto... Own>
void run_state(const Frame& f, uint32_t state) {
    const uint32_t o = f.arg_u32(0);
    step_entries(f, o);
    (f.call<Own>(o), ...);
    if (f.call<Test>(o) == 1) f.call<Order>(o);
    hum(f, o, state);
}

}  // namespace

// swarm_steer_to_player(swarm): steers toward the player by half a unit a frame up
// to 2 on each axis; back at its holder or at its point it circles again.
// r2 = 1 when it did.
GAME_FUNC(0x804411A0, 0x11C, swarm_steer_to_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = player(f);
    if (p != 0) {
        for (uint32_t axis = 0; axis < 2; axis++) {
            const float d = f.get(p, GameObject::world_pos[axis]) - f.get(o, GameObject::world_pos[axis]);
            const float pull = d > 0.0f ? Data::kSteerStep : d < 0.0f ? -Data::kSteerStep : 0.0f;
            const float v = f.get(o, GameObject::velocity[axis]) + pull;
            f.set(o, GameObject::velocity[axis], std::clamp(v, -Data::kSteerLimit, Data::kSteerLimit));
        }
    }
    const bool again = f.call<swarm_back_at_holder>(o) == 1 || f.call<swarm_at_point>(o) == 1;
    if (again) f.call<swarm_order_circle>(o);
    f.ret(again ? 1 : 0);
}

// swarm_state_carried: the states. Carried: the player near sends it off its holder.
GAME_FUNC(0x804407B8, 0x198, swarm_state_carried) {
    Frame f(rdram, ctx);
    run_state<swarm_player_in_far_window, swarm_order_leave>(f, 0);
}

// Going: its speed and the screen edge; the player close, it dives.
GAME_FUNC(0x804409F8, 0x39C, swarm_state_going) {
    Frame f(rdram, ctx);
    run_state<swarm_player_in_mid_window, swarm_order_dive, swarm_vertical_toward_target, swarm_screen_edge_turn>(f, 1);
}

// Diving: at its point it circles.
GAME_FUNC(0x80440D94, 0xA8, swarm_state_diving) {
    Frame f(rdram, ctx);
    run_state<swarm_at_point, swarm_order_circle>(f, 2);
}

// Hovering: the player close, it scatters and flees.
GAME_FUNC(0x80440F08, 0x1D4, swarm_state_hovering) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_entries(f, o);
    if (f.call<swarm_player_in_mid_window>(o) == 1) {
        f.call<swarm_scatter_entries>(o);
        f.call<swarm_order_flee>(o);
    }
    hum(f, o, 3);
}

// Circling: the control step.
GAME_FUNC(0x804412BC, 0x74, swarm_state_circling) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_entries(f, o);
    f.call<swarm_steer_to_player>(o);
    hum(f, o, 4);
}

// swarm_state_stray_check: strayed from its holder, it gathers.
GAME_FUNC(0x80441454, 0x74, swarm_state_stray_check) {
    Frame f(rdram, ctx);
    run_state<swarm_strayed_from_holder, swarm_order_gather>(f, 5);
}

// Alone: the player near, it goes for him.
GAME_FUNC(0x804414C8, 0x7C, swarm_state_alone) {
    Frame f(rdram, ctx);
    run_state<swarm_player_in_far_window, swarm_order_go>(f, 6);
}

// Gathering: back at its holder it hovers.
GAME_FUNC(0x80441544, 0x80, swarm_state_gathering) {
    Frame f(rdram, ctx);
    run_state<swarm_back_at_holder, swarm_order_hover>(f, 7);
}

// swarm_state_flee_check: the player close, it flees.
GAME_FUNC(0x804415C4, 0x8C, swarm_state_flee_check) {
    Frame f(rdram, ctx);
    run_state<swarm_player_in_mid_window, swarm_order_flee>(f, 8);
}

// Resting: only its entries and humming.
GAME_FUNC(0x80441650, 0x40, swarm_state_resting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_entries(f, o);
    hum(f, o, 9);
}

// Waiting: on to its next sub-state unless held off.
GAME_FUNC(0x80441690, 0x3C, swarm_state_waiting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_entries(f, o);
    f.call<swarm_order_next_unless_held>(o);
    hum(f, o, 10);
}

// Fleeing: kept on screen; the player gone, it hovers.
GAME_FUNC(0x804416CC, 0xBC, swarm_state_fleeing) {
    Frame f(rdram, ctx);
    run_state<swarm_player_out_of_far_window, swarm_order_hover, swarm_screen_edge_turn>(f, 11);
}

// Rising: at its point it turns about.
GAME_FUNC(0x80441788, 0xD4, swarm_state_rising) {
    Frame f(rdram, ctx);
    run_state<swarm_at_point, swarm_order_turn_about, swarm_vertical_toward_target>(f, 12);
}

// Leaving: the player near, it dives.
GAME_FUNC(0x8044185C, 0xF0, swarm_state_leaving) {
    Frame f(rdram, ctx);
    run_state<swarm_player_in_far_window, swarm_order_dive, swarm_vertical_toward_target>(f, 13);
}

// Falling: strayed from its holder, it gathers.
GAME_FUNC(0x8044194C, 0xEC, swarm_state_falling) {
    Frame f(rdram, ctx);
    run_state<swarm_strayed_from_holder, swarm_order_gather, swarm_vertical_accelerate>(f, 14);
}

// swarm_state_until_player_gone: the player gone, on to its next sub-state.
GAME_FUNC(0x80441A38, 0xA0, swarm_state_until_player_gone) {
    Frame f(rdram, ctx);
    run_state<swarm_player_out_of_far_window, swarm_order_next_sub_state>(f, 15);
}

// swarm_state_kept_on_screen: kept on screen; the player close, the next step.
GAME_FUNC(0x80441AD8, 0x110, swarm_state_kept_on_screen) {
    Frame f(rdram, ctx);
    run_state<swarm_player_in_mid_window, swarm_order_next_step, swarm_screen_edge_turn>(f, 16);
}
