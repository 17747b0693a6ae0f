// A pooled particle made through a service slot: it stays where it was
// made, plays its animation once and goes at its end or off screen.
#define GAME_SECTION_ROM 0xC257F0u
#define GAME_SECTION_RAM 0x804C6C60u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/step_block.h"
#include "game/records/trail_particle.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using game::TrailParticleOverlay;

GAME_OVERLAY_SECTION(TrailParticleOverlay::kCodeSize);

// Entry: the pool, the service unless the slot is taken, the one kind's init.
GAME_FUNC(0x804C6C60, 0x60, trail_particle_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service(
        f, overlay_base() + TrailParticleOverlay::kPool, overlay_base() + TrailParticleOverlay::kPoolStorage,
        TrailParticleOverlay::kPoolElements, TrailParticleOverlay::kServiceSlot,
        game::address_of<trail_particle_service_make>(), game::address_of<trail_particle_init>());
}

// Init: no motion of its own, mode 1.
GAME_FUNC(0x804C6CC0, 0x48, trail_particle_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + TrailParticleOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<trail_particle_set_mode>(o, 1, 1, 0);
}

// trail_particle_start_entry: the pose entry of the variant's table, its start routine and its pose.
GAME_FUNC(0x804C6D08, 0x78, trail_particle_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + TrailParticleOverlay::kPoseTables);
}

// trail_particle_state_play: Per-frame (mode 1): gone off screen or once the animation has ended.
GAME_FUNC(0x804C6D80, 0x7C, trail_particle_state_play) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<object_on_screen_by_size>(o) == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    const uint32_t step = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    if (step == 0) return;
    const auto ended = static_cast<uint32_t>(f.call_addr(step, o));
    game::kinds::show_step_pose(f, o);
    if (ended == TrailParticleOverlay::kAnimationEnded) f.call<object_tree_release>(o);
}

// Set mode: r5 = mode, r6 = variant.
GAME_FUNC(0x804C6DFC, 0x54, trail_particle_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state_and_entry<trail_particle_start_entry>(
        f, overlay_base() + TrailParticleOverlay::kStateTable, TrailParticleOverlay::kStateRow);
}

// trail_particle_service_make: service (slot 1): r4 = position, r5 = scale (3 x f32) or 0 for the
// kind's own; r2 = the new particle, or 0.
GAME_FUNC(0x804C6E50, 0xA0, trail_particle_service_make) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), scale = f.arg_u32(1);
    const uint32_t o = game::kinds::make_pooled(f, overlay_base() + TrailParticleOverlay::kPool,
                                                TrailParticleOverlay::kKind, TrailParticleOverlay::kIdLow, position);
    if (o == 0) return f.ret(0);
    if (scale != 0) {
        for (uint32_t i = 0; i < 3; i++) GameObject::local_scale.set(rdram, o, i, f.rd<float>(scale + 4 * i));
    }
    f.call<object_pending_add>(o);
    f.ret(o);
}
