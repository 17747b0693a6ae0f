// An object whose width pulses about its origin (its x scale swings between
// two factors of its base scale and its offset with it) while it plays its
// animation; the mode its creator set chooses whether it pulses.
#define GAME_SECTION_ROM 0xC63C80u
#define GAME_SECTION_RAM 0x80517110u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/mode_table_kinds.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ModeTableKind;
using game::ObjGfx;
using game::PulsingOverlay;
using game::PulsingWork;

GAME_OVERLAY_SECTION(PulsingOverlay::kCodeSize);

namespace {}  // namespace

// Entry: the init, whatever the kind.
GAME_FUNC(0x80517110, 0x10, pulsing_object_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<pulsing_object_init>());
}

// pulsing_object_run_step: the step routine, then its pose.
GAME_FUNC(0x80517120, 0x54, pulsing_object_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// Per-frame: the animation only.
GAME_FUNC(0x80517174, 0x20, pulsing_object_state_animate) {
    Frame f(rdram, ctx);
    f.call<pulsing_object_run_step>(f.arg_u32(0));
}

// Per-frame: the pulse, then the animation.
GAME_FUNC(0x80517194, 0x84, pulsing_object_state_pulse) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<velocity_component_approach>(GameObject::velocity.at(o), PulsingOverlay::kPulseAxis) == 1) {
        const auto target = GameObject::target_velocity[PulsingOverlay::kPulseAxis];
        f.set(o, target, overlay_f32(f, PulsingOverlay::kPulseSum) - f.get(o, target));
    }
    const float factor = f.get(o, GameObject::velocity[PulsingOverlay::kPulseAxis]);
    f.set(o, GameObject::local_scale[0], f.get(o, GameObject::base_scale[0]) * factor);
    f.set(o, GameObject::local_pos[0],
          f.get(f.get(o, GameObject::work), PulsingWork::origin_x) * f.get(o, GameObject::local_scale[0]));
    f.call<pulsing_object_run_step>(o);
}

// Init: the work, the mode the creator set, the pulse from rest; an object
// without work goes at once.
GAME_FUNC(0x80517218, 0xA8, pulsing_object_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, PulsingWork::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work, w);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + PulsingOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.call<pulsing_object_set_mode>(o, f.get(o, GameObject::mode));
    f.set(o, GameObject::target_velocity[PulsingOverlay::kPulseAxis], overlay_f32(f, PulsingOverlay::kFirstTarget));
    f.set(o, GameObject::velocity_step[PulsingOverlay::kPulseAxis], overlay_f32(f, PulsingOverlay::kPulseStep));
    f.set(o, GameObject::velocity[PulsingOverlay::kPulseAxis], 1.0f);
    f.set(o, GameObject::fullness, 255);
    f.set(w, PulsingWork::origin_x, f.get(o, GameObject::local_pos[0]));
    f.set(o, GameObject::motion_routine, 0u);
}

// pulsing_object_set_motion: (object, facing n): descriptor n of the mode's list.
GAME_FUNC(0x805172C0, 0x5C, pulsing_object_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_motion(f, overlay_base() + PulsingOverlay::kMotions);
}

// pulsing_object_start_entry: the step entry the descriptor's word 0 names.
GAME_FUNC(0x8051731C, 0x6C, pulsing_object_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto index = static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    game::kinds::start_entry_and_pose(f, o,
                                      overlay_base() + PulsingOverlay::kEntries + game::ObjStateEntry::kSize * index);
}

// Set mode: r5 = mode.
GAME_FUNC(0x80517388, 0x58, pulsing_object_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_state<pulsing_object_set_motion, pulsing_object_start_entry>(
        f, overlay_base() + PulsingOverlay::kStateTable, ModeTableKind::kFacing);
}
