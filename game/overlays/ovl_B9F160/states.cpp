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

using game::address_of;
using game::GameObject;
using Data = game::SwarmOverlay;
using Work = game::SwarmWork;

GAME_OVERLAY_ADDRESSES();

namespace {

float data_f(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }

// The step that faces the player: 0 with him to the left, 1 otherwise (and
// with no player), as the swarm made by itself starts.
uint32_t step_to_player(const Frame& f, uint32_t o, uint32_t player) {
    return player != 0 && f.get(player, GameObject::local_pos[0]) < f.get(o, GameObject::local_pos[0]) ? 0u : 1u;
}

void set_state(const Frame& f, uint32_t o, uint8_t sub, uint32_t step) {
    f.call<func_80442188>(o, Data::kMode, sub, step);
}

// The state as it stands with another step or sub-state.
void switch_state(const Frame& f, uint32_t o, uint32_t sub, uint32_t step) {
    f.call<func_80442188>(o, f.get(o, GameObject::mode), sub, step);
}

// Into `sub` facing `step`, starting with the data's pair: x along the way
// it faces, y as the data gives it.
void order(const Frame& f, uint32_t o, uint8_t sub, uint32_t step, uint32_t velocity) {
    set_state(f, o, sub, step);
    const float x = data_f(f, velocity);
    f.set(o, GameObject::velocity[0], step == 0 ? -x : x);
    f.set(o, GameObject::velocity[1], data_f(f, velocity + 4));
}

uint32_t player(const Frame& f) { return U32(f.call<func_8004700C>()); }

}  // namespace

// func_8043F46C(swarm): leaves its holder toward the player.
GAME_FUNC(0x8043F46C, 0x98) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    order(f, o, Data::kSwarmSubLeaving, step_to_player(f, o, player(f)), Data::kLeaveVelocity);
}

// func_8043F504(swarm): goes for the player under the default motion.
GAME_FUNC(0x8043F504, 0xE0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    order(f, o, Data::kSwarmSubGoing, step_to_player(f, o, player(f)), Data::kGoVelocity);
    f.set(o, GameObject::motion_routine, address_of<func_800483B8>());
}

// func_8043F5E4(swarm): dives at the player, closing on his height.
GAME_FUNC(0x8043F5E4, 0xE8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = player(f);
    order(f, o, Data::kSwarmSubDiving, step_to_player(f, o, p), Data::kDiveVelocity);
    if (p == 0) return;
    const float dy = f.get(p, GameObject::local_pos[1]) - f.get(o, GameObject::local_pos[1]);
    const float climb = std::clamp(dy / Data::kDiveFrames, -Data::kDiveClimbLimit, Data::kDiveClimbLimit);
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) + climb);
}

// func_8043F6CC(swarm): the next step of its sub-state.
GAME_FUNC(0x8043F6CC, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch_state(f, o, f.get(o, GameObject::sub_state), U32(f.get(o, GameObject::motion_index) + 1));
}

// func_8043F6F4(swarm): circles about the player.
GAME_FUNC(0x8043F6F4, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    order(f, o, Data::kSwarmSubCircling, step_to_player(f, o, player(f)), Data::kCircleVelocity);
}

// func_8043F780(swarm): flees the player, the circling pair turned away.
GAME_FUNC(0x8043F780, 0x94) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    order(f, o, Data::kSwarmSubFleeing, step_to_player(f, o, player(f)) ^ 1u, Data::kCircleVelocity);
}

// func_8043F814(swarm): gathers, facing the player.
GAME_FUNC(0x8043F814, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_state(f, o, Data::kSwarmSubGathering, step_to_player(f, o, player(f)));
}

// func_8043F86C(swarm): hovers, facing the player.
GAME_FUNC(0x8043F86C, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_state(f, o, Data::kSwarmSubHovering, step_to_player(f, o, player(f)));
}

// func_8043F8C4(swarm): the next sub-state, facing as it does. The last
// sub-state of its row has none: one past it would take its routine from
// the next row of the table.
GAME_FUNC(0x8043F8C4, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), next = f.get(o, GameObject::sub_state) + 1u;
    if (next >= Data::kSwarmRoutineRow / 4) return;
    switch_state(f, o, next, U32(f.get(o, GameObject::motion_index)));
}

// func_8043F914(swarm): turns about in its sub-state.
GAME_FUNC(0x8043F914, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch_state(f, o, f.get(o, GameObject::sub_state), U32(f.get(o, GameObject::motion_index)) ^ 1u);
}

// func_8043F93C(swarm): turns to face the player when it faces away; the
// step is set again only then, so its entry does not start over.
GAME_FUNC(0x8043F93C, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t step = step_to_player(f, o, player(f));
    if (step != U32(f.get(o, GameObject::motion_index))) switch_state(f, o, f.get(o, GameObject::sub_state), step);
}

// func_8043F9A0(swarm): on to the next sub-state unless it is held off.
GAME_FUNC(0x8043F9A0, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(f.get(o, GameObject::work), Work::hold_off) == 0) f.call<func_8043F8C4>(o);
}

