// A decoration that stands still and plays its animation: the step routine
// of its one entry runs every frame and the pose follows it.
#define GAME_SECTION_ROM 0xC69410u
#define GAME_SECTION_RAM 0x805213C0u
#include "game/function.h"
#include "game/records/animated_decoration.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::AnimatedDecorationOverlay;
using game::GameObject;
using game::MotionDescriptor;
using game::ObjGfx;

GAME_OVERLAY_SECTION(AnimatedDecorationOverlay::kCodeSize);

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x805213C0, 0x10, animated_decoration_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<animated_decoration_init>());
}

// Animation: the step routine, when there is one, and its pose.
GAME_FUNC(0x805213D0, 0x54, animated_decoration_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// Per-frame: the animation only.
GAME_FUNC(0x80521424, 0x20, animated_decoration_state_play) {
    Frame f(rdram, ctx);
    f.call<animated_decoration_run_step>(f.arg_u32(0));
}

// Init: shown, the display data, mode 1, no motion routine.
GAME_FUNC(0x80521444, 0x54, animated_decoration_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + AnimatedDecorationOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.call<animated_decoration_set_mode>(o, AnimatedDecorationOverlay::kMode);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(game::ObjectRun::change_flag, 1);
}

// Motion: r5 = facing; the mode's descriptor for that facing, then any
// negative zero of the speeds made positive.
GAME_FUNC(0x80521498, 0x5C, animated_decoration_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), facing = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(facing));
    const uint32_t motions =
        f.rd<uint32_t>(overlay_base() + AnimatedDecorationOverlay::kMotionTable + 4u * f.get(o, GameObject::mode));
    f.call<object_motion_params_load>(o, motions + MotionDescriptor::kSize * facing);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// animated_decoration_start_entry: the one step entry, its start routine and its pose.
GAME_FUNC(0x805214F4, 0x58, animated_decoration_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::start_entry_and_pose(f, o, f.rd<uint32_t>(overlay_base() + AnimatedDecorationOverlay::kEntryWord));
}

// Mode change: r5 = mode; its routine, its motion and the entry.
GAME_FUNC(0x8052154C, 0x54, animated_decoration_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::set_mode_routine(f, o, f.arg_u32(1), overlay_base() + AnimatedDecorationOverlay::kStateTable);
    f.call<animated_decoration_set_motion>(o, AnimatedDecorationOverlay::kFacing);
    f.call<animated_decoration_start_entry>(o);
}
