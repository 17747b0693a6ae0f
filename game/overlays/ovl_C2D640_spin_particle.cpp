// A pooled particle made through a service slot: it spins, eases its speed,
// drifts by its speed and size, fades over its last frames and goes.
#define GAME_SECTION_ROM 0xC2D640u
#define GAME_SECTION_RAM 0x804D12D0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/particle_request.h"
#include "game/records/spin_particle.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjectRun;
using game::ObjGfx;
using game::SpinParticleOverlay;

GAME_OVERLAY_SECTION(SpinParticleOverlay::kCodeSize);

// Entry: the pool, the service (in its slot whatever it held), the one
// kind's set-up.
GAME_FUNC(0x804D12D0, 0x50, spin_particle_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service_in_slot(
        f, overlay_base() + SpinParticleOverlay::kPool, overlay_base() + SpinParticleOverlay::kPoolStorage,
        SpinParticleOverlay::kPoolElements, SpinParticleOverlay::kServiceSlot,
        game::address_of<spin_particle_service_make>(), game::address_of<spin_particle_init>());
}

// Set-up: shown, alive, moving by its own motion.
GAME_FUNC(0x804D1320, 0x54, spin_particle_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + SpinParticleOverlay::kGraphics);
    f.call<spin_particle_set_mode>(o, 0, SpinParticleOverlay::kVariantAlive);
    f.set(o, GameObject::motion_routine, game::address_of<spin_particle_motion>());
    f.set(ObjectRun::change_flag, 1);
}

// Motion: a smaller particle drifts slower.
GAME_FUNC(0x804D1374, 0xB8, spin_particle_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    for (uint32_t i = 0; i < 3; i++) {
        const float step =
            f.get(o, GameObject::velocity[i]) * (f.get(o, GameObject::local_scale[i]) * SpinParticleOverlay::kPace);
        f.set(o, GameObject::local_pos[i], f.get(o, GameObject::local_pos[i]) + step);
    }
}

// spin_particle_state_gone: mode 0, variant 1: gone.
GAME_FUNC(0x804D142C, 0x28, spin_particle_state_gone) {
    Frame f(rdram, ctx);
    game::kinds::release_particle(f);
}

// spin_particle_fade_step: (byte): one fade step.
GAME_FUNC(0x804D1454, 0x24, spin_particle_fade_step) {
    Frame f(rdram, ctx);
    game::kinds::fade_step(f);
}

// spin_particle_state_live: mode 0, variant 0: fade near the end, ease, spin, count the life down.
GAME_FUNC(0x804D1478, 0xB0, spin_particle_state_live) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t life = f.get(o, GameObject::kind_word);
    if (life < SpinParticleOverlay::kFadeFrames) {
        const uint32_t gfx = f.get(o, GameObject::gfx);
        f.set(gfx, ObjGfx::prim_colour[3],
              static_cast<uint8_t>(f.call<spin_particle_fade_step>(f.get(gfx, ObjGfx::prim_colour[3]))));
    }
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1);
    f.set(o, GameObject::local_rot[2], f.get(o, GameObject::local_rot[2]) + SpinParticleOverlay::kSpin);
    f.set(o, GameObject::kind_word, life - 1);
    if (life == 0) {
        f.set(o, GameObject::hidden, uint8_t{1});
        f.call<spin_particle_set_mode>(o, 0, SpinParticleOverlay::kVariantRelease);
    }
}

// Set mode: r5 = mode, r6 = variant.
GAME_FUNC(0x804D1528, 0x38, spin_particle_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + SpinParticleOverlay::kStateTable, SpinParticleOverlay::kStateRow);
}

// spin_particle_service_make: service (slot 3): r4 = ParticleRequest; r2 = the new particle, or 0.
GAME_FUNC(0x804D1560, 0x110, spin_particle_service_make) {
    Frame f(rdram, ctx);
    const uint32_t o = game::kinds::make_particle(f, overlay_base() + SpinParticleOverlay::kPool,
                                                  SpinParticleOverlay::kId, f.arg_u32(0));
    if (o == 0) return f.ret(0);
    f.set(o, GameObject::kind_word, SpinParticleOverlay::kLife);
    f.set(o, GameObject::state_routine, game::address_of<spin_particle_init>());
    f.call<object_pending_add>(o);
    f.ret(o);
}
