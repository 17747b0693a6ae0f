// A group parent kept in a pool of one: the service this overlay offers
// makes it, and it makes its four children through another overlay's
// service and holds them.
#define GAME_SECTION_ROM 0xE15C80u
#define GAME_SECTION_RAM 0x80708D20u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/group_parent.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using Data = game::GroupParentOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

// Entry: the pool of one, the service in its slot, r2 = the init.
GAME_FUNC(0x80708D20, 0x50, group_parent_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service_in_slot(
        f, overlay_base() + Data::kPool, overlay_base() + Data::kStorage, Data::kPoolRecords, Data::kServiceSlot,
        game::address_of<group_parent_make>(), game::address_of<group_parent_init>());
}

// The four children from the children's service, each drawn in group 1 and
// attached. Without the service, or when it makes none, there is none.
GAME_FUNC(0x80708D70, 0x8C, group_parent_make_children) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    for (uint32_t i = 0; i < Data::kChildren; i++) {
        const uint32_t child = game::kinds::call_service(f, Data::kChildSlot, i);
        if (child == 0) continue;
        f.set(child, GameObject::draw_group, Data::kChildDrawGroup);
        f.call<object_child_attach>(o, child);
    }
}

// Init: shown, still, its display data and its children.
GAME_FUNC(0x80708DFC, 0x68, group_parent_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::kind_timer, 0);
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.call<group_parent_make_children>(o);
    f.call<group_parent_set_state>(o, uint32_t{Data::kMode});
    f.set(game::ObjectRun::change_flag, 1);
}

// Nothing to do a frame.
GAME_FUNC(0x80708E64, 0x8, group_parent_state_idle) {}

// (object, mode): the mode and its routine.
GAME_FUNC(0x80708E6C, 0x24, group_parent_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_routine(f, f.arg_u32(0), f.arg_u32(1), overlay_base() + Data::kStateTable);
}

// Service: a parent in the pool; r2 = it, 0 when the pool is taken.
GAME_FUNC(0x80708E90, 0x50, group_parent_make) {
    Frame f(rdram, ctx);
    f.ret(U32(f.call<pool_object_create>(overlay_base() + Data::kPool, Data::kParentId, 0u, 0u, 0u)));
}
