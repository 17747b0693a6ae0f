// A marker that is shown no longer than its parent is: its states (in the
// overlay's data) clear its own park flag whenever the parent's is clear.
#define GAME_SECTION_ROM 0xEA17E0u
#define GAME_SECTION_RAM 0x807A9B40u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/parent_linked_marker.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using D = game::ParentLinkedMarkerOverlay;

GAME_OVERLAY_SECTION(D::kCodeSize);

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x807A9B40, 0x10, parent_linked_marker_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<parent_linked_marker_init>());
}

// Init: parked, full, no motion, in mode 1.
GAME_FUNC(0x807A9B50, 0x4C, parent_linked_marker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0);
    f.call<parent_linked_marker_set_mode>(o, uint32_t{D::kMode});
    f.set(game::ObjectRun::change_flag, 1);
}

// (object): r2 = the parent's park flag, 0 without a parent; a parent's
// clear flag clears the object's own, a set one leaves it as it is.
GAME_FUNC(0x807A9B9C, 0x24, parent_linked_marker_follow_parent) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0) return f.ret(0u);
    const uint8_t flag = f.get(parent, GameObject::hidden);
    if (flag == 0) f.set(o, GameObject::hidden, uint8_t{0});
    f.ret(uint32_t{flag});
}

// (object, mode): the mode byte, the frame count from 0, and the mode's
// routine.
GAME_FUNC(0x807A9BC0, 0x30, parent_linked_marker_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::restart_mode_routine(f, o, f.arg_u32(1), overlay_base() + D::kStateTable);
}