// func_8043FA00(swarm): where its velocity takes it to the right edge of the
// screen it turns to the player; r2 = 1 when the edge was reached.
GAME_FUNC(0x8043FA00, 0x194) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool at_edge = f.call<func_80047534>(o, GameObject::velocity.at(o), Data::kScreenRight) != 0;
    if (at_edge) f.call<func_8043F93C>(o);
    f.ret(at_edge ? 1 : 0);
}

namespace {

// The frame every state begins with: the first entries let out, and on
// every second frame one more let out and all of them moved; then the
// point follows the swarm.
void step_entries(const Frame& f, uint32_t o) {
    f.call<func_8043F33C>(o);
    if (f.call<func_8043F150>(o) == 1) {
        f.call<func_8043FDF0>(o);
        f.call<func_8043FEAC>(o);
    }
    f.call<func_8043F360>(o);
}

// The humming at the volume the data gives the state.
void hum(const Frame& f, uint32_t o, uint32_t state) {
    const uint32_t volume = f.rd<uint32_t>(overlay_base() + Data::kStateVolumes + 4 * state);
    f.call<func_8043EF80>(o, volume, volume);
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

// func_804411A0(swarm): steers toward the player by half a unit a frame up
// to 2 on each axis; back at its holder or at its point it circles again.
// r2 = 1 when it did.
GAME_FUNC(0x804411A0, 0x11C) {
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
    const bool again = f.call<func_804410DC>(o) == 1 || f.call<func_80440950>(o) == 1;
    if (again) f.call<func_8043F6F4>(o);
    f.ret(again ? 1 : 0);
}

// The states. Carried: the player near sends it off its holder.
GAME_FUNC(0x804407B8, 0x198) {
    Frame f(rdram, ctx);
    run_state<func_804406D0, func_8043F46C>(f, 0);
}

// Going: its speed and the screen edge; the player close, it dives.
GAME_FUNC(0x804409F8, 0x39C) {
    Frame f(rdram, ctx);
    run_state<func_80440E3C, func_8043F5E4, func_8043FBA8, func_8043FA00>(f, 1);
}

// Diving: at its point it circles.
GAME_FUNC(0x80440D94, 0xA8) {
    Frame f(rdram, ctx);
    run_state<func_80440950, func_8043F6F4>(f, 2);
}

// Hovering: the player close, it scatters and flees.
GAME_FUNC(0x80440F08, 0x1D4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_entries(f, o);
    if (f.call<func_80440E3C>(o) == 1) {
        f.call<func_8043FBDC>(o);
        f.call<func_8043F780>(o);
    }
    hum(f, o, 3);
}

// Circling: the control step.
GAME_FUNC(0x804412BC, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_entries(f, o);
    f.call<func_804411A0>(o);
    hum(f, o, 4);
}

// Strayed from its holder, it gathers.
GAME_FUNC(0x80441454, 0x74) {
    Frame f(rdram, ctx);
    run_state<func_804413E0, func_8043F814>(f, 5);
}

// Alone: the player near, it goes for him.
GAME_FUNC(0x804414C8, 0x7C) {
    Frame f(rdram, ctx);
    run_state<func_804406D0, func_8043F504>(f, 6);
}

// Gathering: back at its holder it hovers.
GAME_FUNC(0x80441544, 0x80) {
    Frame f(rdram, ctx);
    run_state<func_804410DC, func_8043F86C>(f, 7);
}

// The player close, it flees.
GAME_FUNC(0x804415C4, 0x8C) {
    Frame f(rdram, ctx);
    run_state<func_80440E3C, func_8043F780>(f, 8);
}

// Resting: only its entries and humming.
GAME_FUNC(0x80441650, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_entries(f, o);
    hum(f, o, 9);
}

// Waiting: on to its next sub-state unless held off.
GAME_FUNC(0x80441690, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step_entries(f, o);
    f.call<func_8043F9A0>(o);
    hum(f, o, 10);
}

// Fleeing: kept on screen; the player gone, it hovers.
GAME_FUNC(0x804416CC, 0xBC) {
    Frame f(rdram, ctx);
    run_state<func_80441330, func_8043F86C, func_8043FA00>(f, 11);
}

// Rising: at its point it turns about.
GAME_FUNC(0x80441788, 0xD4) {
    Frame f(rdram, ctx);
    run_state<func_80440950, func_8043F914, func_8043FBA8>(f, 12);
}

// Leaving: the player near, it dives.
GAME_FUNC(0x8044185C, 0xF0) {
    Frame f(rdram, ctx);
    run_state<func_804406D0, func_8043F5E4, func_8043FBA8>(f, 13);
}

// Falling: strayed from its holder, it gathers.
GAME_FUNC(0x8044194C, 0xEC) {
    Frame f(rdram, ctx);
    run_state<func_804413E0, func_8043F814, func_8043FB94>(f, 14);
}

// The player gone, on to its next sub-state.
GAME_FUNC(0x80441A38, 0xA0) {
    Frame f(rdram, ctx);
    run_state<func_80441330, func_8043F8C4>(f, 15);
}

// Kept on screen; the player close, the next step.
GAME_FUNC(0x80441AD8, 0x110) {
    Frame f(rdram, ctx);
    run_state<func_80440E3C, func_8043F6CC, func_8043FA00>(f, 16);
}
