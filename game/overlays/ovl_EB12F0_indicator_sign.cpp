// A still sign whose pose shows a game counter: the first sign the counter,
// the others the current slot.
#define GAME_SECTION_ROM 0xEB12F0u
#define GAME_SECTION_RAM 0x807BA2F0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/indicator_sign.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using D = game::IndicatorSignOverlay;

GAME_OVERLAY_SECTION(D::kCodeSize);

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x807BA2F0, 0x10, indicator_sign_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<indicator_sign_init>());
}

// The sign's state: nothing to do.
GAME_FUNC(0x807BA300, 0x8, indicator_sign_idle) {}

// Init: parked, its pose by the counter it shows; a slot past the pose
// table leaves the pose it was made with.
GAME_FUNC(0x807BA308, 0x88, indicator_sign_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    if ((f.get(o, GameObject::id) & ObjId::kInstanceMask) == D::kCounterSign) {
        const int32_t counter = f.get(GameGlobals::kAddress, GameGlobals::drop_kind);
        f.set(o, GameObject::frame_id, static_cast<uint16_t>(counter + D::kCounterPoseBase));
    } else {
        const auto slot = static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::current_slot));
        if (slot < D::kPoseCount) f.set(o, GameObject::frame_id, f.rd<uint16_t>(overlay_base() + D::kPoses + 2 * slot));
    }
    f.set(o, GameObject::state_routine, game::address_of<indicator_sign_idle>());
    f.set(o, GameObject::offscreen_routine, 0);
    f.set(game::ObjectRun::change_flag, 1);
}
