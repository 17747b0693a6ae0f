// The marker over the chosen box (kind 0x40ED), which turns to face the
// viewer, and the decorations around the boxes: kinds 0x40EE and 0x4710
// run their state entry's steps, kind 0x40EF blinks. Each carries its own
// copies of the table-driven set-up: state, motion, entry and steps.
#define GAME_SECTION_ROM 0xCB55A0u
#define GAME_SECTION_RAM 0x8057EE10u
#include "game/function.h"

#include "game/records/object_list_set.h"
#include "overlays/ovl_CB55A0_screen_panels/panels.h"

GAME_OVERLAY_ADDRESSES();

using game::GameObject;
using game::ObjGfx;
using game::screen_panels::Data;
using Work = game::PanelWork;

namespace {

// What the three inits begin with: full, shown, the display record, no
// per-kind word.
void init_fields(const Frame& f, uint32_t o, uint32_t gfx_record) {
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, gfx_record);
    f.set(o, GameObject::kind_word, 0);
}

}  // namespace

// box_marker_set_motion(marker, k): descriptor k of its list.
GAME_FUNC(0x80580438, 0x5C, box_marker_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kMarkerMotions);
}

// box_marker_start_entry(marker): the entry its descriptor names.
GAME_FUNC(0x80580494, 0x78, box_marker_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry_and_pose(f, overlay_base() + Data::kMarkerEntries);
}

// box_marker_run_step(marker): its entry's step routine, then the pose.
GAME_FUNC(0x8058050C, 0x5C, box_marker_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// box_marker_face_viewer(marker): turned about y toward the view's eye.
GAME_FUNC(0x80580568, 0x84, box_marker_face_viewer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, 0x40);
    const uint32_t eye = locals.addr(0), target = locals.addr(0xC), roll = locals.addr(0x18), fov = locals.addr(0x1C),
                   world = locals.addr(0x20), rel = locals.addr(0x2C);
    f.call<view_look_get>(eye, target, roll, fov);
    f.call<object_world_position>(world, o);
    f.call<camera_relative_centred>(rel, world);
    const float dx = f.rd<float>(eye) - f.rd<float>(rel), dz = f.rd<float>(eye + 8) - f.rd<float>(rel + 8);
    f.set(o, GameObject::local_rot[1], overlay_f32(f, Data::kFacingScale) * f.call_f<fatan2>(dx, -dz));
}

// box_marker_state(marker): faces the viewer, then steps.
GAME_FUNC(0x805805EC, 0x28, box_marker_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<box_marker_face_viewer>(o);
    f.call<box_marker_run_step>(o);
}

// box_marker_work_alloc(marker): r2 = its cleared work.
GAME_FUNC(0x80580614, 0x3C, box_marker_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(game::screen_panels::clear_work(f, f.arg_u32(0), Work::kSize));
}

// box_marker_set_state(marker, mode, sub-state, k): the state's routine, motion
// descriptor k and the entry it names.
GAME_FUNC(0x80580650, 0x64, box_marker_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<box_marker_set_motion, box_marker_start_entry>(
        f, overlay_base() + Data::kMarkerRoutines, 4);
}

// box_marker_init(marker): with the second display word, facing the
// viewer from its first frame.
GAME_FUNC(0x805806B4, 0x6C, box_marker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_fields(f, o, overlay_base() + Data::kMarkerGfxRecord);
    f.set(f.get(o, GameObject::gfx), ObjGfx::extra, overlay_base() + Data::kMarkerExtra);
    f.call<box_marker_work_alloc>(o);
    f.call<box_marker_set_state>(o, Data::kMode, 0u, 0u);
    f.set(game::ObjectRun::change_flag, 1);
}

// panel_decoration_set_motion(decoration, k): descriptor k of its list.
GAME_FUNC(0x80580794, 0x5C, panel_decoration_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kDecorationMotions);
}

// panel_decoration_start_entry(decoration): the entry its descriptor names.
GAME_FUNC(0x805807F0, 0x78, panel_decoration_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry_and_pose(f, overlay_base() + Data::kDecorationEntries);
}

