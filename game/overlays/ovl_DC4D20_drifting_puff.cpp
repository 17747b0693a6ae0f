// The drifting puff: made by its spawner service from a source object, it
// leaves along a heading, is deflected sideways once by chance, turns to
// face where it moves, grows and fades, and goes when it has faded. The
// puffs live in the overlay's own pool.
#define GAME_SECTION_ROM 0xDC4D20u
#define GAME_SECTION_RAM 0x8069EF70u
#include <bit>

#include "game/function.h"
#include "game/records/drifting_puff.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using Data = game::DriftingPuffOverlay;
using Work = game::DriftingPuffWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

float image_f(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
uint32_t opacity_of(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::gfx), ObjGfx::prim_colour[3]); }
float heading_of(const Frame& f, uint32_t o) { return f.get(game::work_of(f, o), Work::heading); }

}  // namespace

// Entry: the pool and the spawner service, on every call; the one init.
GAME_FUNC(0x8069EF70, 0x50, drifting_puff_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service(f, overlay_base() + Data::kPool, overlay_base() + Data::kPoolStorage,
                                       Data::kPoolElements, Data::kSpawnerSlot, game::address_of<drifting_puff_spawn>(),
                                       game::address_of<drifting_puff_init>());
}

// Each frame: gone once faded; else fainter, turning a degree a frame toward
// where it moves, and growing.
GAME_FUNC(0x8069EFC0, 0x1C8, drifting_puff_update) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), gfx = f.get(o, GameObject::gfx);
    const uint32_t opacity = f.get(gfx, ObjGfx::prim_colour[3]);
    if (opacity < Data::kFadeStep) {
        f.call<object_tree_release>(o);
        return;
    }
    f.set(gfx, ObjGfx::prim_colour[3], static_cast<uint8_t>(opacity - Data::kFadeStep));
    const float moving = 180.0f *
                             f.call_f<fatan2>(f.get(o, GameObject::velocity[1]), -f.get(o, GameObject::velocity[0])) /
                             image_f(f, Data::kHalfTurn) +
                         90.0f;
    const float angle = f.get(o, GameObject::local_rot[2]);
    float d = moving - angle;
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d <= -180.0f) {
        d += 360.0f;
    }
    if (f.call_f<float_absolute>(d) < Data::kTurnStep) {
        f.set(o, GameObject::local_rot[2], moving);
    } else {
        f.set(o, GameObject::local_rot[2], d > 0.0f ? angle + Data::kTurnStep : angle - Data::kTurnStep);
    }
    const uint32_t w = game::work_of(f, o);
    float growth = f.get(w, Work::growth) + image_f(f, Data::kGrowthStep);
    if (growth > 1.0f) growth = 1.0f;
    f.set(w, Work::growth, growth);
    f.set(o, GameObject::local_scale[0], image_f(f, Data::kScaleX) * growth + image_f(f, Data::kScaleX + 4));
    f.set(o, GameObject::local_scale[1], image_f(f, Data::kScaleY) * growth + image_f(f, Data::kScaleY + 4));
}

GAME_FUNC(0x8069F188, 0x40, drifting_puff_state_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.call<drifting_puff_update>(o);
}

// The first frames: once it has faded a little, one sideways deflection by
// chance, and then it drifts.
GAME_FUNC(0x8069F1C8, 0x100, drifting_puff_state_leave) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (opacity_of(f, o) < Data::kDeflectBelow) {
        const float h = heading_of(f, o);
        const float c = f.call_f<angle_cosine>(h), s = f.call_f<angle_sine>(h);
        const float ac = f.call_f<float_absolute>(c), as = f.call_f<float_absolute>(s);
        const auto n = static_cast<uint32_t>(f.call<random_next>());
        const float d = image_f(f, Data::kDeflections + 4 * (n & 7));
        f.set(o, GameObject::target_velocity[0], f.get(o, GameObject::target_velocity[0]) + d * c);
        f.set(o, GameObject::target_velocity[1], f.get(o, GameObject::target_velocity[1]) + d * s);
        f.set(o, GameObject::velocity_step[0],
              f.get(o, GameObject::velocity_step[0]) + image_f(f, Data::kDeflectSteps) * ac);
        f.set(o, GameObject::velocity_step[1],
              f.get(o, GameObject::velocity_step[1]) + image_f(f, Data::kDeflectSteps + 4) * as);
        f.set(o, GameObject::state_routine, game::address_of<drifting_puff_state_drift>());
    }
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.call<drifting_puff_update>(o);
}

