// A still prop of ten kinds, each turned or lowered its own way at its
// init; it has no motion and nothing to do each frame.
#define GAME_SECTION_ROM 0xEAB4A0u
#define GAME_SECTION_RAM 0x807B3800u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/posed_prop.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using D = game::PosedPropOverlay;

GAME_OVERLAY_SECTION(D::kCodeSize);

// Entry: the one init for every kind code.
GAME_FUNC(0x807B3800, 0x10, posed_prop_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<posed_prop_init>());
}

// The prop's state: nothing to do.
GAME_FUNC(0x807B3810, 0x8, posed_prop_idle) {}

// Init: shown, no motion, posed by its kind, in mode 1.
GAME_FUNC(0x807B3818, 0x180, posed_prop_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::motion_routine, 0);
    const auto kind = static_cast<uint16_t>(f.get(o, GameObject::id) >> 16);
    for (const D::Pose& pose : D::kPoses) {
        if (pose.kind != kind) continue;
        if (pose.drop) {
            const uint8_t slot = f.get(GameGlobals::kAddress, GameGlobals::stage_slot);
            const uint8_t sub_slot = f.get(GameGlobals::kAddress, GameGlobals::stage_sub_slot);
            const bool short_drop =
                slot == D::kShortDropSlot || (slot == D::kShortDropBaseSlot && sub_slot == D::kShortDropSubSlot);
            f.set(o, GameObject::local_pos[1],
                  f.get(o, GameObject::local_pos[1]) + (short_drop ? D::kShortDrop : D::kDrop));
        }
        if (pose.facing >= 0) f.set(o, GameObject::pose, pose.facing);
        if (pose.angle >= 0.0f) f.set(o, GameObject::local_rot[2], pose.angle);
    }
    f.call<posed_prop_set_mode>(o, uint32_t{D::kMode}, 0u);
}

// (object, mode, variant): both kept as bytes, and their routine.
GAME_FUNC(0x807B3998, 0x38, posed_prop_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + D::kStateTable);
}
