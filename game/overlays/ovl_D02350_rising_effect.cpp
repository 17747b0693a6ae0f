// A short effect made through a service slot from the overlay's pool of
// five: it drifts upward while it shows its eight pictures, ten frames
// each, and is gone. The spawn may give it a scale and one of three looks.
#define GAME_SECTION_ROM 0xD02350u
#define GAME_SECTION_RAM 0x805CFF70u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/rising_effect.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::MotionDescriptor;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjKindDesc;
using game::RisingEffectOverlay;

GAME_OVERLAY_SECTION(RisingEffectOverlay::kCodeSize);

namespace {

uint32_t at(uint32_t offset) { return overlay_base() + offset; }

}  // namespace

// Entry: the pool at every load (the pool core keeps a registered pool's
// objects), the spawn service unless the slot is taken.
GAME_FUNC(0x805CFF70, 0x60, rising_effect_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service(f, at(RisingEffectOverlay::kPool), at(RisingEffectOverlay::kPoolStorage),
                                       RisingEffectOverlay::kPoolElements, RisingEffectOverlay::kServiceSlot,
                                       game::address_of<rising_effect_spawn>(), game::address_of<rising_effect_init>());
}

// Motion: (object, n) descriptor n of the overlay's list.
GAME_FUNC(0x805CFFD0, 0x40, rising_effect_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(o, at(RisingEffectOverlay::kMotions) + MotionDescriptor::kSize * n);
}

// Per frame: the rise eased toward its limit, a picture each ten frames,
// released when the eighth has shown.
GAME_FUNC(0x805D0010, 0x7C, rising_effect_state_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    if (f.get(o, GameObject::kind_word) == RisingEffectOverlay::kFramesPerPicture) {
        f.set(o, GameObject::kind_word, 0);
        const auto picture = static_cast<uint16_t>(f.get(o, GameObject::frame_id) + 1);
        f.set(o, GameObject::frame_id, picture);
        if (picture == RisingEffectOverlay::kPictures) f.call<object_tree_release>(o);
    }
    f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
}

GAME_FUNC(0x805D008C, 0x70, rising_effect_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, at(RisingEffectOverlay::kGraphics));
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, 1);
    f.call<rising_effect_set_mode>(o, RisingEffectOverlay::kMode, 0u, 0u);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(o, GameObject::velocity[1], RisingEffectOverlay::kRiseSpeed);
}

// Set mode: (object, mode, sub-state, descriptor); the table has one word
// per row, the row being mode + sub-state.
GAME_FUNC(0x805D00FC, 0x58, rising_effect_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), motion = f.arg_u32(3);
    game::kinds::set_table_state(f, at(RisingEffectOverlay::kStateTable));
    f.call<rising_effect_set_motion>(o, motion);
}

// Spawn (slot 19): (position, scale triple or 0, variant) an effect from
// the pool, listed; variants 1 and 2 take the kind's second and third
// look. r2 = it, or 0 when no instance number or element is free.
GAME_FUNC(0x805D0154, 0xFC, rising_effect_spawn) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), scale = f.arg_u32(1), variant = f.arg_u32(2);
    const uint32_t o =
        game::kinds::make_pooled(f, at(RisingEffectOverlay::kPool), RisingEffectOverlay::kKind, 0, position);
    if (o == 0) return f.ret(0);
    const uint32_t look = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data);
    if (scale != 0)
        for (uint32_t i = 0; i < 3; i++)
            f.wr<uint32_t>(GameObject::local_scale.at(o, i), f.rd<uint32_t>(scale + 4 * i));
    f.call<object_pending_add>(o);
    if (variant == 1 || variant == 2)
        f.call<object_palette_select>(o, look + RisingEffectOverlay::kVariantSelectorStep * variant);
    f.ret(o);
}