// panel_decoration_run_step(decoration): its entry's step routine, then the
// pose.
GAME_FUNC(0x80580868, 0x5C, panel_decoration_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// panel_decoration_state(decoration): steps.
GAME_FUNC(0x805808C4, 0x20, panel_decoration_state) {
    Frame f(rdram, ctx);
    f.call<panel_decoration_run_step>(f.arg_u32(0));
}

// panel_decoration_work_alloc(decoration): r2 = its cleared work.
GAME_FUNC(0x805808E4, 0x3C, panel_decoration_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(game::screen_panels::clear_work(f, f.arg_u32(0), Work::kSize));
}

// panel_decoration_set_state(decoration, mode, sub-state, k): the state's routine, motion
// descriptor k and the entry it names.
GAME_FUNC(0x80580920, 0x64, panel_decoration_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<panel_decoration_set_motion, panel_decoration_start_entry>(
        f, overlay_base() + Data::kDecorationRoutines, 4);
}

// panel_decoration_init(decoration): kind 0x4710 is the same decoration
// without the second display word.
GAME_FUNC(0x80580984, 0x94, panel_decoration_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_fields(f, o, overlay_base() + Data::kDecorationGfxRecord);
    if (f.get(o, GameObject::kind_code) != Data::kPlainDecorationKind)
        f.set(f.get(o, GameObject::gfx), ObjGfx::extra, overlay_base() + Data::kMarkerExtra);
    f.call<panel_decoration_work_alloc>(o);
    f.call<panel_decoration_set_state>(o, Data::kMode, 0u, 0u);
    f.set(game::ObjectRun::change_flag, 1);
    f.set(o, GameObject::local_rot[2], Data::kDecorationTurn);
}

// blinking_decoration_set_motion(decoration, k): descriptor k of its list.
GAME_FUNC(0x80580A18, 0x5C, blinking_decoration_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kBlinkerMotions);
}

// blinking_decoration_start_entry(decoration): the entry its descriptor
// names.
GAME_FUNC(0x80580A74, 0x78, blinking_decoration_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry_and_pose(f, overlay_base() + Data::kBlinkerEntries);
}

// blinking_decoration_state(decoration): every 20 frames shown or hidden in
// turn, a step nearer while hidden.
GAME_FUNC(0x80580AEC, 0x7C, blinking_decoration_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float counter = f.get(w, Work::counter) + 1.0f;
    f.set(w, Work::counter, counter);
    if (counter < Data::kBlinkFrames) return;
    f.set(w, Work::counter, 0.0f);
    const float z = f.get(o, GameObject::local_pos[2]);
    if (f.get(o, GameObject::hidden) == 0) {
        f.set(o, GameObject::hidden, uint8_t{1});
        f.set(o, GameObject::local_pos[2], z + Data::kBlinkLift);
    } else {
        f.set(o, GameObject::hidden, uint8_t{0});
        f.set(o, GameObject::local_pos[2], z - Data::kBlinkLift);
    }
}

// blinking_decoration_work_alloc(decoration): r2 = its cleared work.
GAME_FUNC(0x80580B68, 0x3C, blinking_decoration_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(game::screen_panels::clear_work(f, f.arg_u32(0), Work::kSize));
}

// blinking_decoration_set_state(decoration, mode, sub-state, k): the state's routine, motion
// descriptor k and the entry it names.
GAME_FUNC(0x80580BA4, 0x64, blinking_decoration_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<blinking_decoration_set_motion, blinking_decoration_start_entry>(
        f, overlay_base() + Data::kBlinkerRoutines, 4);
}

// blinking_decoration_init(decoration): shown, its blink counter at 0.
GAME_FUNC(0x80580C08, 0x68, blinking_decoration_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_fields(f, o, overlay_base() + Data::kBlinkerGfxRecord);
    f.call<blinking_decoration_work_alloc>(o);
    f.call<blinking_decoration_set_state>(o, Data::kMode, 0u, 0u);
    f.set(game::ObjectRun::change_flag, 1);
    f.set(o, GameObject::offscreen_routine, 0u);
}
