// The swarm's orders and step switches: which sub-state it goes to, the way
// it faces there (step 0 left, 1 right) and the velocity it starts with.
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
// it faces, y as it stands.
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

// func_8043F8C4(swarm): the next sub-state, facing as it does.
GAME_FUNC(0x8043F8C4, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch_state(f, o, f.get(o, GameObject::sub_state) + 1u, U32(f.get(o, GameObject::motion_index)));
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
