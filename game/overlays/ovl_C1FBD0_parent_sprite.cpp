// A sprite living as the child of another object: it copies the parent's
// scale and opacity every frame and places itself from the parent's facing
// and height.
#define GAME_SECTION_ROM 0xC1FBD0u
#define GAME_SECTION_RAM 0x804C0110u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/parent_sprite.h"

using game::GameObject;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjWork;
using game::ParentSpriteOverlay;

GAME_OVERLAY_SECTION(ParentSpriteOverlay::kCodeSize);

namespace {

// The parent, or 0 once it is gone: the sprite then releases itself, since
// every step below reads the parent.
uint32_t parent_or_release(const game::Frame& f, uint32_t o) {
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0) f.call<object_tree_release>(o);
    return parent;
}

}  // namespace

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x804C0110, 0x10, parent_sprite_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<parent_sprite_init>());
}

// Init: variant 1 under a parent of the compensated kind, else variant 0.
GAME_FUNC(0x804C0120, 0x68, parent_sprite_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + ParentSpriteOverlay::kGraphics);
    f.set(o, GameObject::hidden, 0);
    const uint32_t parent = parent_or_release(f, o);
    if (parent == 0) return;
    const uint32_t variant =
        f.get(parent, GameObject::kind_code) == ParentSpriteOverlay::kCompensatedParentKind ? 1 : 0;
    f.call<parent_sprite_set_mode>(o, 1, variant);
    f.set(ObjectRun::change_flag, 1);
}

// Common part: scale from the parent's, opacity from its colour byte.
GAME_FUNC(0x804C0188, 0x100, parent_sprite_copy_scale_opacity) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t parent = f.get(o, GameObject::parent);
    for (uint32_t i = 0; i < 2; i++) {
        GameObject::local_scale.set(
            rdram, o, i, GameObject::local_scale.get(rdram, parent, i) * GameObject::base_scale.get(rdram, o, i));
    }
    const uint8_t byte = ObjGfx::prim_colour.get(rdram, f.get(parent, GameObject::gfx), 0);
    float opacity = overlay_f32(f, ParentSpriteOverlay::kOpacityFactor) * static_cast<float>(byte);
    if (opacity > 255.0f) opacity = 255.0f;
    ObjGfx::prim_colour.set(rdram, f.get(o, GameObject::gfx), 3, static_cast<uint8_t>(static_cast<int32_t>(opacity)));
}

// Per-frame: above the parent by its height, across by its facing.
GAME_FUNC(0x804C0288, 0xDC, parent_sprite_state_by_facing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t parent = parent_or_release(f, o);
    if (parent == 0) return;
    f.call<parent_sprite_copy_scale_opacity>(o);
    float y = GameObject::local_scale.get(rdram, parent, 1) * 16.0f;
    const uint8_t sub_kind = f.get(parent, GameObject::sub_state);
    if (sub_kind == 20 || sub_kind == 22) {
        // The parent shrinks by its local y there: keep the sprite where it was.
        // h: the parent's full height, the first word of its scale copy.
        const float h = f.get(f.get(parent, GameObject::work), ObjWork::scale_copy[0]);
        const float p = GameObject::local_pos.get(rdram, parent, 1);
        const float ratio = p / h;
        y += h - p;
        for (uint32_t i = 0; i < 2; i++)
            GameObject::local_scale.set(rdram, o, i, GameObject::local_scale.get(rdram, o, i) * ratio);
    }
    const int32_t facing = f.get(parent, GameObject::pose);  // the parent's facing
    if (facing == 2 || facing == 3) y -= 1.0f;
    GameObject::local_pos.set(rdram, o, 1, y);
    const float across = overlay_f32(f, ParentSpriteOverlay::kFacingFactors + 4 * static_cast<uint32_t>(facing));
    GameObject::local_pos.set(rdram, o, 0, GameObject::local_scale.get(rdram, o, 0) * across);
}

// Per-frame: at a height the parent's s16 +0x13C gives.
GAME_FUNC(0x804C0364, 0x5C, parent_sprite_state_by_height) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t parent = parent_or_release(f, o);
    if (parent == 0) return;
    f.call<parent_sprite_copy_scale_opacity>(o);
    const float height = static_cast<float>(f.get(parent, GameObject::width));
    GameObject::local_pos.set(
        rdram, o, 1,
        height * overlay_f32(f, ParentSpriteOverlay::kHeightFactor) * GameObject::local_scale.get(rdram, parent, 1));
}

// Set mode: r5 = mode, r6 = variant.
GAME_FUNC(0x804C03C0, 0x40, parent_sprite_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t mode = static_cast<uint8_t>(f.arg_u32(1));
    const uint32_t variant = f.arg_u32(2);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(variant));
    const uint32_t cell =
        overlay_base() + ParentSpriteOverlay::kStateTable + ParentSpriteOverlay::kStateStride * mode + 4 * variant;
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(cell));
}
