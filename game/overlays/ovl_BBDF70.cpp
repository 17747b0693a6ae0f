// The rotating box solid: a box of 30 x 10 at scale 1, turned by its angle,
// that holds its half-extents in its work; its rotation turns the player's
// offset into the box's own frame.
#define GAME_SECTION_ROM 0xBBDF70u
#define GAME_SECTION_RAM 0x8045DD10u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/rotating_box.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::RotatingBoxWork;
using Data = game::RotatingBoxOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

// Entry (offset 0): the one init, whatever the kind code.
GAME_FUNC(0x8045DD10, 0x10) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<func_8045EE2C>());
}

// func_8045DD20(out, angle, in): the 2-float vector turned by the angle.
GAME_FUNC(0x8045DD20, 0x8C) {
    Frame f(rdram, ctx);
    game::kinds::turn_vector_degrees(f);
}

// func_8045EE2C(box): init in its one state, its half-extents from its scale.
GAME_FUNC(0x8045EE2C, 0xA4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kGfxRecord);
    f.set(o, GameObject::kind_word, 0);
    f.call<func_8045EED0>(o, Data::kMode, Data::kSub);
    f.set(o, GameObject::motion_routine, 0);
    f.set(game::ObjectRun::change_flag, 1);
    const uint32_t w = U32(f.call<func_80045A34>(o, RotatingBoxWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, RotatingBoxWork::half_width, f.get(o, GameObject::local_scale[0]) * Data::kHalfWidth);
    f.set(w, RotatingBoxWork::flags, static_cast<uint16_t>(f.get(w, RotatingBoxWork::flags) & ~RotatingBoxWork::kInitCleared));
    f.set(w, RotatingBoxWork::half_height, f.get(o, GameObject::local_scale[1]) * Data::kHalfHeight);
}

// func_8045EED0(box, mode, sub-state): the routine of the table, then the step.
GAME_FUNC(0x8045EED0, 0x50) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kStateTable);
    f.call<func_8045EF20>(f.arg_u32(0));
}

// func_8045EF20(box): the step entry of the sub-state, its routine and pose.
GAME_FUNC(0x8045EF20, 0x80) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + Data::kStepTables);
}
