// The swarm overlay: the holder kind that carries the swarm and reacts to
// the partner's touch, and the swarm kind's state tables and sound.
#define GAME_SECTION_ROM 0xB9F160u
#define GAME_SECTION_RAM 0x8043EF00u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/probes.h"
#include "game/records/swarm.h"
#include "overlays/kind_routines.h"

using game::address_of;
using game::GameObject;
using Data = game::SwarmOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

// func_8043EF40(swarm): its table sound stopped while it holds a column.
GAME_FUNC(0x8043EF40, 0x40) {
    Frame f(rdram, ctx);
    const int16_t column = f.get(f.arg_u32(0), GameObject::sound_column);
    if (column != Data::kNoColumn) f.call<func_80067878>(Data::kSwarmSound, column);
}

// func_8043F054(swarm): removal; the sound before the default teardown.
GAME_FUNC(0x8043F054, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8043EF40>(o);
    f.call<func_80045BD8>(o);
}

// func_8043F07C(swarm): the state entry of its sub-state.
GAME_FUNC(0x8043F07C, 0x78) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry(f, overlay_base() + Data::kSwarmEntries);
}

// func_8043F0F4(swarm, step): the step's motion descriptor.
GAME_FUNC(0x8043F0F4, 0x5C) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kSwarmMotions);
}

// func_80442188(swarm, mode, sub-state, step): the swarm's state setter.
GAME_FUNC(0x80442188, 0x74) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<func_8043F0F4, func_8043F07C>(f, overlay_base() + Data::kSwarmRoutines,
                                                               Data::kSwarmRoutineRow);
}

// func_804421FC(holder, step): the step's motion descriptor.
GAME_FUNC(0x804421FC, 0x5C) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kHolderMotions);
}

// func_80442258(holder): the state entry of its sub-state.
GAME_FUNC(0x80442258, 0x78) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry(f, overlay_base() + Data::kHolderEntries);
}

// func_804422D0(holder, other, -, -): the armed holder touched by the
// partner in his layered mode hands him on, sounds, and lets him go.
GAME_FUNC(0x804422D0, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != game::ObjId::kPartnerKind) return;
    if (f.get(other, GameObject::mode) != Data::kToucherMode || f.get(o, GameObject::sub_state) != Data::kSubArmed) return;
    f.set(o, GameObject::sub_state, Data::kSubTouched);
    const uint32_t value = f.rd<uint32_t>(f.get(other, GameObject::work) + 0x10);
    // The hand-over routine is another overlay's; with none set there is no
    // one to hand him to.
    const uint32_t handler = f.get(Data::touch_handler);
    if (handler != 0) f.call_addr(handler, other, value);
    const uint32_t args =
        U32(f.call<func_80067D5C>(value + 1, f.get(other, GameObject::screen_x), f.get(other, GameObject::screen_y)));
    f.call<func_80067818>(Data::kTouchSound, args);
    f.call<func_800447C8>(other);
}

// func_80442380(holder): the touch callback into the probe header.
GAME_FUNC(0x80442380, 0x18) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), game::ObjProbeSet::header);
    f.set(header, game::ProbeHeader::contact_routine, address_of<func_804422D0>());
}

// func_80442398(holder): the step routine of +0x160 when one is set; r2 its
// result, else 0.
GAME_FUNC(0x80442398, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t routine = f.get(GameObject::step_block.at(f.arg_u32(0)), game::ObjStepBlock::routine);
    f.ret(routine != 0 ? U32(f.call_addr(routine, f.arg_u32(0))) : 0u);
}

// func_804424DC(holder): r2 = 1 while the player is within the window ahead
// of it: up to 120 to its left, 120 above or below.
GAME_FUNC(0x804424DC, 0xA8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = U32(f.call<func_8004700C>());
    if (p == 0) return f.ret(0);
    const float dx = f.get(p, GameObject::local_pos[0]) - f.get(o, GameObject::local_pos[0]);
    const float dy = f.get(p, GameObject::local_pos[1]) - f.get(o, GameObject::local_pos[1]);
    f.ret(dx > -Data::kWindow && dx <= 0.0f && dy >= -Data::kWindow && dy < Data::kWindow ? 1 : 0);
}

// func_80442584(holder): armed once the player comes into its window.
GAME_FUNC(0x80442584, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_804424DC>(o) == 1) f.call<func_8044284C>(o, Data::kMode, Data::kSubArmed, 0u);
}

// func_8044263C(holder): armed when its step routine answers 1.
GAME_FUNC(0x8044263C, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_80442398>(o) == 1) f.call<func_8044284C>(o, Data::kMode, Data::kSubArmed, 0u);
}

// func_8044284C(holder, mode, sub-state, step): the holder's state setter.
GAME_FUNC(0x8044284C, 0x60) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<func_804421FC, func_80442258>(f, overlay_base() + Data::kHolderRoutines,
                                                               Data::kHolderRoutineRow);
}