// Init: opaque, its speed along the heading the spawner gave, facing it.
GAME_FUNC(0x8069F2C8, 0x124, drifting_puff_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), gfx = f.get(o, GameObject::gfx), w = game::work_of(f, o);
    f.set(gfx, ObjGfx::prim_colour[3], Data::kFullOpacity);
    f.set(o, GameObject::fullness, 255);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::mode, Data::kMode);
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, game::address_of<drifting_puff_state_leave>());
    f.set(o, GameObject::hidden, uint8_t{0});
    const float h = f.get(w, Work::heading), speed = f.get(w, Work::speed);
    const float s = f.call_f<angle_sine>(h), c = f.call_f<angle_cosine>(h);
    const float as = f.call_f<float_absolute>(s), ac = f.call_f<float_absolute>(c);
    f.set(o, GameObject::velocity[0], speed * s);
    f.set(o, GameObject::velocity[1], -speed * c);
    f.set(o, GameObject::target_velocity[0], image_f(f, Data::kStartTargets) * s);
    f.set(o, GameObject::target_velocity[1], image_f(f, Data::kStartTargets + 4) * c);
    f.set(o, GameObject::velocity_step[0], as * image_f(f, Data::kStartStep));
    f.set(o, GameObject::velocity_step[1], image_f(f, Data::kStartStep) * ac);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::local_rot[2], -h);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// (puff, heading bits, speed bits).
GAME_FUNC(0x8069F3EC, 0x20, drifting_puff_fill_work) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(0));
    f.set(w, Work::heading, f.arg_word_f(1));
    f.set(w, Work::speed, f.arg_word_f(2));
    f.set(w, Work::growth, 0.0f);
}

// Spawner (source, heading bits, speed bits): a puff at the source, a
// little in front of it and scaled with it; r2 = the puff, 0 when the pool
// is full or it could not have its work.
GAME_FUNC(0x8069F40C, 0xE4, drifting_puff_spawn) {
    Frame f(rdram, ctx);
    const uint32_t source = f.arg_u32(0), heading = f.arg_u32(1), speed = f.arg_u32(2);
    const float z = f.get(source, GameObject::world_pos[2]) + image_f(f, Data::kDepth);
    const auto p = static_cast<uint32_t>(f.call<pool_object_create>(
        overlay_base() + Data::kPool, Data::kId, std::bit_cast<uint32_t>(f.get(source, GameObject::world_pos[0])),
        std::bit_cast<uint32_t>(f.get(source, GameObject::world_pos[1])), std::bit_cast<uint32_t>(z)));
    if (p == 0) return f.ret(0u);
    if (f.get(p, GameObject::work) == 0) {
        const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(p, Work::kSize));
        f.set(p, GameObject::work, w);
        if (w == 0) {
            f.call<object_destroy>(p);
            return f.ret(0u);
        }
    }
    f.call<drifting_puff_fill_work>(p, heading, speed);
    f.set(p, GameObject::local_scale[0], f.get(source, GameObject::local_scale[0]) * image_f(f, Data::kSourceScale));
    f.set(p, GameObject::local_scale[1],
          f.get(source, GameObject::local_scale[1]) * image_f(f, Data::kSourceScale + 4));
    f.call<object_pending_add>(p);
    f.ret(p);
}
