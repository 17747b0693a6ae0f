// The screen fill kind: a solid rectangle over the whole screen in the two
// fill colours of its display record; its states come from the overlay's
// tables.
#define GAME_SECTION_ROM 0xBBFF30u
#define GAME_SECTION_RAM 0x8045FCD0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/screen_fill.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::ScreenFillOverlay;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(ScreenFillOverlay::kCodeSize);

namespace {

// One colour (red, green, blue, alpha bytes) as RGBA 5551.
uint32_t rgba5551(const Frame& f, uint32_t colour) {
    const auto c = [&](uint32_t k) { return static_cast<uint32_t>(f.rd<uint8_t>(colour + k)); };
    return (c(0) >> 3) << 11 | (c(1) >> 3) << 6 | (c(2) >> 3) << 1 | c(3) >> 7;
}

}  // namespace

// screen_fill_entry: entry (offset 0): the init for every kind code.
GAME_FUNC(0x8045FCD0, 0x10, screen_fill_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<screen_fill_init>());
}

// screen_fill_init(object): init, in mode 1, sub-state 1.
GAME_FUNC(0x8045FCE0, 0x8C, screen_fill_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<screen_fill_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<screen_fill_setup>(o);
    f.set(o, GameObject::motion_routine, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + ScreenFillOverlay::kGfxRecord);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<screen_fill_set_state>(o, 1, 1, 0);
    f.set(gfx, ObjGfx::draw_b, game::address_of<screen_fill_draw>());
    f.set(o, GameObject::offscreen_routine, 0);
}

// screen_fill_work_alloc(object): the kind needs no work memory, so its set-up never fails.
GAME_FUNC(0x8045FD6C, 0xC, screen_fill_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(1);
}

// screen_fill_setup(object): nothing further to set up.
GAME_FUNC(0x8045FD78, 0x8, screen_fill_setup) {}

// screen_fill_set_motion(object, step): the motion descriptor of the sub-state's list.
GAME_FUNC(0x8045FD80, 0x5C, screen_fill_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + ScreenFillOverlay::kMotions);
}

// screen_fill_start_entry(object): the state entry, and its pose once it has a routine.
GAME_FUNC(0x8045FDDC, 0x78, screen_fill_start_entry) {
    Frame f(rdram, ctx);
    if (game::kinds::start_table_entry(f, overlay_base() + ScreenFillOverlay::kEntries)) {
        game::kinds::show_step_pose(f, f.arg_u32(0));
    }
}

// screen_fill_draw(context, object): the fill rectangle over the whole screen.
GAME_FUNC(0x8045FE54, 0x110, screen_fill_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    game::gfx::DisplayList l(f.rdram, game::GfxBuffer::cursor.at(context));
    l.pipe_sync();
    l.put(gbi::other_mode_h(gbi::kOtherModeHAll, gbi::kCycleFill | gbi::kModeOneCycle));
    l.other_mode_l(0);
    l.put(
        gbi::set_fill_color(rgba5551(f, ObjGfx::prim_colour.at(gfx)) << 16 | rgba5551(f, ObjGfx::env_colour.at(gfx))));
    l.put(gbi::fill_rect(0, 0, ScreenFillOverlay::kRight, ScreenFillOverlay::kBottom));
    l.store();
}

// screen_fill_state_idle(object): a state routine of the tables that does nothing.
GAME_FUNC(0x8045FF64, 0x8, screen_fill_state_idle) {}

// screen_fill_set_state: screen_fill_set_state(object, mode, sub-state, step).
GAME_FUNC(0x8045FF6C, 0x64, screen_fill_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<screen_fill_set_motion, screen_fill_start_entry>(
        f, overlay_base() + ScreenFillOverlay::kRoutines, ScreenFillOverlay::kRoutineRow);
}
