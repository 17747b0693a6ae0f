// A drifter its creator launches: it waits for the launch index written
// into its work record, takes its two speeds from the tables of that index
// and eases them to rest across and to the table's speed upward, while the
// default motion moves it.
#define GAME_SECTION_ROM 0xDFBDE0u
#define GAME_SECTION_RAM 0x806E6EA0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/launched_drifter.h"
#include "game/records/obj_gfx.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::LaunchedDrifterOverlay;
using game::LaunchedDrifterWork;
using game::ObjGfx;

GAME_OVERLAY_SECTION(LaunchedDrifterOverlay::kCodeSize);

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x806E6EA0, 0x10, launched_drifter_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<launched_drifter_init>());
}

// Waits for the launch index; an index past the speed tables would read
// whatever follows them, so it launches nothing and the drifter waits on.
GAME_FUNC(0x806E6EB0, 0xA4, launched_drifter_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t n = f.get(game::work_of(f, o), LaunchedDrifterWork::launch_index);
    if (n == 0 || n >= LaunchedDrifterOverlay::kLaunches) return;
    const float across = f.rd<float>(overlay_base() + LaunchedDrifterOverlay::kSpeedsX + 4 * n);
    const float up = f.rd<float>(overlay_base() + LaunchedDrifterOverlay::kSpeedsY + 4 * n);
    f.set(o, GameObject::velocity[0], across);
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, LaunchedDrifterOverlay::kStepY));
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, LaunchedDrifterOverlay::kStepX));
    f.set(o, GameObject::velocity[1], -1.0f * up);
    f.set(o, GameObject::target_velocity[1], up);
    f.call<launched_drifter_set_state>(o, uint32_t{LaunchedDrifterOverlay::kMode},
                                       uint32_t{LaunchedDrifterOverlay::kSubFly});
}

// Flight: both speeds eased toward their targets; reaching them ends
// nothing.
GAME_FUNC(0x806E6F54, 0x34, launched_drifter_state_fly) {
    Frame f(rdram, ctx);
    const uint32_t v = GameObject::velocity.at(f.arg_u32(0));
    f.call<velocity_component_approach>(v, 0u);
    f.call<velocity_component_approach>(v, 1u);
}

// Init: its work record (destroyed without one), shown, the display data,
// the default motion, then waiting for the launch.
GAME_FUNC(0x806E6F88, 0x88, launched_drifter_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, LaunchedDrifterWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + LaunchedDrifterOverlay::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(w, LaunchedDrifterWork::launch_index, 0u);
    f.set(w, LaunchedDrifterWork::tag, 255u);
    f.call<launched_drifter_set_state>(o, uint32_t{LaunchedDrifterOverlay::kMode},
                                       uint32_t{LaunchedDrifterOverlay::kSubWait});
}

// (object, mode, sub-state): the routine of the state table's row.
GAME_FUNC(0x806E7010, 0x40, launched_drifter_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + LaunchedDrifterOverlay::kStateTable,
                                LaunchedDrifterOverlay::kStateRow);
}
