// An anchor whose only work is done at its creation: it makes one child
// below itself, attached and listed, and rests in its one state; without
// the child it does not stay.
#define GAME_SECTION_ROM 0xE8D290u
#define GAME_SECTION_RAM 0x8078DDB0u
#include <bit>

#include "game/function.h"
#include "game/records/anchored_holder.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using Data = game::AnchoredHolderOverlay;
using Work = game::AnchoredHolderWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x8078DDB0, 0x10, anchored_holder_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<anchored_holder_init>());
}

// The per-frame routine of its one state: nothing.
GAME_FUNC(0x8078DDC0, 0x8, anchored_holder_state_idle) {}

// Init: shown, the display data, its (inline) work cleared; the child,
// attached and listed, then mode 1. A child that cannot be made, or only
// under the "no instance" number, ends the anchor.
GAME_FUNC(0x8078DDC8, 0xCC, anchored_holder_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 0xFF);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    for (uint32_t i = 0; i < 2; i++) Work::words.set(rdram, w, i, 0u);
    const uint32_t instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(uint32_t{Data::kChildKind}));
    const uint32_t child =
        instance == ObjId::kNoInstance
            ? 0u
            : static_cast<uint32_t>(f.call<object_create>(
                  uint32_t{Data::kChildKind} << 16 | instance, std::bit_cast<uint32_t>(Data::kChildX),
                  std::bit_cast<uint32_t>(Data::kChildY), std::bit_cast<uint32_t>(Data::kChildZ)));
    if (child == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<object_child_attach>(o, child);
    f.set(child, GameObject::attach_mode, uint8_t{2});
    f.call<object_category_lists_register>(child);
    f.call<anchored_holder_set_state>(o, uint32_t{Data::kMode}, 0u);
}

// (object, mode, sub-state): one table word per mode + sub-state.
GAME_FUNC(0x8078DE94, 0x3C, anchored_holder_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kStateTable);
}
