// An object with nothing to do each frame: it is drawn with its facing
// flags and moves only as the default motion step moves it.
#define GAME_SECTION_ROM 0xD96F80u
#define GAME_SECTION_RAM 0x80670A40u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/motion_only_object.h"
#include "game/records/obj_gfx.h"

using game::GameObject;
using game::MotionOnlyObjectOverlay;
using game::ObjGfx;

GAME_OVERLAY_SECTION(MotionOnlyObjectOverlay::kCodeSize);

// Entry: the one set-up, whatever the kind code.
GAME_FUNC(0x80670A40, 0x10, motion_only_object_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<motion_only_object_init>());
}

// The per-frame routine of its one state: nothing.
GAME_FUNC(0x80670A50, 0x8, motion_only_object_state_idle) {}

GAME_FUNC(0x80670A58, 0x50, motion_only_object_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + MotionOnlyObjectOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.call<motion_only_object_set_mode>(o, MotionOnlyObjectOverlay::kMode, 0u);
}

// Set mode: r5 = mode, r6 = sub-state. The table has one word per row and
// the two are added, so mode 0 with sub-state 1 is mode 1 with 0.
GAME_FUNC(0x80670AA8, 0x38, motion_only_object_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    const auto sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + MotionOnlyObjectOverlay::kStateTable + 4u * (mode + sub)));
}
