// A drifter that eases along while bobbing up and down, plays its
// animation, and every 200 frames turns round: its facing flips and its
// horizontal target speed changes sign.
#define GAME_SECTION_ROM 0xC69E90u
#define GAME_SECTION_RAM 0x80521E40u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/hovering_drifter.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::HoveringDrifterOverlay;
using game::ObjGfx;
using game::ObjStateEntry;

GAME_OVERLAY_SECTION(HoveringDrifterOverlay::kCodeSize);

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x80521E40, 0x10, hovering_drifter_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<hovering_drifter_init>());
}

// Init: shown, the display data, the default motion, mode 1.
GAME_FUNC(0x80521E50, 0x50, hovering_drifter_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + HoveringDrifterOverlay::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.call<hovering_drifter_set_mode>(o, HoveringDrifterOverlay::kMode);
    f.set(game::ObjectRun::change_flag, 1);
}

// Turn round: the count again from 0, facing and horizontal target flipped;
// the speed itself eases through zero to the new target.
GAME_FUNC(0x80521EA0, 0x34, hovering_drifter_turn_round) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_index, f.get(o, GameObject::motion_index) ^ 1);
    f.set(o, GameObject::pose, f.get(o, GameObject::pose) ^ 1);
    GameObject::target_velocity.set(rdram, o, 0, -GameObject::target_velocity.get(rdram, o, 0));
}

// Per-frame: animate, count to the turn, ease both speeds; the vertical
// target flips each time the speed reaches it, which makes the bobbing.
GAME_FUNC(0x80521ED4, 0x80, hovering_drifter_state_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<hovering_drifter_run_step>(o);
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames == HoveringDrifterOverlay::kReverseFrames) f.call<hovering_drifter_turn_round>(o);
    const uint32_t v = GameObject::velocity.at(o);
    f.call<velocity_component_approach>(v, 0u);
    if (f.call<velocity_component_approach>(v, 1u) != 0)
        GameObject::target_velocity.set(rdram, o, 1, -GameObject::target_velocity.get(rdram, o, 1));
}

// hovering_drifter_start_entry: the step entry the descriptor names, its start routine and its pose.
GAME_FUNC(0x80521F54, 0x6C, hovering_drifter_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto n = static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    game::kinds::start_entry_and_pose(f, o,
                                      overlay_base() + HoveringDrifterOverlay::kEntries + ObjStateEntry::kSize * n);
}

// Animation: the step routine, when there is one, and its pose.
GAME_FUNC(0x80521FC0, 0x54, hovering_drifter_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// Mode change: r5 = mode; its routine, the descriptor, the starting
// vertical speed (a negative zero of the speeds made positive) and the
// step entry.
GAME_FUNC(0x80522014, 0x7C, hovering_drifter_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::restart_mode_routine(f, o, f.arg_u32(1), overlay_base() + HoveringDrifterOverlay::kStateTable);
    f.set(o, GameObject::motion_index, 0);
    f.call<object_motion_params_load>(o, overlay_base() + HoveringDrifterOverlay::kMotion);
    GameObject::velocity.set(rdram, o, 1, f.rd<float>(overlay_base() + HoveringDrifterOverlay::kStartSpeedY));
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    f.call<hovering_drifter_start_entry>(o);
}
