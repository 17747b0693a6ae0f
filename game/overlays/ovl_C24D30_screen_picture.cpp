// A picture drawn as screen quads that steps through a frame animation,
// each frame's pose choosing the part of the image shown.
#define GAME_SECTION_ROM 0xC24D30u
#define GAME_SECTION_RAM 0x804C5A10u
#include "game/function.h"
#include "overlays/kind_routines.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_picture.h"
#include "game/records/step_block.h"

using game::GameObject;
using game::GfxBuffer;
using game::MotionDescriptor;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjStateEntry;
using game::ObjStepBlock;
using game::ScreenPictureOverlay;
using game::ScreenPictureWork;

GAME_OVERLAY_SECTION(ScreenPictureOverlay::kCodeSize);

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x804C5A10, 0x10, screen_picture_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<screen_picture_init>());
}

// Frame timer: r2 = 1 when the frame changes. The overlay itself never
// fills the frame count and the two tables, so while any of them is 0 there
// is nothing to animate.
GAME_FUNC(0x804C5A20, 0x60, screen_picture_frame_timer) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(0), GameObject::work);
    const int32_t count = f.get(w, ScreenPictureWork::frame_count);
    const uint32_t durations = f.get(w, ScreenPictureWork::durations);
    if (count == 0 || durations == 0 || f.get(w, ScreenPictureWork::poses) == 0) return f.ret(0);
    const uint32_t ticks = f.get(w, ScreenPictureWork::ticks) + 1;
    f.set(w, ScreenPictureWork::ticks, ticks);
    const int32_t frame = f.get(w, ScreenPictureWork::frame);
    if (ticks < f.rd<uint32_t>(durations + 4 * static_cast<uint32_t>(frame))) return f.ret(0);
    f.set(w, ScreenPictureWork::frame, frame + 1 >= count ? 0 : frame + 1);
    f.set(w, ScreenPictureWork::ticks, 0u);
    f.ret(1);
}

// screen_picture_show_frame: the pose of the current frame.
GAME_FUNC(0x804C5A80, 0x6C, screen_picture_show_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = f.get(o, GameObject::work);
    const auto frame = static_cast<uint32_t>(f.get(w, ScreenPictureWork::frame));
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(f.get(w, ScreenPictureWork::poses) + 2 * frame));
}

// screen_picture_state_animate: Per-frame (mode 1): the pose changes with the frame.
GAME_FUNC(0x804C5AEC, 0x30, screen_picture_state_animate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<screen_picture_frame_timer>(o) == 1) f.call<screen_picture_show_frame>(o);
}

// Work release: the image mesh goes with the work record.
GAME_FUNC(0x804C5B1C, 0x20, screen_picture_work_release) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.get(f.arg_u32(0), ScreenPictureWork::mesh);
    if (mesh != 0) f.call<quad_grid_block_free>(mesh);
}

// Draw: the image quads of the current pose at the list pointer. The
// screen-image service may have had no room for the mesh: then nothing.
GAME_FUNC(0x804C5B3C, 0x44, screen_picture_draw) {
    Frame f(rdram, ctx);
    const uint32_t buffer = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t mesh = f.get(f.get(o, GameObject::work), ScreenPictureWork::mesh);
    if (mesh == 0) return;
    f.call<masked_screen_quads_draw>(o, mesh, GfxBuffer::cursor.at(buffer));
}

// Init: shown, one mode, the image mesh tinted by the display colour.
GAME_FUNC(0x804C5B80, 0xD4, screen_picture_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + ScreenPictureOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.call<screen_picture_set_mode>(o, 1, 0, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, 1);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, ScreenPictureWork::kSize));
    const auto mesh = static_cast<uint32_t>(f.call<quad_grid_block_create>(
        ScreenPictureOverlay::kMeshWidth, ScreenPictureOverlay::kMeshColumns, ScreenPictureOverlay::kMeshRows,
        ScreenPictureOverlay::kMeshCell, ObjGfx::prim_colour.at(gfx), overlay_base() + ScreenPictureOverlay::kImage));
    f.set(w, ScreenPictureWork::mesh, mesh);
    f.set(o, GameObject::work_release, game::address_of<screen_picture_work_release>());
    f.set(gfx, ObjGfx::draw_b, game::address_of<screen_picture_draw>());
}

// Set mode: r5 = mode, r6 = variant, r7 = direction.
GAME_FUNC(0x804C5C54, 0x64, screen_picture_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<screen_picture_set_motion, screen_picture_start_entry>(
        f, overlay_base() + ScreenPictureOverlay::kStateTable, ScreenPictureOverlay::kStateStride);
}

// screen_picture_set_motion: the motion descriptor of a direction, from the variant's list.
GAME_FUNC(0x804C5CB8, 0x4C, screen_picture_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), direction = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(direction));
    const uint32_t list = game::kinds::word_for_sub_state(f, overlay_base() + ScreenPictureOverlay::kMotionLists, o);
    f.call<object_motion_params_load>(o, list + MotionDescriptor::kSize * direction);
}

// screen_picture_start_entry: the pose entry GameObject +0x134 names, its start routine, and the pose it
// gives the current one.
GAME_FUNC(0x804C5D04, 0x7C, screen_picture_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = overlay_base() + ScreenPictureOverlay::kPoseEntries +
                           ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    const uint32_t steps = GameObject::step_block.at(o);
    f.set(steps, ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, ObjStateEntry::start_routine);
    if (start != 0) f.call_addr(start, o);
    const uint16_t pose = f.get(o, GameObject::frame_id);
    f.set(steps, ObjStepBlock::step, static_cast<int32_t>(pose));
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(f.get(entry, ObjStateEntry::frame_ids) + 2u * pose));
}
