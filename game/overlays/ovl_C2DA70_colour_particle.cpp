// A pooled particle made through a service slot in one of the stage's
// colours: it plays its sequence, loses opacity every frame, eases its
// speed and goes when the sequence reaches its last frame value.
#define GAME_SECTION_ROM 0xC2DA70u
#define GAME_SECTION_RAM 0x804D2B10u
#include "game/function.h"
#include "game/records/colour_particle.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::ColourParticleOverlay;
using game::ColourParticleRequest;
using game::GameObject;
using game::ObjectRun;
using game::ObjGfx;

GAME_OVERLAY_SECTION(ColourParticleOverlay::kCodeSize);

// Entry: the pool, the service (in its slot whatever it held), the one
// kind's set-up.
GAME_FUNC(0x804D2B10, 0x50, colour_particle_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service_in_slot(
        f, overlay_base() + ColourParticleOverlay::kPool, overlay_base() + ColourParticleOverlay::kPoolStorage,
        ColourParticleOverlay::kPoolElements, ColourParticleOverlay::kServiceSlot,
        game::address_of<colour_particle_service_make>(), game::address_of<colour_particle_init>());
}

// Set-up: shown, alive, its sequence started, the default motion.
GAME_FUNC(0x804D2B60, 0x64, colour_particle_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + ColourParticleOverlay::kGraphics);
    f.call<colour_particle_set_mode>(o, 0, ColourParticleOverlay::kVariantAlive);
    f.call<colour_particle_start_entry>(o);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, 1);
}

// colour_particle_start_entry: the kind's step entry, its start routine and pose.
GAME_FUNC(0x804D2BC4, 0x54, colour_particle_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_entry_and_pose(f, f.arg_u32(0), overlay_base() + ColourParticleOverlay::kPoseEntry);
}

// colour_particle_run_step: the step routine and the pose it reached; r2 = the frame value shown.
GAME_FUNC(0x804D2C18, 0x4C, colour_particle_run_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call_addr(f.get(GameObject::step_block.at(o), game::ObjStepBlock::routine), o);
    game::kinds::show_step_pose(f, o);
    f.ret(static_cast<int32_t>(f.call<object_steps_frame_value>(o)));
}

// colour_particle_set_colours: (display record, colour index): the entry of the stage's colour table.
GAME_FUNC(0x804D2C64, 0x128, colour_particle_set_colours) {
    Frame f(rdram, ctx);
    const uint32_t table = overlay_base() + ColourParticleOverlay::kColourTables[game::kinds::stage_colour_selector(f)];
    game::kinds::set_gfx_colours(f, f.arg_u32(0), table + ColourParticleOverlay::kColourEntrySize * f.arg_u32(1));
}

// colour_particle_state_gone: mode 0, variant 1: gone.
GAME_FUNC(0x804D2D8C, 0x28, colour_particle_state_gone) {
    Frame f(rdram, ctx);
    game::kinds::release_particle(f);
}

// colour_particle_fade_step: (byte): one fade step.
GAME_FUNC(0x804D2DB4, 0x24, colour_particle_fade_step) {
    Frame f(rdram, ctx);
    game::kinds::fade_step(f);
}

// colour_particle_state_live: mode 0, variant 0: fade, ease, step; hidden and on its way out at the
// sequence's last frame value, however faded it is by then.
GAME_FUNC(0x804D2DD8, 0x88, colour_particle_state_live) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::prim_colour[3],
          static_cast<uint8_t>(f.call<colour_particle_fade_step>(f.get(gfx, ObjGfx::prim_colour[3]))));
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1);
    if (static_cast<int32_t>(f.call<colour_particle_run_step>(o)) != ColourParticleOverlay::kEndFrame) return;
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(ObjectRun::change_flag, 1);
    f.call<colour_particle_set_mode>(o, 0, ColourParticleOverlay::kVariantRelease);
}

// Set mode: r5 = mode, r6 = variant.
GAME_FUNC(0x804D2E60, 0x38, colour_particle_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + ColourParticleOverlay::kStateTable,
                                ColourParticleOverlay::kStateRow);
}

// colour_particle_service_make: service (slot 4): r4 = ColourParticleRequest; r2 = the new particle, or 0.
GAME_FUNC(0x804D2E98, 0x108, colour_particle_service_make) {
    Frame f(rdram, ctx);
    const uint32_t request = f.arg_u32(0);
    const uint32_t o =
        game::kinds::make_particle(f, overlay_base() + ColourParticleOverlay::kPool, ColourParticleOverlay::kId,
                                   ColourParticleRequest::motion.at(request));
    if (o == 0) return f.ret(0);
    f.call<colour_particle_set_colours>(f.get(o, GameObject::gfx), f.get(request, ColourParticleRequest::colour_index));
    f.call<object_pending_add>(o);
    f.ret(o);
}
